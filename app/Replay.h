#pragma once
// What replays and the demo need from the running game: the state hash that
// shows two runs ended alike, and the names of the controls a press lands on.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace VoxelWreck {

// A hash of the game's state: the loaded scenes, the main selection, and
// every voxel (position, rotation, scale, shown, loose), in scene order,
// and where each camera stands and looks.
// Equal for two runs that ended in the same state.
uint64_t StateHash();
std::string StateHashText();  // 16 hex digits

// The script path of the button or toggle a press at the screen position
// would click, or empty (nothing there, or a path that would not lead a
// scripted click back to it).
std::string ControlAt(Engine::Vector2 screenPos);

// Whether a scripted click on the path would work now: the object is there,
// visible, uncovered, and its control takes clicks.
bool Clickable(const std::string& path);

} // namespace VoxelWreck
