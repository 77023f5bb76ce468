#pragma once
// VoxelBullet: one missile in flight, the base of the six bullet classes.
//
// The shooter spawns a pooled copy of a kind's template, puts it at the
// start point and calls Init (visuals, collider, release watch) and Fire
// (one push along a unit direction, times the option BulletSpeed). At the
// first trigger contact the class acts (OnTriggerEnter); most classes first
// call TriggerEvent(): the collider goes off, the bullet stops, the flying
// visual gives way to the explosion visual. The owner's release callback
// runs m_lifeCycleMilliseconds after that contact, or as soon as the bullet
// is 500 units from where it started, whichever comes first; the owner then
// calls Dispose(), which gives the visuals and the bullet back to the pool.
//
// m_col is the trigger sphere; its radius (in the bullet's own units,
// whatever the object's scale) is the reach of the bullet's effect, while
// its world size, scaled by the object, is what touches. Templates keep the
// touching sphere small and the reach wide.
//
// The visuals are children while the bullet flies. Main thread only: the
// contact comes from the physics step, the watch and the delay from the
// frame loop.
#include "engine/core/Math.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "game/common/Define.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {
class GameObject;
class Rigidbody;
class SphereCollider;
}
namespace MVoxels { class Voxel; }

namespace Kelvo::Model {

class VoxelBullet : public Engine::Behaviour {
public:
    using Callback = std::function<void(VoxelBullet*)>;

    // Distance from the start at which a flight is released (world units).
    static constexpr float ReleaseDistance = 500.0f;

    void Init(Define::MissileType missileT, Define::ColorType colorT, Callback ondisableCompleted);
    // Adds force × the option BulletSpeed once, as a continuous force.
    virtual void Fire(const Engine::Vector3& force);
    void Dispose();

    float m_radius() const;
    Define::MissileType MissileType() const { return m_missileType; }
    Define::ColorType ColorType() const { return m_colorType; }
    bool IsTriggered() const { return m_isTrigger.Value(); }
    Engine::GameObject* MissileGO() const { return m_missileGO.Get(); }
    Engine::GameObject* ExplosionGO() const { return m_explosionGO.Get(); }
    Engine::SphereCollider* TriggerCollider() const { return m_col.Get(); }
    Engine::Rigidbody* Body() const { return m_rigid.Get(); }
    const Engine::Vector3& StartPosition() const { return m_startPos; }

    // Sets a voxel loose: gravity on, and the option BlockWeight, read now,
    // as its mass (bullets and mines alike).
    static void SetLoose(MVoxels::Voxel* voxel);

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_explosionPower", m_explosionPower);
        v("m_col", m_col);
        v("m_rigid", m_rigid);
        v("m_lifeCycleMilliseconds", m_lifeCycleMilliseconds);
    }

    float m_explosionPower = 0.0f;
    Engine::Ref<Engine::SphereCollider> m_col;
    Engine::Ref<Engine::Rigidbody> m_rigid;
    int32_t m_lifeCycleMilliseconds = 3000;

protected:
    // Once in the bullet's life: the lifetime and distance subscriptions.
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider& col) override;

    // The class's reaction to a contact with col.
    virtual void OnTrigger(Engine::Collider& col) = 0;
    virtual void Explosion() = 0;

    void CreateVisualObject();
    void CreateVisualObjectToSub();
    // Acts once: collider off, at rest, explosion visual shown.
    void TriggerEvent();

    // The bullet's world position (the contact point once it has touched).
    Engine::Vector3 Center() const;
    // The voxel on col's object, or null.
    static MVoxels::Voxel* VoxelOf(Engine::Collider& col);

    Engine::Ref<Engine::GameObject> m_missileGO;
    Engine::Ref<Engine::GameObject> m_explosionGO;
    Engine::Ref<Engine::GameObject> m_subGO;
    Engine::ReactiveProperty<bool> m_isTrigger{false};
    Callback m_onDisableComplate;
    Define::MissileType m_missileType = Define::MissileType::Acid;
    Define::ColorType m_colorType = Define::ColorType::Blue;
    Engine::Vector3 m_startPos{0, 0, 0};

private:
    void Release();
    // Counts flights, so that a lifetime delay started in one flight never
    // releases a later flight of the same pooled bullet.
    uint32_t m_flight = 0;
    // Between Init and Dispose.
    bool m_flying = false;
    Engine::Disposable m_lifetime;
    Engine::Disposable m_watch;
};

} // namespace Kelvo::Model
