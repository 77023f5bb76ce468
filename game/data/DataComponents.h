#pragma once
// Registers the components of the game's data layer and the vehicle model
// (DataKey, MainBlock) and the four table asset types, so that prefabs and
// data files can name them. Idempotent.
namespace Kelvo::Data {
void RegisterDataComponents();
}
