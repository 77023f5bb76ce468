#pragma once
// Wiring of the whole game into a Runtime: every module's component types,
// the game's own, and the builders of the three scenes. The start scene is
// "StartScene"; "MainScene" and "GameScene" are the play scenes. Each is
// built from the prefab "Scenes/<name>". Idempotent per Runtime.
namespace Kelvo::Manager {

inline constexpr const char* kStartScene = "StartScene";

void RegisterGame();

} // namespace Kelvo::Manager
