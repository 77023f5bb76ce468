#pragma once
// PaintBullet: paints voxels in the bullet's colour. Singular paints only
// the voxel it touches (nothing on the layer "Default"); Plural paints every
// voxel within its reach on any layer. Each painted voxel is registered.
#include "game/model/VoxelBullet.h"

namespace Kelvo::Model {

class PaintBullet : public VoxelBullet {
    VW_COMPONENT(PaintBullet)
public:
    template <class V> void Reflect(V& v) {
        VoxelBullet::Reflect(v);
        v("m_triggerType", m_triggerType);
    }

    Define::TriggerType m_triggerType = Define::TriggerType::Singular;

protected:
    void OnTrigger(Engine::Collider& col) override;
    void Explosion() override;
};

} // namespace Kelvo::Model
