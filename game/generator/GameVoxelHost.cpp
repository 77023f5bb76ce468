/*
 * Passes the voxel engine's requests on, to VoxelGenerator for materials and templates and to two
 * assignable handlers for events. Held() owns the single host, so handlers set through Instance()
 * are on the very object that Install() registers.
 */
#include "game/generator/GameVoxelHost.h"

#include "game/generator/VoxelGenerator.h"
#include "voxels/Voxel.h"

namespace Kelvo::Generator {

namespace {
std::shared_ptr<GameVoxelHost>& Held() {
    static std::shared_ptr<GameVoxelHost> host = std::make_shared<GameVoxelHost>();
    return host;
}
} // namespace

GameVoxelHost& GameVoxelHost::Instance() { return *Held(); }
void GameVoxelHost::Install() { MVoxels::VoxelHost::Install(Held()); }

std::shared_ptr<Engine::Material> GameVoxelHost::CurrentMaterial() { return VoxelGenerator::CurrentMaterial; }

std::shared_ptr<Engine::Material> GameVoxelHost::GetPaintMaterial(int32_t color) {
    // The number is not range-checked; GetPaintMaterial() returns null when no material has the
    // colour's name.
    return VoxelGenerator::GetPaintMaterial(static_cast<Define::ColorType>(color));
}

Engine::GameObject* GameVoxelHost::VoxelTemplate() {
    MVoxels::Voxel* v = VoxelGenerator::TempVoxel();
    return v ? v->GetGameObject() : nullptr;
}

Engine::GameObject* GameVoxelHost::CenterVoxelTemplate() { return VoxelGenerator::TempCenterVoxel(); }

void GameVoxelHost::ActiveVoxel(int32_t id) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (onActiveVoxel) onActiveVoxel(id);
}

void GameVoxelHost::SetGroundPosition(float y) {
    if (onGroundPosition) onGroundPosition(y);
}

} // namespace Kelvo::Generator
