#pragma once
// VoxelizationData: the geometry of one voxelization run.
#include "engine/core/Math.h"
#include "voxels/VoxelInt3.h"

#include <memory>
#include <vector>

namespace Engine {
class Mesh;
class Material;
}

namespace MVoxels {

struct VoxelizationData {
    std::shared_ptr<Engine::Mesh> sourceMesh;                     // owned by the source object
    std::vector<std::shared_ptr<Engine::Material>> sourceMaterials;  // one per sub-mesh
    Engine::Vector3 unitSize{1, 1, 1};        // cell edge per axis (always equal)
    Engine::Vector3 unitVoxelRatio{1, 1, 1};  // scale that makes the voxel mesh one cell large
    VoxelInt3 totalUnit{0, 0, 0};             // grid size in cells
    Engine::Vector3 origin{0, 0, 0};          // minimum grid corner, mesh space
    float stepSize = 1.0f;                    // distance between samples along a triangle
};

} // namespace MVoxels
