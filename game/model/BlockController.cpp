/*
 * Adopts the generated voxel model, places the map under it and keeps the static lists of voxels
 * that play has changed. IInit() builds the model and then passes it to IAdoptModel(), which
 * connects the voxel host's callbacks to these statics before the group starts up. The Register
 * functions fill the lists, and the resets and IDispose() empty them. Separately, Update() scans a
 * slice of the group each frame for stray voxels to park.
 */
#include "game/model/BlockController.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Waits.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/control/UserControl.h"
#include "game/generator/GameVoxelHost.h"
#include "game/generator/VoxelGenerator.h"
#include "voxels/Voxel.h"
#include "voxels/VoxelGroup.h"

#include <algorithm>

namespace Kelvo::Model {

using Generator::VoxelGenerator;

namespace {
// Voxels looked at per frame for a fall below the kill height: a model of
// 10,000 voxels is covered in about a third of a second.
constexpr size_t kParkChecksPerFrame = 512;

// A linear search by identity, so the cost of each registration grows with the number of voxels
// already listed.
bool Holds(const BlockController::VoxelList& list, const MVoxels::Voxel* voxel) {
    return std::any_of(list.begin(), list.end(), [voxel](const auto& r) { return r.Get() == voxel; });
}
} // namespace

BlockController::VoxelList& BlockController::ColorVoxelList() {
    static VoxelList list;
    return list;
}
BlockController::VoxelList& BlockController::ActiveVoxelList() {
    static VoxelList list;
    return list;
}
std::vector<int32_t>& BlockController::ActiveVoxelCountList() {
    static std::vector<int32_t> list;
    return list;
}

void BlockController::RegisterColorVoxel(MVoxels::Voxel* voxel) {
    if (!voxel || Holds(ColorVoxelList(), voxel)) return;
    ColorVoxelList().emplace_back(voxel);
}

void BlockController::RegisterActiveVoxel(MVoxels::Voxel* voxel) {
    // A voxel that is already active is turned away too, so it neither enters the list nor raises
    // the change flag.
    if (!voxel || Holds(ActiveVoxelList(), voxel) || voxel->IsActive()) return;
    // The option is read once, at registration; switching it later does not touch voxels that are
    // already listed.
    if (Control::UserControl::MyOption().SoftCollision) voxel->ActiveLayer();
    ActiveVoxelList().emplace_back(voxel);
    IsBlockChanged = true;
}

void BlockController::ActiveVoxel(int32_t id) {
    auto& ids = ActiveVoxelCountList();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

Engine::Routine BlockController::IInit() {
    co_yield VoxelGenerator::IGetVoxel();
    co_yield IAdoptModel();
}

Engine::Routine BlockController::IAdoptModel() {
    auto& host = Generator::GameVoxelHost::Instance();
    host.onActiveVoxel = [](int32_t id) { ActiveVoxel(id); };
    host.onGroundPosition = [](float y) { GroundPosition = y; };
    Engine::GameObject* root = VoxelGenerator::m_voxelGO.Get();
    Engine::Transform* t = root->GetTransform();
    t->SetParent(GetTransform(), true);
    t->SetPosition(Engine::Vector3(0));
    t->SetRotation(Engine::Quaternion(1, 0, 0, 0));
    m_vGroup = Engine::Ref<MVoxels::VoxelGroup>(root->GetComponent<MVoxels::VoxelGroup>());
    m_parkCursor = 0;
    // The map has to wait for this: PlaceMap() reads GroundPosition, which the callback set above
    // receives while the group starts up.
    co_yield m_vGroup->IInit();
    PlaceMap();
}

// The old reference is dropped first, so a map type without data or prefab leaves Map() null
// instead of pointing at an earlier map.
void BlockController::PlaceMap() {
    m_mapGO = nullptr;
    const auto* data = Control::DataControl::FindMapData(Control::DataStorageControl::MainRP().Value().MapType);
    if (!data || !data->m_mapGO) return;
    Engine::GameObject* map = Engine::Instantiate(data->m_mapGO.Get());
    map->GetTransform()->SetPosition(Engine::Vector3(0, GroundPosition, 0));
    map->GetTransform()->SetLocalScale(Engine::Vector3(5));
    m_mapGO = Engine::Ref<Engine::GameObject>(map);
}

Engine::Routine BlockController::IDispose() {
    ColorVoxelList().clear();
    ActiveVoxelList().clear();
    ActiveVoxelCountList().clear();
    // A new game starts untouched: no reset button for a model it never hit.
    IsBlockChanged = false;
    // Only the generator's reference is dropped here. The root object itself is destroyed below
    // through the group, once the group's own IDispose() has finished with the voxels.
    VoxelGenerator::m_voxelGO = nullptr;
    if (MVoxels::VoxelGroup* group = m_vGroup.Get()) {
        co_yield group->IDispose();
        Engine::Destroy(group->GetGameObject());
    }
    co_yield nullptr;
}

// The painted and loose lists are dropped without resetting their voxels one by one, because
// ResetVoxels() covers the whole group.
void BlockController::BlockReset() {
    ColorVoxelList().clear();
    ActiveVoxelList().clear();
    IsBlockChanged = false;
    if (m_vGroup) m_vGroup->ResetVoxels();
    ActiveVoxelCountList().clear();
}

void BlockController::ResetColorVoxel() {
    for (auto& r : ColorVoxelList())
        if (MVoxels::Voxel* v = r.Get()) v->ColorReset();
    ColorVoxelList().clear();
}

void BlockController::ResetActiveVoxel() {
    for (auto& r : ActiveVoxelList())
        if (MVoxels::Voxel* v = r.Get()) v->ActiveReset();
    ActiveVoxelList().clear();
}

void BlockController::Update() { ParkFallen(); }

// Parks strays by making them kinematic with zero scale. With the ground at 0 and the default
// depth of 25, a voxel under gravity is parked below -25; one without gravity is parked only by
// distance.
void BlockController::ParkFallen() {
    MVoxels::VoxelGroup* group = m_vGroup.Get();
    if (!group || group->voxels.empty()) return;
    const float killHeight = GroundPosition - m_killDepth;
    const Engine::Vector3 centre = GetTransform()->Position();
    // Compared squared to save a root per voxel: the default 500 becomes 250,000.
    const float killDistance2 = m_killDistance * m_killDistance;
    const size_t n = group->voxels.size();
    for (size_t k = 0; k < std::min(n, kParkChecksPerFrame); ++k) {
        // The cursor carries over between frames and wraps before use, which also covers a group
        // that has shrunk. With 1,000 voxels the first frame checks 0 to 511, the second 512 to
        // 999 and then 0 to 23.
        if (m_parkCursor >= n) m_parkCursor = 0;
        const size_t index = m_parkCursor++;
        MVoxels::Voxel* v = group->voxels[index].Get();
        if (!v) continue;
        Engine::Rigidbody* body = v->Body();
        // Parked voxels are kinematic, so this also keeps them from being parked again.
        if (!body || body->IsKinematic()) continue;
        Engine::Transform* t = v->GetTransform();
        // The resting model (weightless, in its cell) is passed over without
        // working out where in the world it is.
        if (!body->UseGravity() && index < group->voxelPosition.size() &&
            t->LocalPosition() == group->voxelPosition[index])
            continue;
        const Engine::Vector3 at = t->Position();
        const bool fell = body->UseGravity() && at.y < killHeight;
        const Engine::Vector3 d = at - centre;
        if (!fell && glm::dot(d, d) <= killDistance2) continue;
        // Speeds are cleared while the body is still dynamic, before it is made kinematic.
        body->SetVelocity(Engine::Vector3(0));
        body->SetAngularVelocity(Engine::Vector3(0));
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
        t->SetLocalScale(Engine::Vector3(0));
    }
}

} // namespace Kelvo::Model
