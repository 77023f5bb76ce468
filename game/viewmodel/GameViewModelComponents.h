#pragma once
// Registers the game view-model and its five controllers for prefabs and
// Instantiate. Idempotent.
namespace Kelvo::ViewModel {
void RegisterGameViewModelComponents();
}
