#pragma once
namespace Engine {
// Registers the gesture, UI input module and touch layer components for
// prefabs and Instantiate. Idempotent.
void RegisterInputComponents();
}
