#pragma once
// VoxelHost: what the voxel objects need from the game that uses them — the
// current paint material, the paint materials by colour, the voxel
// templates, the bookkeeping of voxels set loose and the ground height. The
// voxel engine cannot depend on the game, so the game installs a host at
// start-up. Without a host, voxels keep their materials, nothing is
// counted and no voxel objects can be made (each such call logs once).
#include <cstdint>
#include <memory>

namespace Engine {
class GameObject;
class Material;
}

namespace MVoxels {

class VoxelHost {
public:
    virtual ~VoxelHost() = default;

    // The material a voxel takes on Reset and ColorReset (null: keep the current one).
    virtual std::shared_ptr<Engine::Material> CurrentMaterial() = 0;
    // The paint material of a colour (the game's colour enumeration value).
    virtual std::shared_ptr<Engine::Material> GetPaintMaterial(int32_t color) = 0;
    // Templates of a voxel (Voxel, BoxCollider, Rigidbody, MeshFilter,
    // MeshRenderer) and of a centre voxel (MeshFilter, MeshRenderer, CenterVoxel).
    virtual Engine::GameObject* VoxelTemplate() = 0;
    virtual Engine::GameObject* CenterVoxelTemplate() = 0;
    // A voxel was set loose; the host counts each id once.
    virtual void ActiveVoxel(int32_t id) = 0;
    // The height below which the model's voxels count as fallen.
    virtual void SetGroundPosition(float y) = 0;

    // The installed host, or null.
    static VoxelHost* Current();
    // Replaces the host (null removes it).
    static void Install(std::shared_ptr<VoxelHost> host);
};

} // namespace MVoxels
