/*
 * Enters the data layer's component and table asset types in the engine's registries. It has to
 * run before prefabs or data files that name these types are loaded.
 */
#include "game/data/DataComponents.h"

#include "engine/core/Serialize.h"
#include "game/data/DataKey.h"
#include "game/tables/STBlockPrefabsData.h"
#include "game/tables/STBulletData.h"
#include "game/tables/STBulletPrefabsData.h"
#include "game/tables/STMapData.h"
#include "game/view/MainBlock.h"

namespace Kelvo::Data {

void RegisterDataComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made while they run also returns at once.
    done = true;
    Engine::ComponentRegistry::Register<DataKey>();
    Engine::ComponentRegistry::Register<View::MainBlock>();
    Engine::RegisterDataAsset<ScriptableObj::STBulletData>();
    Engine::RegisterDataAsset<ScriptableObj::STBulletPrefabsData>();
    Engine::RegisterDataAsset<ScriptableObj::STBlockPrefabsData>();
    Engine::RegisterDataAsset<ScriptableObj::STMapData>();
}

} // namespace Kelvo::Data
