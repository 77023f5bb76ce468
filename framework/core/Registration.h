#pragma once
// Registers the framework core's component types for prefabs and copies.
// Idempotent; tests and the app call it.
namespace Engine {
void RegisterFrameworkCoreComponents();
}
