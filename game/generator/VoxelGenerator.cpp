/*
 * Turns the player's selection into a voxel model. IGetVoxel() finds the vehicle's plain model,
 * writes the voxelizer's static settings, starts the voxelizer and waits until its subscriber has
 * put the root into m_voxelGO; then it picks the material for the selected colour. Load() has to
 * come first, as it fills the paint materials and installs the host through which the voxel engine
 * reaches the templates and materials here.
 */
#include "game/generator/VoxelGenerator.h"

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/rx/Streams.h"
#include "framework/core/MObjectPool.h"
#include "framework/core/ResourceCache.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/generator/GameVoxelHost.h"
#include "game/view/MainBlock.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/Voxel.h"

namespace Kelvo::Generator {

using CarType = Define::CarType;
using ColorType = Define::ColorType;
using MVoxels::FillCenterMethod;
using MVoxels::MeshVoxelizer;

void VoxelGenerator::Load() {
    PaintMaterials = Engine::Resources::LoadAll<Engine::Material>("Voxel/Materials/Paint");
    GameVoxelHost::Install();
}

MVoxels::Voxel* VoxelGenerator::TempVoxel() {
    // Just a successful load is kept: while the ref is empty, the next call asks the cache again.
    if (!m_tempVoxel) m_tempVoxel = ResourceCache::Load<MVoxels::Voxel>("Prefabs/Model/Voxel/VoxelElement/Voxel");
    return m_tempVoxel.Get();
}

Engine::GameObject* VoxelGenerator::TempCenterVoxel() {
    if (!m_tempCenterVoxel)
        m_tempCenterVoxel = ResourceCache::Load<Engine::GameObject>("Prefabs/Model/Voxel/VoxelElement/CenterVoxel");
    return m_tempCenterVoxel.Get();
}

std::string VoxelGenerator::MaterialNameFor(ColorType color) {
    switch (color) {
    case ColorType::Blue:
    case ColorType::OnlyOne: return "Car_Paint_Blue";
    case ColorType::Green: return "Car_Paint_Green";
    case ColorType::Modular: return "Car_Paint_Modular";
    case ColorType::Purple: return "Car_Paint_Purple";
    case ColorType::Red: return "Car_Paint_Red";
    case ColorType::Yellow: return "Car_Paint_Yellow";
    default: return "";
    }
}

void VoxelGenerator::SetCurrentMaterials() {
    // Reads the selection anew, so a colour changed while the voxelizer was running is the one
    // that counts.
    const ColorType color = Control::DataStorageControl::MainRP().Value().ColorType;
    CurrentMaterial = Engine::Resources::Load<Engine::Material>("Voxel/Materials/Orizin/" + MaterialNameFor(color));
}

std::shared_ptr<Engine::Material> VoxelGenerator::GetPaintMaterial(ColorType color) {
    // Paint materials are matched by the enum's own name, not by the Car_Paint_ names of
    // MaterialNameFor(). Before Load() the list is empty and the result is null.
    const std::string name = Engine::EnumName(color);
    for (auto& m : PaintMaterials)
        if (m && m->Name() == name) return m;
    return nullptr;
}

int32_t VoxelGenerator::SubdivisionLevelFor(int32_t voxelLevel) {
    // Level 3 gives 0.6 × 32 = 19.2, so 19; level 5 gives 32. The division must be done in floats,
    // as 3 / 5 in integers would be 0.
    return static_cast<int32_t>(static_cast<float>(voxelLevel) / 5.0f * 32.0f);
}

FillCenterMethod VoxelGenerator::FillFor(CarType car, bool fill, FillCenterMethod current) {
    // Switching the fill off overrides the vehicle. Otherwise 0 to 7 scan along Y, 8 and 9 along
    // Z, and a value such as 10 keeps the setting passed in, which for IGetVoxel() is what the
    // previous run left behind.
    if (!fill) return FillCenterMethod::None;
    const int32_t v = static_cast<int32_t>(car);
    if (v >= 0 && v <= 7) return FillCenterMethod::ScanlineYAxis;
    if (v == 8 || v == 9) return FillCenterMethod::ScanlineZAxis;
    return current;
}

Engine::Routine VoxelGenerator::IGetVoxel() {
    // A copy, so the model, the colour and the settings below all belong to one selection.
    const auto main = Control::DataStorageControl::MainRP().Value();
    const auto& table = Control::DataControl::BlockPrefabsData();
    View::MainBlock* orizin = nullptr;
    if (table)
        for (const auto& c : table->m_carModelList)
            if (c.m_carType == main.CarType) {
                // The first entry for the vehicle decides. If its model is empty, the search still
                // stops and ends in the error below.
                orizin = c.OrizinBlock.Get();
                break;
            }
    if (!orizin) {
        // The shipped tables cover every vehicle; anything else is broken data.
        Engine::Log::Error("[VoxelGenerator] no plain model for " + Engine::EnumName(main.CarType));
        // Ends with m_voxelGO still empty, so a caller has to check it before using the model.
        co_return;
    }

    View::MainBlock* instance = MObjectPool::Spawn(orizin);
    instance->GetTransform()->SetLocalScale(Engine::Vector3(5, 5, 5));
    instance->SetColor(main.ColorType);
    instance->GetGameObject()->SetActive(false);

    // The settings are static and shared by all runs. They must be complete before the
    // subscription below starts the voxelizer.
    MeshVoxelizer::sourceObject = instance->GetGameObject();
    MeshVoxelizer::subdivisionLevel = SubdivisionLevelFor(main.VoxelLevel);
    MeshVoxelizer::generationType = MVoxels::GenerationType::SeparateVoxels;
    MeshVoxelizer::voxelSizeType = MVoxels::VoxelSizeType::Subdivision;
    MeshVoxelizer::precision = MVoxels::Precision::Standard;
    MeshVoxelizer::approximation = true;
    MeshVoxelizer::ignoreScaling = true;
    MeshVoxelizer::fillCenter = FillFor(main.CarType, main.VoxelFill, MeshVoxelizer::fillCenter);

    // The voxelizer reads the instance afterwards; in the pool it only moves
    // under the pool's holder and stays inactive.
    MObjectPool::Recycle(instance);

    Engine::Rx::FromRoutine<Engine::Ref<Engine::GameObject>>([](MeshVoxelizer::Observer o) {
        return MeshVoxelizer::IVoxelizeMesh(o);
    }).Subscribe([](const Engine::Ref<Engine::GameObject>& go) {
        // The voxelizer puts the root beside its source, which is in the
        // pool's holder by now and would keep the model alive past the
        // scene: the root goes to the root of the scene being played.
        if (Engine::GameObject* root = go.Get()) {
            root->GetTransform()->SetParent(nullptr, true);
            Engine::SceneManager::MoveGameObjectToScene(root, Engine::SceneManager::GetActiveScene());
        }
        // Assigned last, so the root is already in the active scene when the waiting loop sees it.
        m_voxelGO = go;
    });
    co_yield nullptr;

    while (true) {
        // The loop's only way out. A root left over from an earlier model would end the wait at
        // once, with the old model taken for the new one.
        if (m_voxelGO) {
            SetCurrentMaterials();
            co_yield Engine::WaitForEndOfFrame();
            co_return;
        }
        co_yield nullptr;
    }
}

} // namespace Kelvo::Generator
