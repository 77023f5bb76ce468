#pragma once
// The project's layer table: 32 layers, each with an optional name.
#include <initializer_list>
#include <string>

namespace Engine {
namespace Layers {
// -1 when no layer has that name.
int NameToLayer(const std::string& name);
std::string LayerToName(int layer);
// Project setting; the defaults name Default (0), TransparentFX (1),
// Ignore Raycast (2), Water (4), UI (5), Voxel (8), ActiveVoxel (9).
void SetLayerName(int layer, const std::string& name);
// Bit mask of the named layers (unknown names add nothing).
int GetMask(std::initializer_list<const char*> names);
} // namespace Layers
} // namespace Engine
