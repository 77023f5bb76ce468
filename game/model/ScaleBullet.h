#pragma once
// ScaleBullet: shrinks every voxel within its reach (any layer) to nothing,
// after half a second, over 1.5 s; they count as loose, gravity untouched.
#include "game/model/VoxelBullet.h"

namespace Kelvo::Model {

class ScaleBullet : public VoxelBullet {
    VW_COMPONENT(ScaleBullet)
public:
    static constexpr float ShrinkDuration = 1.5f;

    template <class V> void Reflect(V& v) { VoxelBullet::Reflect(v); }

protected:
    void OnTrigger(Engine::Collider& col) override;
    void Explosion() override;
};

} // namespace Kelvo::Model
