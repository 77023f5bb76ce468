/*
 * Joins the player's kind, the player's colour and the touch state into pooled bullets. IInit()
 * subscribes to all three: a kind or colour change picks the template for later shots, and a touch
 * state fires once through ShootAt() or starts a repeating routine that calls it. ShootAt() works
 * out start and direction, and Fire() spawns and records the bullet. Bullets come back through
 * RemoveBulletToList(), while EffectBullet() and SubBullet() record what they leave behind.
 * IDispose() cuts the subscriptions before it empties the three lists.
 */
#include "game/model/ShooterController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/render/Camera.h"
#include "engine/routine/Waits.h"
#include "framework/core/MCoroutiner.h"
#include "framework/core/MObjectPool.h"
#include "game/control/BulletController.h"
#include "game/control/TouchController.h"
#include "game/control/UserControl.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/model/VoxelBullet.h"
#include "game/model/VoxelSubBullet.h"
#include "game/viewmodel/GameViewModel.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Kelvo::Model {

using TouchState = Control::TouchController::TouchState;

Engine::Routine ShooterController::IInit() {
    auto& bag = Bag();
    ViewModel::GameViewModel* vm = ViewModel();
    PlayerController* player = vm->PlayerCntr();
    // Both player subscriptions read the other value at the time of the call. When a new kind also
    // changes the colour, MissileChanged() may run twice, and the last run leaves the matching
    // pair.
    player->CurrentMissileColorType()
        .AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this, player](const Define::ColorType& c) { MissileChanged(player->CurrentMissileType().Value(), c); })
        .AddTo(bag);
    player->CurrentMissileType()
        .AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this, player](const Define::MissileType& m) {
            MissileChanged(m, player->CurrentMissileColorType().Value());
        })
        .AddTo(bag);
    // OnTouchState() runs only when the state changes: staying in LoopFire does not restart the
    // loop, and a second single shot needs another state between two Fire states.
    vm->TouchCntr()
        ->TouchStateRP()
        .AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this](const TouchState& s) { OnTouchState(static_cast<int32_t>(s)); })
        .AddTo(bag);
    co_yield nullptr;
}

Engine::Routine ShooterController::IDispose() {
    // Goes first so that no touch or selection can start a new shot while the lists are being
    // emptied.
    DisposeBag();
    // Copied first: a bullet's disposal must not change the list being walked.
    BulletList flying;
    flying.swap(m_bulletContainer);
    for (auto& b : flying)
        if (b) b->Dispose();
    EffectReset();
    SubBulletReset();
    // Repeated fire would otherwise go on under the loading screen until
    // the next game's first touch.
    StopLoopFire();
    co_yield nullptr;
}

// The repeating routines run through MCoroutiner and use this controller at each step, so they
// must not outlive it.
void ShooterController::OnDestroy() { StopLoopFire(); }

void ShooterController::MissileChanged(Define::MissileType missileT, Define::ColorType colorT) {
    m_missileT = missileT;
    m_colorT = colorT;
    m_bullet = Engine::Ref<VoxelBullet>(Control::BulletController::GetBullet(missileT));
}

void ShooterController::RemoveBulletToList(VoxelBullet* bullet) {
    auto it = std::find_if(m_bulletContainer.begin(), m_bulletContainer.end(),
                           [bullet](const Engine::Ref<VoxelBullet>& b) { return b.Get() == bullet; });
    // A bullet that is not listed is ignored. This makes a repeated callback harmless, and also
    // one that arrives during IDispose(), when the list is already empty.
    if (it == m_bulletContainer.end()) return;
    // Erased before the disposal, so a callback raised from inside Dispose() finds nothing to
    // remove.
    m_bulletContainer.erase(it);
    bullet->Dispose();
}

void ShooterController::EffectBullet(Define::MissileType mType, Define::ColorType cType, const Engine::Vector3& position) {
    Engine::GameObject* e = Control::BulletController::GetEffectGO(mType, cType);
    if (!e) return;
    Engine::Transform* t = e->GetTransform();
    // A pooled object can still carry the placement of its last use, so position, scale and
    // rotation are all set again.
    t->SetPosition(position);
    t->SetLocalScale(Engine::Vector3(1));
    t->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
    // The burning patch lies flat on what it hit.
    if (mType == Define::MissileType::FireballBig) t->SetLocalEulerAngles(Engine::Vector3(-90, 0, 0));
    m_effectBulletContainer.emplace_back(e);
}

void ShooterController::EffectReset() {
    std::vector<Engine::Ref<Engine::GameObject>> effects;
    effects.swap(m_effectBulletContainer);
    // An effect may already have gone back to the pool by another way; only those still spawned
    // are recycled.
    for (auto& e : effects)
        if (e && MObjectPool::IsSpawned(e.Get())) MObjectPool::Recycle(e.Get());
}

void ShooterController::SubBullet(Define::MissileType mType, Define::ColorType cType, const Engine::Vector3& position) {
    VoxelSubBullet* m = Control::BulletController::GetSubBullet(mType, cType);
    if (!m) return;
    Engine::Transform* t = m->GetTransform();
    t->SetPosition(position);
    t->SetLocalScale(Engine::Vector3(1));
    t->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
    // Init() comes after the placing, so the mine is shown in its new position.
    m->Init();
    m_subBulletContainer.emplace_back(m);
}

void ShooterController::SubBulletFire() {
    std::vector<Engine::Ref<VoxelSubBullet>> mines;
    // With the list emptied first, a later SubBulletReset() does not reach mines whose blast is
    // still playing; those return to the pool on their own.
    mines.swap(m_subBulletContainer);
    for (auto& m : mines)
        if (m) m->Explosion();
}

void ShooterController::SubBulletReset() {
    std::vector<Engine::Ref<VoxelSubBullet>> mines;
    mines.swap(m_subBulletContainer);
    for (auto& m : mines)
        if (m) m->Dispose();
}

void ShooterController::SubBulletRemove(VoxelSubBullet* subBullet) {
    auto it = std::find_if(m_subBulletContainer.begin(), m_subBulletContainer.end(),
                           [subBullet](const Engine::Ref<VoxelSubBullet>& m) { return m.Get() == subBullet; });
    // Only forgets the mine; it is neither exploded nor disposed here.
    if (it != m_subBulletContainer.end()) m_subBulletContainer.erase(it);
}

void ShooterController::StopLoopFire() {
    if (!m_ILoopFire) return;
    m_ILoopFire->Dispose();
    // Dropping the pointer is also what makes IsLoopFiring() report false.
    m_ILoopFire.reset();
}

void ShooterController::OnTouchState(int32_t state) {
    switch (static_cast<TouchState>(state)) {
    case TouchState::None:
        StopLoopFire();
        break;
    case TouchState::Fire:
        if (auto* one = ViewModel()->TouchCntr()->ScreenGestureOne()) ShootAt(one->ScreenPosition());
        break;
    case TouchState::LoopFire:
        // Stops a loop that may still run, for example on a direct change from LoopMultiFire to
        // LoopFire, so that two never fire side by side.
        StopLoopFire();
        m_ILoopFire = M::MCoroutiner::StartCoroutine(ILoopFire(), nullptr, true);
        break;
    case TouchState::LoopMultiFire:
        StopLoopFire();
        m_ILoopFire = M::MCoroutiner::StartCoroutine(IMultiLoopFire(), nullptr, true);
        break;
    default:
        break;
    }
}

void ShooterController::ShootAt(const Engine::Vector2& screen) {
    const Engine::Vector3 s = GetStartPosition(Engine::Vector3(screen.x, screen.y, 0));
    Fire(s, GetFireDirection(s));
}

Engine::Vector3 ShooterController::GetStartPosition(const Engine::Vector3& fromposition) const {
    Engine::Camera* cam = ViewModel()->CameraCntr()->Camera();
    if (!cam) return fromposition;
    const float distance = Control::UserControl::MyOption().BulletStartPosition;
    // The z of the screen point is the depth in front of the camera: pixel (540, 960) with a
    // distance of 2 becomes (540, 960, 2).
    return cam->ScreenToWorldPoint(Engine::Vector3(fromposition.x, fromposition.y, fromposition.z + distance));
}

Engine::Vector3 ShooterController::GetFireDirection(const Engine::Vector3& startposition) const {
    Engine::Camera* cam = ViewModel()->CameraCntr()->Camera();
    if (!cam) return Engine::Vector3(0);
    const Engine::Vector3 d = startposition - cam->GetTransform()->Position();
    const float length = glm::length(d);
    // With the camera at the origin and a start at (0, 3, 4) the length is 5 and the direction (0,
    // 0.6, 0.8). A start on the camera itself gives a zero direction.
    return length <= 1e-5f ? Engine::Vector3(0) : d / length;
}

void ShooterController::Fire(const Engine::Vector3& startPosition, const Engine::Vector3& direction) {
    // Raised before the template check, so listeners also hear of shots for which no bullet
    // appears.
    Fired.Invoke(startPosition, direction);
    if (!m_bullet) return;
    VoxelBullet* b = MObjectPool::Spawn(m_bullet.Get(), nullptr);
    if (!b) return;
    b->GetTransform()->SetPosition(startPosition);
    // Kind, colour and callback are handed over before Fire() sets the bullet off.
    b->Init(m_missileT, m_colorT, [this](VoxelBullet* done) { RemoveBulletToList(done); });
    b->Fire(direction);
    m_bulletContainer.emplace_back(b);
}

Engine::Routine ShooterController::ILoopFire() {
    // Shots keep an exact period: each is due one interval after the one
    // before, not after the frame that happened to fire it.
    double due = Engine::Time::GetTimeAsDouble();
    for (;;) {
        // The finger is read anew for each shot, so the fire follows it. Without a gesture the
        // round fires nothing, but its time still passes.
        if (auto* one = ViewModel()->TouchCntr()->ScreenGestureOne()) ShootAt(one->ScreenPosition());
        // With an interval of 0.25 and a shot due at 10.00 but fired at 10.02, the next is due at
        // 10.25, not 10.27. After a long frame the overdue shots are made up at once, without a
        // yield between them. The interval has to be above zero, as only a due time still ahead
        // lets the loop yield.
        due += Control::UserControl::MyOption().BulletLoopInterval;
        while (!Engine::Time::TimeReached(due)) co_yield nullptr;
    }
}

// Keeps time as ILoopFire() does, but one round covers all active pointers: three fingers give
// three shots per interval.
Engine::Routine ShooterController::IMultiLoopFire() {
    double due = Engine::Time::GetTimeAsDouble();
    for (;;) {
        if (auto* multi = ViewModel()->TouchCntr()->ScreenGestureMulti())
            for (const Engine::Pointer& p : multi->ActivePointers()) ShootAt(p.position);
        due += Control::UserControl::MyOption().BulletLoopInterval;
        while (!Engine::Time::TimeReached(due)) co_yield nullptr;
    }
}

} // namespace Kelvo::Model
