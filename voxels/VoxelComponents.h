#pragma once
namespace MVoxels {
// Registers Voxel, VoxelGroup and CenterVoxel with the component registry
// (the voxel templates name them). Idempotent.
void RegisterVoxelComponents();
} // namespace MVoxels
