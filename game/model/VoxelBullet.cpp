/*
 * Carries a pooled bullet through one flight after another, with two subscriptions made once and
 * shared by all flights. Init starts a flight, TriggerEvent marks its contact in m_isTrigger, and
 * that flag starts the delayed release, while the position watch covers a bullet that flies too
 * far. Both paths end in Release, which only tells the owner; the cleanup is in Dispose. Dispose
 * has to come before the next Init, because contacts are ignored until it clears m_isTrigger.
 */
#include "game/model/VoxelBullet.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/rx/Streams.h"
#include "framework/core/MObjectPool.h"
#include "game/control/BulletController.h"
#include "game/control/UserControl.h"
#include "voxels/Voxel.h"

#include <glm/geometric.hpp>

namespace Kelvo::Model {

using Control::BulletController;

void VoxelBullet::Awake() {
    // For good: each contact releases its own flight after the lifetime.
    m_lifetime = m_isTrigger.AsObservable()
                     .Where([](const bool& v) { return v; })
                     .Select([this](const bool&) { return m_flight; })
                     .Delay(std::chrono::milliseconds(m_lifeCycleMilliseconds))
                     .Subscribe([this](const uint32_t& flight) {
                         // The number was taken before the delay, at the contact. If flight 3
                         // touches something and the bullet is reused as flight 4 before the delay
                         // is over, 3 is compared with 4 and the late release is dropped.
                         if (flight == m_flight) Release();
                     });
    // Also for good, so that a shot subscribes to nothing: a flight ends
    // once the bullet is ReleaseDistance from where it started.
    Engine::Transform* t = GetTransform();
    m_watch = Engine::Rx::EveryFrameChanges([t] { return t->Position(); }).Subscribe([this](const Engine::Vector3& p) {
        if (m_flying && glm::distance(p, m_startPos) >= ReleaseDistance) Release();
    });
}

// Both handlers hold plain pointers to the bullet or its transform, so they must end with it.
void VoxelBullet::OnDestroy() {
    m_lifetime.Dispose();
    m_watch.Dispose();
}

float VoxelBullet::m_radius() const { return m_col ? m_col->Radius() : 0.0f; }

void VoxelBullet::Init(Define::MissileType missileT, Define::ColorType colorT, Callback ondisableCompleted) {
    ++m_flight;
    m_missileType = missileT;
    m_colorType = colorT;
    m_onDisableComplate = std::move(ondisableCompleted);
    CreateVisualObject();
    if (m_col) m_col->SetEnabled(true);
    // Distance is measured from here, so the bullet must already stand at its start point when
    // Init is called.
    m_startPos = GetTransform()->Position();
    m_flying = true;
}

// Does nothing once Dispose has cleared the callback, so a delay that ends between two flights has
// no effect.
void VoxelBullet::Release() {
    if (m_onDisableComplate) {
        Callback cb = m_onDisableComplate;  // the callback may drop itself
        cb(this);
    }
}

void VoxelBullet::Fire(const Engine::Vector3& force) {
    // The visuals (a slug's nose, a rocket's trail) face the flight.
    if (glm::length(force) > 1e-5f) GetTransform()->SetRotation(Engine::LookRotation(glm::normalize(force)));
    if (m_rigid) m_rigid->AddForce(force * Control::UserControl::MyOption().BulletSpeed, Engine::ForceMode::Force);
}

namespace {
// Every sound source of the object and its active children on or off,
// walked in place (a shot looks them up without a list).
void SwitchSounds(Engine::GameObject* go, bool on) {
    for (auto& c : go->Components())
        if (auto* a = dynamic_cast<Engine::AudioSource*>(c.get())) a->SetEnabled(on);
    for (Engine::Transform* child : go->GetTransform()->Children())
        if (child->GetGameObject()->ActiveSelf()) SwitchSounds(child->GetGameObject(), on);
}
} // namespace

void VoxelBullet::CreateVisualObject() {
    Engine::Transform* self = GetTransform();
    // A missing template gives a null visual. Position and scale are reset because a pooled copy
    // may still have those of its last use.
    auto spawn = [self](Engine::GameObject* t) -> Engine::GameObject* {
        if (!t) return nullptr;
        Engine::GameObject* go = MObjectPool::Spawn(t, self);
        Engine::Transform* gt = go->GetTransform();
        gt->SetLocalPosition(Engine::Vector3(0));
        gt->SetLocalScale(Engine::Vector3(1));
        return go;
    };
    m_missileGO = Engine::Ref<Engine::GameObject>(spawn(BulletController::GetMissileGO(m_missileType, m_colorType)));
    m_explosionGO = Engine::Ref<Engine::GameObject>(spawn(BulletController::GetExplosionGO(m_missileType, m_colorType)));
    const bool sound = Control::UserControl::MyOption().Volume;
    // Set before the visuals are switched, so the explosion's sources already follow the option
    // when TriggerEvent shows it.
    for (Engine::GameObject* go : {m_missileGO.Get(), m_explosionGO.Get()})
        if (go) SwitchSounds(go, sound);
    if (m_missileGO) m_missileGO->SetActive(true);
    if (m_explosionGO) m_explosionGO->SetActive(false);
}

void VoxelBullet::CreateVisualObjectToSub() {
    CreateVisualObject();
    Engine::GameObject* sub = BulletController::GetEffectGO(m_missileType, m_colorType);
    m_subGO = Engine::Ref<Engine::GameObject>(sub);
    if (!sub) return;
    sub->GetTransform()->SetParent(GetTransform(), false);
    sub->GetTransform()->SetLocalPosition(Engine::Vector3(0));
    sub->GetTransform()->SetLocalScale(Engine::Vector3(1));
    sub->SetActive(false);
}

void VoxelBullet::OnTriggerEnter(Engine::Collider& col) {
    // A stopped bullet (or one between flights) acts no more.
    if (!m_col || !m_col->Enabled() || m_isTrigger.Value()) return;
    OnTrigger(col);
}

void VoxelBullet::TriggerEvent() {
    if (m_col) m_col->SetEnabled(false);
    if (m_rigid) {
        m_rigid->SetVelocity(Engine::Vector3(0));
        m_rigid->SetAngularVelocity(Engine::Vector3(0));
    }
    if (m_missileGO) m_missileGO->SetActive(false);
    if (m_explosionGO) m_explosionGO->SetActive(true);
    // Raised last: it starts the lifetime delay and makes OnTriggerEnter ignore further contacts,
    // and by then the bullet is already at rest.
    m_isTrigger.SetValue(true);
}

void VoxelBullet::Dispose() {
    m_flying = false;
    m_isTrigger.SetValue(false);
    if (m_rigid) {
        m_rigid->SetVelocity(Engine::Vector3(0));
        m_rigid->SetAngularVelocity(Engine::Vector3(0));
    }
    // The visuals are children of the bullet, so they are given back first, while the bullet
    // itself is still in use.
    for (Engine::Ref<Engine::GameObject>* go : {&m_missileGO, &m_explosionGO, &m_subGO}) {
        if (*go && MObjectPool::IsSpawned(go->Get())) MObjectPool::Recycle(go->Get());
        *go = nullptr;
    }
    m_onDisableComplate = nullptr;
    if (m_col) m_col->SetEnabled(false);
    if (MObjectPool::IsSpawned(GetGameObject())) MObjectPool::Recycle(GetGameObject());
}

Engine::Vector3 VoxelBullet::Center() const { return GetTransform()->Position(); }

MVoxels::Voxel* VoxelBullet::VoxelOf(Engine::Collider& col) { return col.GetComponent<MVoxels::Voxel>(); }

// The voxel must not be null, so a result of VoxelOf needs a check first; one without a body is
// left as it is.
void VoxelBullet::SetLoose(MVoxels::Voxel* voxel) {
    Engine::Rigidbody* body = voxel->Body();
    if (!body) return;
    body->SetUseGravity(true);
    body->SetMass(Control::UserControl::MyOption().BlockWeight);
}

} // namespace Kelvo::Model
