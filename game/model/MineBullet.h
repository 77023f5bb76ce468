#pragma once
// MineBullet: lays a mine 1 unit back along its flight path from where it
// touched, through the shooter, which keeps it until the player sets the
// mines off or clears them.
#include "game/model/VoxelBullet.h"

namespace Kelvo::Model {

class MineBullet : public VoxelBullet {
    VW_COMPONENT(MineBullet)
public:
    template <class V> void Reflect(V& v) { VoxelBullet::Reflect(v); }

protected:
    void OnTrigger(Engine::Collider& col) override;
    void Explosion() override;
};

} // namespace Kelvo::Model
