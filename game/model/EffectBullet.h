#pragma once
// EffectBullet: leaves an effect object (a burning patch, a frost ring...)
// where it touched, through the shooter, which keeps it until the effects
// are cleared or the game ends.
#include "game/model/VoxelBullet.h"

namespace Kelvo::Model {

class EffectBullet : public VoxelBullet {
    VW_COMPONENT(EffectBullet)
public:
    template <class V> void Reflect(V& v) { VoxelBullet::Reflect(v); }

protected:
    void OnTrigger(Engine::Collider& col) override;
    void Explosion() override;
};

} // namespace Kelvo::Model
