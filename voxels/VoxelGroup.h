#pragma once
// VoxelGroup: the root of a voxel model. It holds one voxel object per
// surface cell (index i is the voxel's id) and, for a filled model, one
// centre voxel object per interior cell; both come from the object pool.
// MeshVoxelizer fills the arrays and calls RebuildVoxels; the gameplay then
// drives single voxels, and resets or disposes the whole model.
//
// Ownership: the group owns its arrays and m_mesh (destroyed with it); the
// children are handed back to the pool by IDispose, after which the caller
// destroys the root.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "voxels/VoxelEnums.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class GameObject;
class Material;
class Mesh;
}

namespace MVoxels {

class Voxel;

class VoxelGroup : public Engine::Behaviour {
    VW_COMPONENT(VoxelGroup)
public:
    std::shared_ptr<Engine::Mesh> voxelMesh;                         // one voxel before scaling
    std::vector<std::shared_ptr<Engine::Material>> voxelMaterials;  // by source sub-mesh
    std::shared_ptr<Engine::Material> centerMaterial;
    UVConversion uvType = UVConversion::SourceMesh;
    float voxelScale = 0.0f;
    float ratio = 1.0f;  // makes voxelMesh one cell large

    std::vector<Engine::Ref<Voxel>> voxels;
    std::vector<Engine::Vector3> voxelPosition;
    std::vector<Engine::Vector2> uvs;  // SourceMesh mode only
    std::vector<int32_t> submesh;
    // Absent (no array at all) for a model without fill.
    std::optional<std::vector<Engine::Ref<Engine::GameObject>>> centerVoxels;
    std::optional<std::vector<Engine::Vector3>> centerVoxelPosition;

    // Creates the missing children and refreshes every mesh; a second call
    // on a built group creates nothing.
    void RebuildVoxels();
    void CreateVoxel(int i);
    void CreateCenterVoxel(int i);
    // Puts every voxel and centre voxel back in its cell, at rest.
    void ResetVoxels();
    // Fits the colliders and reports the ground height (all in its first step).
    Engine::Routine IInit();
    // Stops every tween of the voxels, resets, then hands every child back
    // to the pool.
    Engine::Routine IDispose();

    const std::shared_ptr<Engine::Mesh>& SharedVoxelMesh() const { return m_mesh; }

protected:
    // Makes m_mesh on creation; builds when first active.
    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateVoxel();
    void KillVoxelTweens();
    std::shared_ptr<Engine::Mesh> m_mesh;
};

} // namespace MVoxels
