#pragma once
// Registers the components of the game HUD and the options screen with the
// prefab loader; idempotent.
namespace Kelvo::View {
void RegisterHudComponents();
}
