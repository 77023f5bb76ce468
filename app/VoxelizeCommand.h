#pragma once
// The `voxelize` sub-command: the voxelizer's phases on any OBJ file,
// without a window. Prints one summary line; optionally writes the cells.
#include "app/AppOptions.h"

#include <string>

namespace CLI { class App; }

namespace VoxelWreck {

struct VoxelizeOptions {
    std::string mesh;
    int level = 0;
    std::string fill = "none";          // none | x | y | z
    std::string approximation = "on";   // on | off
    std::string precision = "standard"; // low | standard | high | veryhigh
    std::string out;                    // cells as JSON, when set
    std::string screenshot;             // a PNG of the voxel model, when set
    std::string texture;                // the PNG the voxels take their texel colours from
};

void AddVoxelizeCommand(CLI::App& cli, AppOptions& options);
// Runs the command; the summary goes to stdout, an error to stderr (one
// line). Returns the exit code.
int RunVoxelize(const VoxelizeOptions& options);

} // namespace VoxelWreck
