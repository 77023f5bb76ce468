/*
 * Turns a touch into forces on voxels. OnTrigger() raises the trigger event, then either pushes
 * the touched voxel itself or hands over to Explosion(), which gathers the voxels in reach and
 * lets Act() choose the force or motion by missile kind. On both paths a voxel is set loose before
 * it is acted on, and registered with the block controller afterwards.
 */
#include "game/model/ExplosionBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/control/UserControl.h"
#include "game/model/BlockController.h"
#include "voxels/Voxel.h"

#include <glm/geometric.hpp>

namespace Kelvo::Model {

using MT = Define::MissileType;

void ExplosionBullet::OnTrigger(Engine::Collider& col) {
    MVoxels::Voxel* voxel = VoxelOf(col);
    // Leaving before TriggerEvent() means that a voxel flown through raises no event.
    if (Control::UserControl::MyOption().SoftCollision && voxel && voxel->IsActive()) return;
    TriggerEvent();
    if (m_missileType == MT::Acid || m_missileType == MT::Bullet || m_missileType == MT::LaserBolt) {
        // The event has already been raised here, so a touch on the default layer still counts as
        // a hit but pushes nothing.
        if (col.GetGameObject()->Layer() == Define::LayerDefalut() || !voxel) return;
        SetLoose(voxel);
        voxel->Body()->AddExplosionForce(m_explosionPower, Center(), m_radius(), 0.0f, Engine::ForceMode::Force);
        BlockController::RegisterActiveVoxel(voxel);
        return;
    }
    Explosion();
}

void ExplosionBullet::Explosion() {
    const Engine::Vector3 c = Center();
    for (Engine::Collider* col : Engine::Physics::OverlapSphere(c, m_radius(), Define::CompareLayerVoxel())) {
        auto* voxel = col->GetComponent<MVoxels::Voxel>();
        if (!voxel || !voxel->Body()) continue;
        SetLoose(voxel);
        Act(voxel, c);
        BlockController::RegisterActiveVoxel(voxel);
    }
}

void ExplosionBullet::Act(MVoxels::Voxel* voxel, const Engine::Vector3& c) {
    Engine::Rigidbody* body = voxel->Body();
    const float P = m_explosionPower;
    auto push = [&] {
        // Lowering the centre does the lifting, as the upward modifier is 0: a blast at y = 4
        // pushes from y = 2.5.
        body->AddExplosionForce(P, Engine::Vector3(c.x, c.y - BlastDepth, c.z), m_radius(), 0.0f,
                                Engine::ForceMode::Force);
    };
    switch (m_missileType) {
    case MT::LightningBall:
    case MT::LightningBolt:
        voxel->Lightning();
        push();
        break;
    case MT::Nuke: {
        Engine::Vector3 d = c - body->Position();
        const float len = glm::length(d);
        // Only the direction towards the blast is kept, so distance does not change the force.
        // With P = 100 and d = (0.6, 0, 0.8) the force is (60, 100, 80); a voxel right at the
        // centre gets d = 0 and is only lifted.
        d = len <= 1e-5f ? Engine::Vector3(0) : d / len;
        body->AddForceAtPosition(Engine::Vector3(d.x * P, P, d.z * P), c, Engine::ForceMode::Force);
        break;
    }
    case MT::Rocket:
        // The offset is not normalised, so the pull grows with distance: 2 units away gives twice
        // the force of 1 unit.
        body->AddForceAtPosition((c - body->Position()) * P, c, Engine::ForceMode::Force);
        break;
    case MT::Storm:
        body->SetUseGravity(false);
        Engine::Tweens::BlendableLocalMoveBy(voxel->GetTransform(), c, StormDuration);
        break;
    case MT::Symbol:
        body->SetUseGravity(false);
        voxel->Wigle();
        break;
    default:
        push();
        break;
    }
}

} // namespace Kelvo::Model
