#pragma once
// The diffuse texture an OBJ file names through its material library, as
// an OBJ viewer finds it: the `mtllib` files (relative to the OBJ's folder),
// the material of the first `usemtl` that has a `map_Kd` (else the first
// material in the libraries with one), its `map_Kd` file relative to the
// library's folder (options such as `-s 1 1 1` before the name are skipped).
#include <string>

namespace VoxelWreck {

// The texture's file, or empty when the OBJ names none; `note` then says
// why when the OBJ did name one (a library or texture file that is missing).
std::string MaterialTexture(const std::string& objFile, std::string& note);

} // namespace VoxelWreck
