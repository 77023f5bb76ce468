/*
 * Turns a missile kind and colour into something that can be shown, using the templates
 * DataControl finds. Flying and explosion look-ups return the shared template itself, while
 * effects and sub-bullets are spawned from the pool as separate copies. Light handling differs
 * between these paths, so each getter decides whether and what to mark.
 */
#include "game/control/BulletController.h"

#include "framework/core/MObjectPool.h"
#include "game/control/DataControl.h"
#include "game/model/ParticleLightDisable.h"
#include "game/model/VoxelBullet.h"
#include "game/model/VoxelSubBullet.h"

namespace Kelvo::Control {

Model::VoxelBullet* BulletController::GetBullet(Define::MissileType missileType) {
    Engine::GameObject* t = DataControl::GetBulletPrefab(missileType);
    return t ? t->GetComponent<Model::VoxelBullet>() : nullptr;
}

Engine::GameObject* BulletController::GetMissileGO(Define::MissileType mType, Define::ColorType cType) {
    Engine::GameObject* t = DataControl::GetMissileVisual(mType, cType);
    LightUnEnable(t);
    return t;
}

Engine::GameObject* BulletController::GetExplosionGO(Define::MissileType mType, Define::ColorType cType) {
    Engine::GameObject* t = DataControl::GetExplosionVisual(mType, cType);
    LightUnEnable(t);
    return t;
}

Engine::GameObject* BulletController::GetSubGO(Define::MissileType mType, Define::ColorType cType) {
    return DataControl::GetSubVisual(mType, cType);
}

Engine::GameObject* BulletController::GetEffectGO(Define::MissileType mType, Define::ColorType cType) {
    Engine::GameObject* t = GetSubGO(mType, cType);
    if (!t) return nullptr;
    Engine::GameObject* copy = MObjectPool::Spawn(t, nullptr);
    // The mark goes on the copy, not on the template, because GetSubBullet spawns from the same
    // template.
    LightUnEnable(copy);
    return copy;
}

Model::VoxelSubBullet* BulletController::GetSubBullet(Define::MissileType mType, Define::ColorType cType) {
    Engine::GameObject* t = GetSubGO(mType, cType);
    if (!t) return nullptr;
    Engine::GameObject* copy = MObjectPool::Spawn(t, nullptr);
    return copy ? copy->GetComponent<Model::VoxelSubBullet>() : nullptr;
}

void BulletController::LightUnEnable(Engine::GameObject* go) {
    // The check lets one template pass through on repeated look-ups and still gain a single
    // component; null is accepted so callers can pass on a failed look-up.
    if (go && !go->GetComponent<Model::ParticleLightDisable>()) go->AddComponent<Model::ParticleLightDisable>();
}

} // namespace Kelvo::Control
