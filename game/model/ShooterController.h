#pragma once
// ShooterController: turns the touch state into shots. It follows the
// player's missile kind and colour (the kind and colour each new bullet
// gets) and the touch state: Fire shoots once under the one finger,
// LoopFire repeats under it, LoopMultiFire repeats under every finger of
// the multi-finger gesture, None stops repeating. Firing intervals and the
// start distance are the options' values at the moment of each shot.
//
// A shot leaves from the point under the finger at the option's start
// distance in front of the camera, straight away from the camera, as a
// pooled copy of the current kind's bullet template (a kind without one
// fires nothing); Fired is raised for every shot. The shooter keeps the
// bullets in flight until their release callback, and the effect objects
// and mines that bullets leave until the HUD clears them (or sets the mines
// off) or the game closes. Subscriptions live from IInit() to IDispose().
// Main thread only.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/common/Define.h"
#include "game/model/ControllerAbstruct.h"

#include <memory>

#include <vector>

namespace M { class MCoroutiner; }

namespace Kelvo::Model {

class VoxelBullet;
class VoxelSubBullet;

class ShooterController : public ControllerAbstruct {
    VW_COMPONENT(ShooterController)
public:
    Engine::Routine IInit() override;
    Engine::Routine IDispose() override;

    // Sets the kind and colour given to each new bullet, and the kind's template.
    void MissileChanged(Define::MissileType missileT, Define::ColorType colorT);

    // A bullet's release callback: disposes it if it is one of ours.
    void RemoveBulletToList(VoxelBullet* bullet);
    // Leaves the kind's effect object at `position` (nothing without one).
    void EffectBullet(Define::MissileType mType, Define::ColorType cType, const Engine::Vector3& position);
    // Lays the kind's mine at `position` (nothing without one).
    void SubBullet(Define::MissileType mType, Define::ColorType cType, const Engine::Vector3& position);
    // Every effect object back to the pool.
    void EffectReset();
    // Sets every laid mine off and forgets them at once.
    void SubBulletFire();
    // Every laid mine back to the pool unexploded.
    void SubBulletReset();
    void SubBulletRemove(VoxelSubBullet* subBullet);

    using BulletList = std::vector<Engine::Ref<VoxelBullet>>;
    const BulletList& BulletContainer() const { return m_bulletContainer; }
    const std::vector<Engine::Ref<Engine::GameObject>>& EffectBulletContainer() const { return m_effectBulletContainer; }
    const std::vector<Engine::Ref<VoxelSubBullet>>& SubBulletContainer() const { return m_subBulletContainer; }
    bool IsEffectBullet() const { return !m_effectBulletContainer.empty(); }
    bool IsSubBullet() const { return !m_subBulletContainer.empty(); }
    // The template fired now (null: the kind has none).
    VoxelBullet* CurrentBullet() const { return m_bullet.Get(); }
    Define::MissileType CurrentMissile() const { return m_missileT; }
    Define::ColorType CurrentColor() const { return m_colorT; }
    // Repeated fire is running (from LoopFire or LoopMultiFire until None).
    bool IsLoopFiring() const { return static_cast<bool>(m_ILoopFire); }

    // (start position, direction) of every shot, in firing order.
    Engine::Event<Engine::Vector3, Engine::Vector3> Fired;

    template <class V> void Reflect(V& v) { ControllerAbstruct::Reflect(v); }

protected:
    void OnDestroy() override;

private:
    void OnTouchState(int32_t state);
    void StopLoopFire();
    // One shot at a screen point (pixels, origin bottom-left).
    void ShootAt(const Engine::Vector2& screen);
    Engine::Vector3 GetStartPosition(const Engine::Vector3& fromposition) const;
    Engine::Vector3 GetFireDirection(const Engine::Vector3& startposition) const;
    void Fire(const Engine::Vector3& startPosition, const Engine::Vector3& direction);
    Engine::Routine ILoopFire();
    Engine::Routine IMultiLoopFire();

    Engine::Ref<VoxelBullet> m_bullet;
    BulletList m_bulletContainer;
    std::vector<Engine::Ref<Engine::GameObject>> m_effectBulletContainer;
    std::vector<Engine::Ref<VoxelSubBullet>> m_subBulletContainer;
    Define::MissileType m_missileT = Define::MissileType::Acid;
    Define::ColorType m_colorT = Define::ColorType::Blue;
    std::shared_ptr<M::MCoroutiner> m_ILoopFire;
};

} // namespace Kelvo::Model
