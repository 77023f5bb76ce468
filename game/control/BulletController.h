#pragma once
// BulletController: finds the bullet template and the visuals of a missile
// kind and colour in the two bullet tables (DataControl). Each look-up takes
// the first matching entry; nothing found gives null.
//
// The flying and explosion visual templates, and every effect object handed
// out, carry a ParticleLightDisable (added once to the template or the
// copy), so their own light components go dark when they first show: a
// visual's glow is its vertex lights and particles, not a scene light.
// Mines (GetSubBullet) keep theirs. Main thread only.
#include "game/common/Define.h"

namespace Engine { class GameObject; }
namespace Kelvo::Model {
class VoxelBullet;
class VoxelSubBullet;
}

namespace Kelvo::Control {

struct BulletController {
    // The template's bullet component, or null when the kind has no template.
    static Model::VoxelBullet* GetBullet(Define::MissileType missileType);
    static Engine::GameObject* GetMissileGO(Define::MissileType mType, Define::ColorType cType);
    static Engine::GameObject* GetExplosionGO(Define::MissileType mType, Define::ColorType cType);
    // A pooled copy of the sub visual, with no parent; null without one.
    static Engine::GameObject* GetEffectGO(Define::MissileType mType, Define::ColorType cType);
    // The sub-bullet of a pooled copy of the sub visual, with no parent;
    // null without one.
    static Model::VoxelSubBullet* GetSubBullet(Define::MissileType mType, Define::ColorType cType);

private:
    static Engine::GameObject* GetSubGO(Define::MissileType mType, Define::ColorType cType);
    static void LightUnEnable(Engine::GameObject* go);
};

} // namespace Kelvo::Control
