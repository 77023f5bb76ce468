#pragma once
// ExplosionBullet: sets voxels loose. Acid, Bullet and LaserBolt push only
// the voxel they touch; every other kind sets loose each voxel on the layer
// "Voxel" within its reach and acts on it as its kind says (a push from
// below the blast by default; lightning, a pull, a spin, a drift, a shake).
// With the option SoftCollision on it flies through voxels that are already
// soft and goes off at the next one.
#include "game/model/VoxelBullet.h"

namespace Kelvo::Model {

class ExplosionBullet : public VoxelBullet {
    VW_COMPONENT(ExplosionBullet)
public:
    // The default push comes from this far below the blast, so voxels fly up and out.
    static constexpr float BlastDepth = 1.5f;
    static constexpr float StormDuration = 2.0f;

    template <class V> void Reflect(V& v) { VoxelBullet::Reflect(v); }

protected:
    void OnTrigger(Engine::Collider& col) override;
    void Explosion() override;

private:
    void Act(MVoxels::Voxel* voxel, const Engine::Vector3& c);
};

} // namespace Kelvo::Model
