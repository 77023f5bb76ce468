/*
 * Swaps a resting mine for its blast and later returns it to the pool. Init() shows the mine,
 * Explosion() shows the blast and pushes the voxels, and a coroutine then calls Dispose(), which
 * can also be called directly to remove a mine unexploded.
 */
#include "game/model/Mine.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Waits.h"
#include "framework/core/MObjectPool.h"
#include "game/model/BlockController.h"
#include "game/model/VoxelBullet.h"
#include "voxels/Voxel.h"

namespace Kelvo::Model {

void Mine::Init() {
    // A pooled mine may come back with its model hidden by an earlier Explosion(), so both
    // children are set again.
    if (m_mineGO) m_mineGO->SetActive(true);
    if (m_explosionGO) m_explosionGO->SetActive(false);
}

void Mine::Explosion() {
    if (m_mineGO) m_mineGO->SetActive(false);
    if (m_explosionGO) m_explosionGO->SetActive(true);
    const Engine::Vector3 c = GetTransform()->Position();
    for (Engine::Collider* col : Engine::Physics::OverlapSphere(c, m_radius, Define::CompareLayerVoxel())) {
        auto* voxel = col->GetComponent<MVoxels::Voxel>();
        if (!voxel) continue;
        VoxelBullet::SetLoose(voxel);
        voxel->Body()->AddExplosionForce(m_power, c, m_radius, UpwardsModifier, Engine::ForceMode::Force);
        BlockController::RegisterActiveVoxel(voxel);
    }
    m_disposeRoutine = StartCoroutine(IDisposeLater());
}

Engine::Routine Mine::IDisposeLater() {
    co_yield nullptr;
    // 1000 ms / 1000.0f waits 1 second, which leaves the blast visible before Dispose() hides it.
    co_yield Engine::WaitForSeconds(DisposeDelayMilliseconds / 1000.0f);
    Dispose();
}

void Mine::Dispose() {
    if (m_explosionGO) m_explosionGO->SetActive(false);
    // The check keeps a mine that is already back in the pool from being recycled twice.
    if (MObjectPool::IsSpawned(GetGameObject())) MObjectPool::Recycle(GetGameObject());
}

} // namespace Kelvo::Model
