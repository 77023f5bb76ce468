#pragma once
// The UI tree: every active UI object of the screen's canvases, for scripts
// and tests to find controls by path. One JSON object per line, canvases
// bottom first, each tree in drawing order:
//   {"path": "...", "rect": [x, y, w, h], "interactable": true, "text": "...", "type": "Button"}
// `path` is what a script's `click` line takes; `rect` is in screen pixels
// with the origin at the bottom-left; `interactable` says a press at the
// object's centre would reach it (a button, toggle, slider or scroll view
// that is interactable and not covered); `text` is present for objects
// showing a text.
#include <string>

namespace VoxelWreck {

std::string UITreeLines();
// Writes UITreeLines() to the file; false with the reason in error.
bool WriteUITree(const std::string& file, std::string& error);

} // namespace VoxelWreck
