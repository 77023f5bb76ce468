/*
 * Paints voxels and registers them as coloured. After the trigger event, the trigger type decides
 * between the one touched voxel and Explosion(), which covers the whole reach.
 */
#include "game/model/PaintBullet.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/model/BlockController.h"
#include "voxels/Voxel.h"

namespace Kelvo::Model {

void PaintBullet::OnTrigger(Engine::Collider& col) {
    TriggerEvent();
    if (m_triggerType == Define::TriggerType::Plural) {
        Explosion();
        return;
    }
    // This filter belongs to the single-voxel case; the Plural case has already returned above.
    if (col.GetGameObject()->Layer() == Define::LayerDefalut()) return;
    if (MVoxels::Voxel* voxel = VoxelOf(col)) {
        voxel->Paint(static_cast<int32_t>(m_colorType));
        BlockController::RegisterColorVoxel(voxel);
    }
}

void PaintBullet::Explosion() {
    // No layer mask is passed, so colliders without a voxel can turn up and are skipped below.
    for (Engine::Collider* col : Engine::Physics::OverlapSphere(Center(), m_radius())) {
        auto* voxel = col->GetComponent<MVoxels::Voxel>();
        if (!voxel) continue;
        voxel->Paint(static_cast<int32_t>(m_colorType));
        BlockController::RegisterColorVoxel(voxel);
    }
}

} // namespace Kelvo::Model
