/*
 * Builds, resets and disposes the child objects of a voxel model. RebuildVoxels scales voxelMesh
 * into m_mesh, spawns a pooled child for each empty slot and gives every voxel either its own
 * textured copy or the shared mesh. The slot arrays must be sized and the positions filled before
 * that, because creation writes into existing slots and never grows them. IInit then fits the
 * colliders and derives the ground height, ResetVoxels returns the children to their cells, and
 * IDispose stops tweens, resets and recycles. Templates and ground height pass through VoxelHost.
 */
#include "voxels/VoxelGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "framework/core/MObjectPool.h"
#include "voxels/Voxel.h"
#include "voxels/VoxelHost.h"

#include <algorithm>
#include <string>

namespace MVoxels {

using Engine::Vector2;
using Engine::Vector3;

namespace {
// The constructor takes w first.
const Engine::Quaternion kIdentity(1, 0, 0, 0);

Engine::GameObject* TemplateOf(bool center) {
    VoxelHost* host = VoxelHost::Current();
    Engine::GameObject* t = host ? (center ? host->CenterVoxelTemplate() : host->VoxelTemplate()) : nullptr;
    if (!t)
        Engine::Log::Error(std::string("[VoxelGroup] no ") + (center ? "centre voxel" : "voxel") +
                           " template: install a VoxelHost that supplies it");
    return t;
}
} // namespace

// A group that has no voxelMesh yet only gets its empty m_mesh here; RebuildVoxels is then called
// again once the arrays are filled.
void VoxelGroup::Awake() {
    if (!m_mesh) m_mesh = std::make_shared<Engine::Mesh>();
    RebuildVoxels();
}

void VoxelGroup::OnDestroy() { m_mesh.reset(); }

// Needs both m_mesh and voxelMesh, which RebuildVoxels ensures. It refills the same mesh object,
// so children already showing m_mesh need no new assignment.
void VoxelGroup::UpdateVoxel() {
    m_mesh->Clear();
    std::vector<Vector3> vertices = voxelMesh->Vertices();
    // One uniform factor for all axes: with ratio 0.5 and voxelScale 0.8, k is 0.4 and a corner at
    // x = 1 lands at 0.4. The normals can therefore be copied unscaled.
    const float k = ratio * voxelScale;
    for (auto& v : vertices) v *= k;
    std::vector<Vector2> uv = voxelMesh->UV();
    // Without UV conversion all vertices share texel (0, 0); the min keeps the fill inside the
    // coordinate array. VoxelMesh keeps the coordinates as they are, and SourceMesh replaces them
    // per voxel.
    if (uvType == UVConversion::None)
        std::fill(uv.begin(), uv.begin() + static_cast<std::ptrdiff_t>(std::min(uv.size(), vertices.size())),
                  Vector2(0));
    m_mesh->SetVertices(std::move(vertices));
    m_mesh->SetUV(std::move(uv));
    m_mesh->SetNormals(voxelMesh->Normals());
    m_mesh->SetTriangles(voxelMesh->Triangles());
}

void VoxelGroup::RebuildVoxels() {
    if (!m_mesh) m_mesh = std::make_shared<Engine::Mesh>();
    if (!voxelMesh) return;
    UpdateVoxel();
    // A fully built group needs no template, so it can be refreshed without a host. Asking once
    // here also gives one error for the whole model instead of one per cell.
    const bool missing = std::any_of(voxels.begin(), voxels.end(), [](const auto& v) { return !v; });
    if (missing && !TemplateOf(false)) return;
    if (uvType == UVConversion::SourceMesh) {
        for (size_t i = 0; i < voxels.size(); ++i) {
            if (!voxels[i]) CreateVoxel(static_cast<int>(i));
            // The slot is read again because CreateVoxel may have left it empty. Each voxel needs
            // its own copy here, as each has its own coordinate; a cell beyond the end of uvs uses
            // (0, 0).
            if (Voxel* v = voxels[i].Get()) v->UpdateVoxel(m_mesh, i < uvs.size() ? uvs[i] : Vector2(0));
        }
    } else {
        for (size_t i = 0; i < voxels.size(); ++i) {
            if (!voxels[i]) CreateVoxel(static_cast<int>(i));
            if (Voxel* v = voxels[i].Get()) v->ShowSharedMesh(m_mesh);
        }
    }
    if (centerVoxels) {
        auto& cv = *centerVoxels;
        const bool missingCenter = std::any_of(cv.begin(), cv.end(), [](const auto& g) { return !g; });
        if (missingCenter && !TemplateOf(true)) return;
        for (size_t j = 0; j < cv.size(); ++j) {
            if (!cv[j]) CreateCenterVoxel(static_cast<int>(j));
            // Existing centre voxels get the material again, so a changed centerMaterial reaches
            // them on a rebuild.
            if (Engine::GameObject* g = cv[j].Get())
                if (auto* mr = g->GetComponent<Engine::MeshRenderer>()) mr->SetSharedMaterial(centerMaterial);
        }
    }
}

void VoxelGroup::CreateVoxel(int i) {
    // An index without a slot or a position is ignored.
    if (i < 0 || static_cast<size_t>(i) >= voxels.size() || static_cast<size_t>(i) >= voxelPosition.size()) return;
    Engine::GameObject* tmpl = TemplateOf(false);
    if (!tmpl) return;
    Engine::Transform* own = GetTransform();
    Engine::GameObject* go = MObjectPool::Spawn(tmpl, own);
    Voxel* v = go->GetComponent<Voxel>();
    // An awakened voxel has looked its renderer up already.
    Engine::MeshRenderer* renderer = v ? v->Renderer() : nullptr;
    if (!renderer) renderer = go->GetComponent<Engine::MeshRenderer>();
    if (auto* mr = renderer) {
        // A cell beyond the end of submesh uses material 0. A negative entry such as -1 becomes a
        // huge size_t, fails the range test below and gives no material.
        const size_t s = i < static_cast<int>(submesh.size()) ? static_cast<size_t>(submesh[static_cast<size_t>(i)]) : 0;
        mr->SetSharedMaterial(s < voxelMaterials.size() ? voxelMaterials[s] : nullptr);
    }
    Engine::Transform* t = go->GetTransform();
    // The parent is set before the local values, which are relative to it and override the world
    // placement kept by this call.
    t->SetParent(own, true);
    t->SetLocalRotation(kIdentity);
    t->SetLocalPosition(voxelPosition[static_cast<size_t>(i)]);
    t->SetLocalScale(Vector3(1));  // a reused copy may have been scaled away
    go->SetName("Voxel_" + std::to_string(i));
    if (!v) {
        Engine::Log::Error("[VoxelGroup] the voxel template has no Voxel component");
        return;
    }
    // The slot index becomes the id that the voxel later reports to the host.
    v->Init(voxelPosition[static_cast<size_t>(i)], i);
    voxels[static_cast<size_t>(i)] = v;
}

void VoxelGroup::CreateCenterVoxel(int i) {
    if (!centerVoxels || !centerVoxelPosition || i < 0 || static_cast<size_t>(i) >= centerVoxels->size() ||
        static_cast<size_t>(i) >= centerVoxelPosition->size())
        return;
    Engine::GameObject* tmpl = TemplateOf(true);
    if (!tmpl) return;
    Engine::GameObject* go = MObjectPool::Spawn(tmpl, GetTransform());
    // All centre voxels show m_mesh itself, so UpdateVoxel's refill changes them too.
    if (auto* mf = go->GetComponent<Engine::MeshFilter>()) mf->SetSharedMesh(m_mesh);
    if (auto* mr = go->GetComponent<Engine::MeshRenderer>()) mr->SetSharedMaterial(centerMaterial);
    Engine::Transform* t = go->GetTransform();
    t->SetLocalRotation(kIdentity);
    t->SetLocalPosition((*centerVoxelPosition)[static_cast<size_t>(i)]);
    go->SetName("CenterVoxel_" + std::to_string(i));
    (*centerVoxels)[static_cast<size_t>(i)] = go;
}

void VoxelGroup::ResetVoxels() {
    for (size_t i = 0; i < voxels.size(); ++i) {
        Voxel* v = voxels[i].Get();
        if (!v) continue;
        Engine::Rigidbody* body = v->Body();
        if (body) {
            // The kinematic interlude keeps the velocities set meanwhile;
            // both are zeroed so the voxel comes back still.
            body->SetIsKinematic(true);
            body->SetVelocity(Vector3(0));
            body->SetAngularVelocity(Vector3(0));
        }
        Engine::Transform* t = v->GetTransform();
        if (i < voxelPosition.size()) t->SetLocalPosition(voxelPosition[i]);
        t->SetLocalScale(Vector3(1));
        t->SetLocalRotation(kIdentity);
        // Stops the shake and restores the paint while the body is still kinematic; the body turns
        // dynamic again only once the voxel is back in its cell.
        v->Reset();
        if (body) body->SetIsKinematic(false);
    }
    if (centerVoxels) {
        for (size_t j = 0; j < centerVoxels->size(); ++j) {
            Engine::GameObject* g = (*centerVoxels)[j].Get();
            if (!g) continue;
            Engine::Transform* t = g->GetTransform();
            // A centre voxel without a stored position stays where it is but still gets its scale
            // and rotation back.
            if (centerVoxelPosition && j < centerVoxelPosition->size()) t->SetLocalPosition((*centerVoxelPosition)[j]);
            t->SetLocalScale(Vector3(1));
            t->SetLocalRotation(kIdentity);
        }
    }
}

Engine::Routine VoxelGroup::IInit() {
    // An empty model has no voxel to measure the ground by: nothing to do.
    if (voxels.empty()) co_return;
    // Starting at 0 caps the result: world heights 0.5 and -1.5 give -1.5, while a model wholly
    // above 0 gives 0.
    float low = 0.0f;
    for (auto& r : voxels) {
        Voxel* v = r.Get();
        if (!v) continue;
        v->UpdateCollider();
        low = std::min(low, v->GetTransform()->Position().y);
    }
    // The voxels are built from one mesh size, so the first one's box, fitted in the loop above,
    // serves for all. With low = -1.5 and a box 1 high, the ground is reported at -2. An empty
    // first slot makes half 0.
    Voxel* first = voxels[0].Get();
    const float half = first && first->Collider() ? first->Collider()->Size().y * 0.5f : 0.0f;
    if (VoxelHost* host = VoxelHost::Current()) host->SetGroundPosition(low - half);
}

// Works by target transform, so it also reaches the scale tweens that no voxel keeps a handle to.
// All targets go into one call.
void VoxelGroup::KillVoxelTweens() {
    std::vector<const Engine::Object*> targets;
    targets.reserve(voxels.size());
    for (auto& r : voxels)
        if (Voxel* v = r.Get()) targets.push_back(v->GetTransform());
    if (!targets.empty()) Engine::Tweens::KillTweensOf(targets);
}

Engine::Routine VoxelGroup::IDispose() {
    // Tweens of a voxel play on in the pool and would reach the model that
    // reuses it (a pending shrink, a move): none survives the disposal.
    KillVoxelTweens();
    // Has to run while voxels still refers to the children, so that they enter the pool at rest
    // and in their cells.
    ResetVoxels();
    // The loops after this wait resolve each reference again and skip children that have gone
    // meanwhile.
    co_yield Engine::WaitForEndOfFrame();
    KillVoxelTweens();  // started by the gameplay in the frame since
    // Last to first: the pool hands out the copy it took back last, so the
    // next model of the same shape gets each copy back in its old slot and
    // place (its parked physics body then has nowhere to move).
    for (auto it = voxels.rbegin(); it != voxels.rend(); ++it)
        if (Voxel* v = it->Get()) MObjectPool::Recycle(v->GetGameObject());
    // Dropped so that the group no longer reaches objects the pool may hand to another model.
    voxels.clear();
    if (centerVoxels) {
        for (auto it = centerVoxels->rbegin(); it != centerVoxels->rend(); ++it)
            if (*it) MObjectPool::Recycle(it->Get());
        centerVoxels.reset();
    }
    co_yield Engine::WaitForEndOfFrame();
}

} // namespace MVoxels
