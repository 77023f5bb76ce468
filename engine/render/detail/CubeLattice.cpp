#include "engine/render/detail/CubeLattice.h"

#include <cmath>

namespace Engine::detail {

bool IsBoxMesh(const Mesh& m) {
    const Bounds& b = m.GetBounds();
    if (m.VertexCount() < 8 || b.extents.x <= 0 || b.extents.y <= 0 || b.extents.z <= 0) return false;
    Vector3 eps = b.extents * 1e-4f;
    for (const Vector3& v : m.Vertices()) {
        Vector3 d = glm::abs(v - b.center);
        for (int i = 0; i < 3; ++i)
            if (std::fabs(d[i] - b.extents[i]) > eps[i]) return false;
    }
    return true;
}

namespace {
uint64_t Mix(uint64_t h, int64_t v) {
    h ^= static_cast<uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}
} // namespace

bool PlaceBox(const Matrix4x4& model, const Bounds& meshBounds, CellKey& out) {
    // Orientation and size come from the world matrix's axes; a mirrored box
    // is left out.
    glm::mat3 axes(model);
    Vector3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    if (!(scale.x > 0 && scale.y > 0 && scale.z > 0) || glm::determinant(axes) <= 0) return false;
    Quaternion q = glm::quat_cast(glm::mat3(axes[0] / scale.x, axes[1] / scale.y, axes[2] / scale.z));
    if (q.w < 0) q = -q;
    Vector3 size = scale * meshBounds.Size();
    Vector3 center = Vector3(model * Vector4(meshBounds.center, 1.0f));
    Vector3 local = glm::conjugate(q) * center;
    uint64_t h = 0x84222325CBF29CE4ull;
    for (int i = 0; i < 4; ++i) h = Mix(h, std::llround(q[i] * 1e3f));
    for (int i = 0; i < 3; ++i) h = Mix(h, std::llround(size[i] * 1e4f));
    int64_t cell[3];
    for (int i = 0; i < 3; ++i) {
        double u = static_cast<double>(local[i]) / size[i];
        if (!(std::fabs(u) < 1e9)) return false;
        int64_t k = std::llround(u * 1000.0);
        int64_t frac = ((k % 1000) + 1000) % 1000;
        cell[i] = std::llround(u - frac / 1000.0);
        if (cell[i] <= -(1ll << 30) || cell[i] >= (1ll << 30)) return false;
        h = Mix(h, frac);
    }
    out = {h | 1, static_cast<int32_t>(cell[0]), static_cast<int32_t>(cell[1]), static_cast<int32_t>(cell[2])};
    return true;
}

size_t CellMap::Home(const CellKey& k) const {
    uint64_t h = k.lattice;
    h = (h ^ static_cast<uint32_t>(k.x)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<uint32_t>(k.y)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<uint32_t>(k.z)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
}

int32_t* CellMap::Find(const CellKey& k) {
    size_t mask = m_slots.size() - 1;
    for (size_t i = Home(k);; i = (i + 1) & mask) {
        Entry& e = m_slots[i];
        if (e.key.lattice == 0) return nullptr;
        if (e.key == k) return &e.head;
    }
}

int32_t& CellMap::At(const CellKey& k) {
    if ((m_size + 1) * 2 > m_slots.size()) Grow();
    size_t mask = m_slots.size() - 1;
    for (size_t i = Home(k);; i = (i + 1) & mask) {
        Entry& e = m_slots[i];
        if (e.key == k) return e.head;
        if (e.key.lattice == 0) {
            e.key = k;
            e.head = -1;
            ++m_size;
            return e.head;
        }
    }
}

void CellMap::Erase(const CellKey& k) {
    size_t mask = m_slots.size() - 1;
    size_t i = Home(k);
    for (;; i = (i + 1) & mask) {
        if (m_slots[i].key.lattice == 0) return;
        if (m_slots[i].key == k) break;
    }
    // Move later entries of the probe run back into the hole.
    for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
        if (m_slots[j].key.lattice == 0) break;
        size_t home = Home(m_slots[j].key);
        // Entry j may fill the hole at i when its home is not in (i, j].
        bool between = i < j ? (home > i && home <= j) : (home > i || home <= j);
        if (between) continue;
        m_slots[i] = m_slots[j];
        i = j;
    }
    m_slots[i] = Entry{};
    --m_size;
}

void CellMap::Grow() {
    std::vector<Entry> old;
    old.swap(m_slots);
    m_slots.assign(old.size() * 2, Entry{});
    m_size = 0;
    for (const Entry& e : old)
        if (e.key.lattice != 0) At(e.key) = e.head;
}

} // namespace Engine::detail
