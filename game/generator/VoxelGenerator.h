#pragma once
// VoxelGenerator: makes the voxel model of the vehicle the player selected.
// It turns the stored selection into voxelizer settings, voxelizes the
// vehicle's plain model, and keeps the resulting root for the block
// controller; it also supplies the materials voxels take when they are
// reset or painted, and is the voxel engine's host (GameVoxelHost).
//
// Static, process-wide; main thread only.
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/routine/Routine.h"
#include "game/common/Define.h"
#include "voxels/VoxelEnums.h"

#include <memory>
#include <string>
#include <vector>

namespace MVoxels {
class Voxel;
}

namespace Kelvo::Generator {

struct VoxelGenerator {
    // The root of the current model: set when the voxelizer delivers it,
    // cleared by the block controller when it disposes the model.
    static inline Engine::Ref<Engine::GameObject> m_voxelGO;
    static inline std::shared_ptr<Engine::Material> CurrentMaterial;
    static inline std::vector<std::shared_ptr<Engine::Material>> PaintMaterials;

    // Loads the paint materials and installs the voxel host. Once, at start-up.
    static void Load();
    // "Prefabs/Model/Voxel/VoxelElement/Voxel" through the resource cache, kept.
    static MVoxels::Voxel* TempVoxel();
    // "Prefabs/Model/Voxel/VoxelElement/CenterVoxel", likewise.
    static Engine::GameObject* TempCenterVoxel();
    // CurrentMaterial from the selected colour.
    static void SetCurrentMaterials();
    // The first paint material named after the colour (null when none is).
    static std::shared_ptr<Engine::Material> GetPaintMaterial(Define::ColorType color);
    // Produces the model of the selection; ends once m_voxelGO is set and
    // CurrentMaterial chosen. Start it only while m_voxelGO is empty.
    static Engine::Routine IGetVoxel();

    // The rules behind IGetVoxel's settings.
    // Cells along the longest side for a voxel level: trunc(level / 5 × 32) in floats.
    static int32_t SubdivisionLevelFor(int32_t voxelLevel);
    // The fill for a vehicle; `current` for a vehicle outside the table.
    static MVoxels::FillCenterMethod FillFor(Define::CarType car, bool fill, MVoxels::FillCenterMethod current);
    // "Car_Paint_<colour>" (OnlyOne is painted Blue); empty for any other value.
    static std::string MaterialNameFor(Define::ColorType color);

private:
    static inline Engine::Ref<MVoxels::Voxel> m_tempVoxel;
    static inline Engine::Ref<Engine::GameObject> m_tempCenterVoxel;
};

} // namespace Kelvo::Generator
