#pragma once
// DataControl: the game's four static tables and the localization manager,
// loaded once at start-up by ILoadData() and kept for the rest of the run.
//
// Look-ups take the first matching entry in list order. A look-up in a table
// that did not load throws std::runtime_error naming the table (the step
// that needed it fails and the routine scheduler reports it); a look-up that
// finds nothing gives null.
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "game/common/Define.h"
#include "game/tables/STBlockPrefabsData.h"
#include "game/tables/STBulletData.h"
#include "game/tables/STBulletPrefabsData.h"
#include "game/tables/STMapData.h"

#include <memory>
#include <vector>

namespace Engine {
class LocalizationManager;
}

namespace Kelvo::Control {

struct DataControl {
    // Empty until ILoadData() has read them; empty for good when the file is
    // missing or not of the table's type.
    static const std::shared_ptr<ScriptableObj::STBulletData>& BulletData();
    static const std::shared_ptr<ScriptableObj::STBulletPrefabsData>& BulletPrefabsData();
    static const std::shared_ptr<ScriptableObj::STBlockPrefabsData>& BlockPrefabsData();
    static const std::shared_ptr<ScriptableObj::STMapData>& MapPrefabsData();
    // The manager made from the template under "Prefabs/Model/Localization/";
    // it survives scene loads. Null before ILoadData().
    static Engine::LocalizationManager* Localization();

    // Start-up: the tables, the localization manager, the voxel generator's
    // templates, then the player's data (DataStorageControl::ILoad); then
    // one frame.
    static Engine::Routine ILoadData();

    // ---- look-ups ----
    // The bullet template fired for a kind (its root carries the bullet component).
    static Engine::GameObject* GetBulletPrefab(Define::MissileType missile);
    // The flying missile, explosion and secondary-bullet visuals of a kind in a
    // colour: the container's only element whatever the colour, otherwise the
    // first element whose name contains the colour's name.
    static Engine::GameObject* GetMissileVisual(Define::MissileType missile, Define::ColorType color);
    static Engine::GameObject* GetExplosionVisual(Define::MissileType missile, Define::ColorType color);
    static Engine::GameObject* GetSubVisual(Define::MissileType missile, Define::ColorType color);
    // The highest missile the selection may reach (entries of the visual table − 1).
    static int32_t MaxMissileIndex();
    // The model to voxelize for a vehicle.
    static View::MainBlock* GetOrizinBlock(Define::CarType car);
    // Every vehicle model, in ascending vehicle order (equal ones keep list order).
    static std::vector<ScriptableObj::CarModelData> CarModelsInOrder();
    static const ScriptableObj::MapData* FindMapData(Define::MapType map);
    // The scenery template of a map.
    static Engine::GameObject* GetMapPrefab(Define::MapType map);

    // The visual rule on one container, for the look-ups above.
    static Engine::GameObject* PickByColor(const std::vector<Engine::Ref<Engine::GameObject>>& container,
                                           Define::ColorType color);
};

} // namespace Kelvo::Control
