#pragma once
// Screen: the size in pixels of what the game draws into — the window's
// drawable size when a window is open, otherwise the size set for this
// Runtime (headless runs and screenshots; 1280 x 720 until set).
namespace Engine {
namespace Screen {
int Width();
int Height();
// The size used while no window is open.
void SetHeadlessSize(int width, int height);
} // namespace Screen
} // namespace Engine
