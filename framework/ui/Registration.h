#pragma once
// Registers the framework UI's component types for prefabs and copies
// (the UI items and widgets). Idempotent; tests and the app call it.
namespace Engine {
void RegisterFrameworkUIComponents();
}
