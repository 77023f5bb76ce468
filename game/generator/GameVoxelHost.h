#pragma once
// GameVoxelHost: the game's side of the voxel engine's host interface.
// Materials and templates come from VoxelGenerator; the bookkeeping of
// voxels set loose and the ground height go to the block controller, which
// assigns the two handlers when it starts (until then they are ignored).
#include "voxels/VoxelHost.h"

#include <functional>

namespace Kelvo::Generator {

class GameVoxelHost : public MVoxels::VoxelHost {
public:
    std::function<void(int32_t id)> onActiveVoxel;
    std::function<void(float y)> onGroundPosition;

    // The installed instance (installed by VoxelGenerator::Load).
    static GameVoxelHost& Instance();
    static void Install();

    std::shared_ptr<Engine::Material> CurrentMaterial() override;
    std::shared_ptr<Engine::Material> GetPaintMaterial(int32_t color) override;
    Engine::GameObject* VoxelTemplate() override;
    Engine::GameObject* CenterVoxelTemplate() override;
    void ActiveVoxel(int32_t id) override;
    void SetGroundPosition(float y) override;
};

} // namespace Kelvo::Generator
