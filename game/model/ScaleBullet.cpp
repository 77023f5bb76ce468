/*
 * Shrinks the voxels in reach to scale 0 after raising the trigger event. It registers them as
 * active but, unlike an explosion, does not call SetLoose().
 */
#include "game/model/ScaleBullet.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/model/BlockController.h"
#include "voxels/Voxel.h"

namespace Kelvo::Model {

void ScaleBullet::OnTrigger(Engine::Collider&) {
    TriggerEvent();
    Explosion();
}

void ScaleBullet::Explosion() {
    for (Engine::Collider* col : Engine::Physics::OverlapSphere(Center(), m_radius())) {
        auto* voxel = col->GetComponent<MVoxels::Voxel>();
        if (!voxel) continue;
        voxel->ScaleChange(0.0f, ShrinkDuration, Engine::Ease::InOutBounce);
        // Set inside the loop, so a blast that reaches no voxel leaves the flag alone.
        BlockController::IsBlockChanged = true;
        BlockController::RegisterActiveVoxel(voxel);
    }
}

} // namespace Kelvo::Model
