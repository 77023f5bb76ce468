/*
 * Gives one voxel object its mesh, collider fit, paint and animations. Awake looks up the physics
 * and renderer components; a mesh call (UpdateVoxel or ShowSharedMesh) has to come before
 * UpdateCollider, which measures the mesh on show. Wigle and Lightning share m_sequence, so one
 * blocks the other while it plays, and Reset and OnDestroy stop it. Scale tweens are not held
 * there and run independently. Materials and the count of loose voxels go through the current
 * VoxelHost, without which those steps are skipped.
 */
#include "voxels/Voxel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "voxels/VoxelHost.h"


namespace MVoxels {

using Engine::Vector2;
using Engine::Vector3;

Voxel::Voxel() : m_mesh(std::make_shared<Engine::Mesh>()) {}

Voxel::~Voxel() = default;

// The lookups may yield null, so the methods that use these pointers test them first.
void Voxel::Awake() {
    m_col = GetComponent<Engine::BoxCollider>();
    m_rigid = GetComponent<Engine::Rigidbody>();
    m_meshRenderer = GetComponent<Engine::MeshRenderer>();
}

void Voxel::OnDestroy() {
    if (m_sequence) m_sequence->Kill(false);
    m_sequence.reset();
    m_mesh.reset();
}

void Voxel::Init(const Vector3& initPos, int32_t id) {
    m_initPos = initPos;
    m_id = id;
}

namespace {
// One sub-mesh over all indices, whole triangles, every index a vertex: what
// the voxel's own mesh becomes anyway, so it can be copied as it is.
bool PlainTriangles(const Engine::Mesh& m) {
    const auto& idx = m.Triangles();
    if (m.SubMeshCount() != 1 || idx.size() % 3 != 0) return false;
    const Engine::SubMeshDescriptor d = m.GetSubMesh(0);
    // The sub-mesh must span the whole index list: with 36 indices, a descriptor of start 0 and
    // count 30 is refused.
    if (d.indexStart != 0 || static_cast<size_t>(d.indexCount) != idx.size()) return false;
    const int32_t n = m.VertexCount();
    for (int32_t i : idx)
        if (i < 0 || i >= n) return false;
    return true;
}
} // namespace

void Voxel::UpdateVoxel(const std::shared_ptr<Engine::Mesh>& mesh, const Vector2& uv) {
    if (!m_mesh) m_mesh = std::make_shared<Engine::Mesh>();
    if (mesh && mesh.get() != m_mesh.get() && PlainTriangles(*mesh)) {
        // A voxel back from the pool refills the arrays it already has.
        m_mesh->CopyFrom(*mesh);
        // UpdateCollider takes the box size from these bounds.
        m_mesh->RecalculateBounds();
        // The source's coordinate count sets the length: 24 entries become 24 copies of uv, and a
        // mesh without coordinates gets none.
        m_mesh->SetUV(std::vector<Vector2>(mesh->UV().size(), uv));
    } else {
        // Other meshes are rebuilt array by array; a null mesh just leaves the voxel's own mesh
        // empty.
        m_mesh->Clear();
        if (mesh) {
            m_mesh->SetVertices(mesh->Vertices());
            m_mesh->SetNormals(mesh->Normals());
            m_mesh->SetTriangles(mesh->Triangles());
            m_mesh->SetUV(std::vector<Vector2>(mesh->UV().size(), uv));
        }
    }
    if (auto* mf = GetComponent<Engine::MeshFilter>()) mf->SetSharedMesh(m_mesh);
}

void Voxel::ShowSharedMesh(const std::shared_ptr<Engine::Mesh>& mesh) {
    if (m_mesh && m_mesh->VertexCount() > 0) m_mesh->Clear();
    if (auto* mf = GetComponent<Engine::MeshFilter>()) mf->SetSharedMesh(mesh);
}

void Voxel::UpdateCollider() {
    if (!m_rigid || !m_col) return;
    m_rigid->SetIsKinematic(true);
    // A voxel that shows the group's shared mesh (no per-voxel texture
    // coordinates) leaves its own mesh empty; its box then fits the mesh it shows.
    const Engine::Mesh* shown = m_mesh.get();
    // With no MeshFilter, shown stays as it was, so the box gets the size of the empty mesh, or
    // zero when there is no mesh.
    if (!shown || shown->VertexCount() == 0)
        if (auto* mf = GetComponent<Engine::MeshFilter>()) shown = mf->SharedMesh().get();
    m_col->SetSize(shown ? shown->GetBounds().Size() : Vector3(0));
    m_rigid->SetUseGravity(false);
    m_rigid->SetVelocity(Vector3(0));
    m_rigid->SetIsKinematic(false);
}

// Leaves position, rotation and scale alone: VoxelGroup::ResetVoxels restores those before calling
// this.
void Voxel::Reset() {
    if (m_sequence) m_sequence->Kill(false);
    m_sequence.reset();
    if (m_rigid) {
        m_rigid->SetUseGravity(false);
        // At rest means not turning either: a spin left on would turn the
        // voxel out of its cell again.
        m_rigid->SetVelocity(Vector3(0));
        m_rigid->SetAngularVelocity(Vector3(0));
    }
    ColorReset();
    m_isActive = false;
}

// The 0.5 s delay in ScaleChange plus 0.2 s of shrinking make the voxel vanish about 0.7 s after
// the call.
void Voxel::ActiveReset() { ScaleChange(0.0f, 0.2f, Engine::Ease::InOutBounce); }

void Voxel::ScaleChange(float scale, float duration, Engine::Ease ease) {
    // The tween is not kept in m_sequence, so Reset does not stop it; VoxelGroup::KillVoxelTweens
    // does, finding it by its transform.
    Engine::Tweens::Scale(GetTransform(), scale, duration)->SetEase(ease).SetDelay(0.5f);
}

void Voxel::ActiveLayer() {
    // The flag is set even when no host is there to count the voxel.
    m_isActive = true;
    if (VoxelHost* host = VoxelHost::Current()) host->ActiveVoxel(m_id);
}

void Voxel::ColorReset() {
    VoxelHost* host = VoxelHost::Current();
    if (!host || !m_meshRenderer) return;
    if (auto m = host->CurrentMaterial()) m_meshRenderer->SetMaterial(std::move(m));
}

void Voxel::Paint(int32_t color) {
    VoxelHost* host = VoxelHost::Current();
    if (!host || !m_meshRenderer) return;
    // A null from the host leaves the present material on.
    if (auto m = host->GetPaintMaterial(color)) m_meshRenderer->SetMaterial(std::move(m));
}

void Voxel::Wigle() {
    // Only a playing sequence blocks; one that has ended but is still held is replaced below.
    if (m_sequence && m_sequence->IsPlaying()) return;
    Engine::Transform* t = GetTransform();
    auto seq = Engine::Tweens::NewSequence();
    seq->Append(Engine::Tweens::ShakePosition(t, 2.0f, 1.0f, 10, 90.0f, false, true));
    seq->Join(Engine::Tweens::ShakeRotation(t, 2.0f, 90.0f, 10, 90.0f, true));
    // The callback holds a Ref rather than a raw this, so it can tell when the voxel has gone
    // before the shake ends.
    Engine::Ref<Voxel> self(this);
    seq->OnComplete([self] {
        Voxel* v = self.Get();
        if (!v) return;
        // Scale and rotation get exact rest values, whatever the shake left behind; dropping
        // m_sequence then makes CurrentSequence() null again.
        v->GetTransform()->SetLocalScale(Vector3(1));
        v->GetTransform()->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
        if (v->m_sequence) v->m_sequence->Kill(false);
        v->m_sequence.reset();
    });
    m_sequence = seq;
}

void Voxel::Lightning() {
    // Returning before the random draws means an ignored call uses up no numbers of the run's
    // generator. The three draws below keep a fixed order for the same reason: swapping them would
    // change a repeated run.
    if (m_sequence && m_sequence->IsPlaying()) return;
    Engine::Transform* t = GetTransform();
    // From the run's generator: a run with the same seed and input repeats.
    const float r = Engine::Random::Range(0.1f, 0.5f);
    const int n = Engine::Random::Range(2, 5);
    const float k = static_cast<float>(Engine::Random::Range(-30, 30));
    auto seq = Engine::Tweens::NewSequence();
    // The move is a fraction of the voxel's offset from its parent's origin: at (4, 0, 0) with r =
    // 0.25 it is (1, 0, 0), and a voxel at the origin does not move.
    auto jolt = Engine::Tweens::BlendableLocalMoveBy(t, t->LocalPosition() * r, 0.2f);
    jolt->SetLoops(n, Engine::LoopType::Yoyo);
    seq->Append(jolt);
    seq->Join(Engine::Tweens::ShakeRotation(t, 0.5f, 90.0f, 10, 90.0f, true));
    // Appended, so it starts after the jolt and the joined shake. The same angle k goes to all
    // three axes, and with no completion callback as in Wigle the voxel stays turned until
    // something sets its rotation.
    seq->Append(Engine::Tweens::LocalRotate(t, Vector3(k), 0.3f, Engine::RotateMode::Shortest));
    m_sequence = seq;
}

} // namespace MVoxels
