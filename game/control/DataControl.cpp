/*
 * Reads the static tables into one shared state and answers look-ups by scanning them from the
 * front. A visual is found in two stages: FindBulletData picks the entry of the missile kind, then
 * PickByColor chooses inside one of that entry's containers. Table look-ups pass through Require,
 * so ILoadData must have run its first step before they are used.
 */
#include "game/control/DataControl.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/localization/LocalizationManager.h"
#include "game/control/DataStorageControl.h"
#include "game/generator/VoxelGenerator.h"

#include <algorithm>
#include <stdexcept>

namespace Kelvo::Control {

using namespace ScriptableObj;

namespace {

struct Tables {
    std::shared_ptr<STBulletData> bullet;
    std::shared_ptr<STBulletPrefabsData> bulletPrefabs;
    std::shared_ptr<STBlockPrefabsData> blockPrefabs;
    std::shared_ptr<STMapData> maps;
    Engine::Ref<Engine::LocalizationManager> localization;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
Tables& State() {
    static Tables t;
    return t;
}

template <class T>
const T& Require(const std::shared_ptr<T>& table, const char* name) {
    if (!table) throw std::runtime_error(std::string("[DataControl] the ") + name + " table is not loaded");
    return *table;
}

// The result points into the loaded table, so it must not be kept across another ILoadData, which
// replaces the table.
const BulletData* FindBulletData(Define::MissileType missile) {
    for (auto& d : Require(State().bullet, "bullet visual").BulletList())
        if (d.missileType == missile) return &d;
    return nullptr;
}

} // namespace

const std::shared_ptr<STBulletData>& DataControl::BulletData() { return State().bullet; }
const std::shared_ptr<STBulletPrefabsData>& DataControl::BulletPrefabsData() { return State().bulletPrefabs; }
const std::shared_ptr<STBlockPrefabsData>& DataControl::BlockPrefabsData() { return State().blockPrefabs; }
const std::shared_ptr<STMapData>& DataControl::MapPrefabsData() { return State().maps; }
Engine::LocalizationManager* DataControl::Localization() { return State().localization.Get(); }

Engine::Routine DataControl::ILoadData() {
    auto& s = State();
    // Everything down to the first co_yield runs in one step, so no other routine on the same
    // thread sees some of the tables filled and others not.
    s.bullet = Engine::Resources::Load<STBulletData>("Data/STBullet/STBulletData");
    s.bulletPrefabs = Engine::Resources::Load<STBulletPrefabsData>("Data/STBullet/STBulletPrefabsData");
    s.blockPrefabs = Engine::Resources::Load<STBlockPrefabsData>("Data/STBlock/STBlockPrefabsData");
    s.maps = Engine::Resources::Load<STMapData>("Data/STMap/STMapPrefabsData");

    // One manager for the whole run: it outlives every scene load.
    if (!s.localization) {
        // Only the first template found is used. With none, the error is logged and loading goes
        // on, leaving Localization() null.
        auto templates = Engine::Resources::LoadAll<Engine::LocalizationManager>("Prefabs/Model/Localization");
        if (templates.empty()) {
            Engine::Log::Error("[DataControl] no localization manager template under Prefabs/Model/Localization/");
        } else {
            Engine::GameObject* go = Engine::Instantiate(templates.front()->GetGameObject());
            Engine::DontDestroyOnLoad(go);
            s.localization = go->GetComponent<Engine::LocalizationManager>();
        }
    }

    Generator::VoxelGenerator::Load();

    co_yield DataStorageControl::ILoad();
    co_yield nullptr;
}

Engine::GameObject* DataControl::GetBulletPrefab(Define::MissileType missile) {
    for (auto& p : Require(State().bulletPrefabs, "bullet template").BulletPrefabList())
        if (p.Type == missile) return p.Bullet.Get();
    return nullptr;
}

// A single element is returned without looking at its name; an empty container gives null. With
// several, the match is a case-sensitive substring search: for Blue, an object named "ShellBlue"
// matches and one named "Shellblue" does not.
Engine::GameObject* DataControl::PickByColor(const std::vector<Engine::Ref<Engine::GameObject>>& container,
                                             Define::ColorType color) {
    if (container.size() == 1) return container.front().Get();
    std::string name = Engine::EnumName(color);
    // A value without an enum name is searched for by its number, so 7 looks for "7". An empty
    // search string would be found in every name and the first assigned element would win for that
    // colour.
    if (name.empty()) name = std::to_string(static_cast<int32_t>(color));
    for (auto& r : container)
        if (r && r->Name().find(name) != std::string::npos) return r.Get();
    return nullptr;
}

Engine::GameObject* DataControl::GetMissileVisual(Define::MissileType missile, Define::ColorType color) {
    const auto* d = FindBulletData(missile);
    return d ? PickByColor(d->m_MissileContainer, color) : nullptr;
}

Engine::GameObject* DataControl::GetExplosionVisual(Define::MissileType missile, Define::ColorType color) {
    const auto* d = FindBulletData(missile);
    return d ? PickByColor(d->m_ExplosionContainer, color) : nullptr;
}

Engine::GameObject* DataControl::GetSubVisual(Define::MissileType missile, Define::ColorType color) {
    const auto* d = FindBulletData(missile);
    return d ? PickByColor(d->m_SubContainer, color) : nullptr;
}

int32_t DataControl::MaxMissileIndex() {
    // The size is cast to a signed number before the subtraction, so four entries give 3 and an
    // empty list gives -1.
    return static_cast<int32_t>(Require(State().bullet, "bullet visual").BulletList().size()) - 1;
}

View::MainBlock* DataControl::GetOrizinBlock(Define::CarType car) {
    for (auto& m : Require(State().blockPrefabs, "vehicle model").CatModelList())
        if (m.m_carType == car) return m.OrizinBlock.Get();
    return nullptr;
}

std::vector<CarModelData> DataControl::CarModelsInOrder() {
    // Sorts a copy, because reordering the table itself could change which entry the first-match
    // look-ups find.
    std::vector<CarModelData> out = Require(State().blockPrefabs, "vehicle model").CatModelList();
    std::stable_sort(out.begin(), out.end(),
                     [](const CarModelData& a, const CarModelData& b) { return a.m_carType < b.m_carType; });
    return out;
}

const MapData* DataControl::FindMapData(Define::MapType map) {
    for (auto& m : Require(State().maps, "map").MapList())
        if (m.m_mapType == map) return &m;
    return nullptr;
}

Engine::GameObject* DataControl::GetMapPrefab(Define::MapType map) {
    const auto* d = FindMapData(map);
    // Null covers both a map with no entry and an entry whose m_mapGO is unset.
    return d ? d->m_mapGO.Get() : nullptr;
}

} // namespace Kelvo::Control
