#include "engine/render/detail/SceneCache.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Engine::detail {

namespace {
bool AllOpaque(const std::vector<std::shared_ptr<Material>>& mats, int subMeshes) {
    if (static_cast<int>(mats.size()) < subMeshes) return false;
    for (int i = 0; i < subMeshes; ++i)
        if (!mats[i] || mats[i]->IsTransparent()) return false;
    return true;
}
} // namespace

uint64_t MaterialSignature(const Renderer& r) {
    const auto& mats = r.SharedMaterials();
    uint64_t h = mats.size() + 1;
    for (const auto& m : mats) {
        h = (h ^ reinterpret_cast<uintptr_t>(m.get())) * 0x100000001B3ull;
        h = (h ^ static_cast<uint64_t>(m ? m->RenderQueue() : -1)) * 0x100000001B3ull;
    }
    return h;
}

void SceneCache::Add(Renderer* r) {
    RendererSlot s;
    s.renderer = r;
    s.transform = r->GetTransform();
    m_slots.push_back(s);
    ++m_stamp;
}

void SceneCache::Remove(size_t i) {
    if (i >= m_slots.size()) return;
    if (m_slots[i].box) Unlink(i);
    size_t last = m_slots.size() - 1;
    if (i != last) {
        // The last slot moves into i: its cell list must name it by its new index.
        if (m_slots[last].box)
            for (int32_t* at = m_cells.Find(m_slots[last].cell); at && *at >= 0; at = &m_slots[*at].cellNext)
                if (*at == static_cast<int32_t>(last)) { *at = static_cast<int32_t>(i); break; }
        m_slots[i] = m_slots[last];
    }
    m_slots.pop_back();
    ++m_stamp;
}

const SceneCache::ParentEntry& SceneCache::Parent(const Transform* p) {
    ParentEntry& e = m_parents[p];
    if (e.seen != m_refresh) {
        e.seen = m_refresh;
        Matrix4x4 w = p->LocalToWorldMatrix();
        if (e.stamp == 0 || w != e.world) {
            e.world = w;
            e.stamp = ++m_parentStamps;
        }
    }
    return e;
}

void SceneCache::Refresh(bool skipHidden) {
    ++m_refresh;
    m_changed = false;
    if (skipHidden != m_skipHidden) {
        m_skipHidden = skipHidden;
        for (RendererSlot& s : m_slots) s.fresh = true;
    }
    // The voxels of one model come one after another: their parent is
    // looked up once for the run.
    const Transform* lastParent = nullptr;
    const ParentEntry* lastEntry = nullptr;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        RendererSlot& s = m_slots[i];
        const Transform* t = s.transform;
        const Transform* parent = t->Parent();
        const ParentEntry* pe = nullptr;
        if (parent) {
            if (parent != lastParent) {
                lastEntry = &Parent(parent);
                lastParent = parent;
            }
            pe = lastEntry;
        }
        const Renderer& r = *s.renderer;
        const Mesh* mesh = r.DrawnMesh().get();
        bool same = !s.fresh && parent == s.parent && (!pe || pe->stamp == s.parentStamp) && mesh == s.mesh &&
                    (!mesh || mesh->Version() == s.meshVersion) && t->LocalPosition() == s.localPosition &&
                    t->LocalRotation() == s.localRotation && t->LocalScale() == s.localScale &&
                    r.CastShadows() == s.cast && r.ReceiveShadows() == s.receive &&
                    r.GetGameObject()->Layer() == s.layer && MaterialSignature(r) == s.materials;
        if (!same) Rework(s, i, pe);
    }
    if (!m_dirtyCells.empty()) {
        UpdateHidden();
        m_dirtyCells.clear();
    }
    if (m_changed) ++m_stamp;
    if (m_refresh % 256 == 0) {
        std::erase_if(m_parents, [&](const auto& kv) { return kv.second.seen + 256 < m_refresh; });
        if (m_boxMeshes.size() > 4096) m_boxMeshes.clear();
    }
}

void SceneCache::Rework(RendererSlot& s, size_t index, const ParentEntry* pe) {
    m_changed = true;
    const Transform* t = s.transform;
    const Renderer& r = *s.renderer;
    const Mesh* mesh = r.DrawnMesh().get();
    s.fresh = false;
    s.parent = t->Parent();
    s.parentStamp = pe ? pe->stamp : 0;
    s.localPosition = t->LocalPosition();
    s.localRotation = t->LocalRotation();
    s.localScale = t->LocalScale();
    s.mesh = mesh;
    s.meshVersion = mesh ? mesh->Version() : 0;
    s.materials = MaterialSignature(r);
    s.layer = r.GetGameObject()->Layer();
    s.cast = r.CastShadows();
    s.receive = r.ReceiveShadows();
    s.model = pe ? pe->world * t->LocalMatrix() : t->LocalMatrix();
    const auto& mats = r.SharedMaterials();
    s.drawable = mesh && mesh->VertexCount() > 0 && !mats.empty();
    s.bounds = mesh ? mesh->GetBounds().Transformed(s.model) : Bounds(Vector3(s.model[3]), Vector3(0));
    s.single = s.drawable && mesh->SubMeshCount() == 1 && mats[0] && !mats[0]->IsTransparent() &&
               mesh->GetSubMesh(0).indexCount > 0;
    if (s.single) {
        const Mesh::RenderKey& rk = mesh->GetRenderKey();
        s.key = {mats[0]->RenderQueue(), mats[0].get(), rk.geometryHash, rk.uvHash, 0, rk.constantUV.has_value(),
                 s.cast, s.receive, false};
        s.uv = rk.constantUV.value_or(Vector2(0));
    }

    bool box = false;
    uint64_t group = 0;
    glm::dvec3 position(0);
    // A box has a few dozen vertices at most: a bigger mesh is no box, and
    // is not hashed to find out.
    if (m_skipHidden && s.drawable && mesh->VertexCount() <= 64) {
        uint64_t gh = mesh->GetRenderKey().geometryHash;
        auto it = m_boxMeshes.find(gh);
        if (it == m_boxMeshes.end()) it = m_boxMeshes.emplace(gh, IsBoxMesh(*mesh)).first;
        box = it->second && AllOpaque(mats, mesh->SubMeshCount()) && MeasureBox(s.model, mesh->GetBounds(), group, position);
    }
    if (s.box) Unlink(index);
    // Boxes hide only boxes of their own layer: a camera that leaves a layer
    // out must not find holes where its cubes were.
    if (box) group = LatticeOf(group, 16 + (s.layer & 31));
    if (box && Place(s, group, position)) Link(index);
    else s.hidden = false, s.covered = 0;
}

// Counts the box from the nearest origin of its group within a quarter box
// (so that it is far from where rounding to a cell flips), or from itself
// as a new origin. Boxes of one lattice then all agree on their origin,
// whichever box came first.
bool SceneCache::Place(RendererSlot& s, uint64_t group, const glm::dvec3& position) {
    CellKey gk{group, 0, 0, 0};
    Origins& o = m_groups.At(gk, Origins{});
    int best = -1;
    double bestDistance = 0.25;
    for (int i = 0; i < 4; ++i) {
        if (o.users[i] <= 0) continue;
        glm::dvec3 d = position - o.at[i];
        d -= glm::round(d);
        double distance = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
        if (distance <= bestDistance) { best = i; bestDistance = distance; }
    }
    for (int i = 0; i < 4 && best < 0; ++i)
        if (o.users[i] <= 0) { o.at[i] = position; best = i; }
    glm::dvec3 d = best >= 0 ? position - o.at[best] : glm::dvec3(0);
    glm::dvec3 c = glm::round(d);
    if (best < 0 || std::fabs(c.x) >= (1 << 30) || std::fabs(c.y) >= (1 << 30) || std::fabs(c.z) >= (1 << 30)) {
        if (!o.users[0] && !o.users[1] && !o.users[2] && !o.users[3]) m_groups.Erase(gk);
        return false;
    }
    s.group = group;
    s.origin = best;
    s.cell = {LatticeOf(group, best), static_cast<int32_t>(c.x), static_cast<int32_t>(c.y), static_cast<int32_t>(c.z)};
    s.offCentre = Vector3(d - c);
    return true;
}

void SceneCache::Link(size_t index) {
    RendererSlot& s = m_slots[index];
    int32_t& head = m_cells.At(s.cell, -1);
    s.cellNext = head;
    head = static_cast<int32_t>(index);
    s.box = true;
    ++m_groups.At({s.group, 0, 0, 0}, Origins{}).users[s.origin];
    m_dirtyCells.push_back(s.cell);
}

void SceneCache::Unlink(size_t index) {
    RendererSlot& s = m_slots[index];
    if (int32_t* at = m_cells.Find(s.cell)) {
        int32_t* head = at;
        for (; *at >= 0; at = &m_slots[*at].cellNext)
            if (*at == static_cast<int32_t>(index)) { *at = s.cellNext; break; }
        if (*head < 0) m_cells.Erase(s.cell);
    }
    m_dirtyCells.push_back(s.cell);
    CellKey gk{s.group, 0, 0, 0};
    if (Origins* o = m_groups.Find(gk)) {
        --o->users[s.origin];
        if (o->users[0] <= 0 && o->users[1] <= 0 && o->users[2] <= 0 && o->users[3] <= 0) m_groups.Erase(gk);
    }
    s.cellNext = -1;
    s.box = false;
    s.hidden = false;
    s.covered = 0;
}

// The faces whose neighbour cell holds a box exactly as far off its centre
// as this one (to a thousandth of a box): a box nudged by more leaves a
// crack. All six covered: the box is hidden.
uint8_t SceneCache::Covered(const RendererSlot& s) {
    static const int dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    uint8_t covered = 0;
    for (int f = 0; f < 6; ++f) {
        const int32_t* head = m_cells.Find(s.cell.Offset(dirs[f][0], dirs[f][1], dirs[f][2]));
        if (!head) continue;
        bool flush = false;
        for (int32_t j = *head; j >= 0 && !flush; j = m_slots[j].cellNext) {
            Vector3 gap = glm::abs(m_slots[j].offCentre - s.offCentre);
            flush = std::max({gap.x, gap.y, gap.z}) < 1e-3f;
        }
        if (flush) covered |= static_cast<uint8_t>(1u << f);
    }
    return covered;
}

// A box that came or went changes what its six neighbours (and the boxes
// sharing its cell) can see.
void SceneCache::UpdateHidden() {
    static const int dirs[7][3] = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const CellKey& k : m_dirtyCells)
        for (const auto& d : dirs) {
            CellKey c = k.Offset(d[0], d[1], d[2]);
            int32_t* head = m_cells.Find(c);
            if (!head) continue;
            for (int32_t j = *head; j >= 0; j = m_slots[j].cellNext) {
                uint8_t covered = Covered(m_slots[j]);
                if (m_slots[j].covered != covered) {
                    m_slots[j].covered = covered;
                    m_slots[j].hidden = covered == 63;
                    m_changed = true;
                }
            }
        }
}

} // namespace Engine::detail
