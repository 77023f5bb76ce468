/*
 * Keeps the voxel component types in one list; a new component named by a template needs a line
 * here.
 */
#include "voxels/VoxelComponents.h"

#include "engine/core/Serialize.h"
#include "voxels/CenterVoxel.h"
#include "voxels/Voxel.h"
#include "voxels/VoxelGroup.h"

namespace MVoxels {

void RegisterVoxelComponents() {
    Engine::ComponentRegistry::Register<Voxel>();
    Engine::ComponentRegistry::Register<VoxelGroup>();
    Engine::ComponentRegistry::Register<CenterVoxel>();
}

} // namespace MVoxels
