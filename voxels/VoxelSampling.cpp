#include "voxels/VoxelSampling.h"

#include "voxels/detail/Lanes.h"

#include <algorithm>
#include <cmath>

namespace MVoxels {

using Engine::Vector2;
using Engine::Vector3;

float GetMax(float a, float b, float c) { return std::max(a, std::max(b, c)); }

void InitializeGrid(VoxelizationData& v, const GridRequest& r, int32_t& level, float& absolute) {
    Vector3 size = r.boundsExtents * 2.0f;
    Vector3 min = r.boundsCenter - r.boundsExtents;
    if (r.applyScale) {
        size *= r.scale;
        min *= r.scale;
    }
    float m = GetMax(size.x, size.y, size.z);
    float u;
    if (r.sizeType == VoxelSizeType::AbsoluteSize) {
        absolute = std::clamp(absolute, m / static_cast<float>(MAX_SUBDIVISION), m);
        u = absolute;
    } else {
        level = std::clamp(level, 1, MAX_SUBDIVISION);
        u = m / static_cast<float>(level);
    }
    float edge = u * 1.00001f;
    v.unitSize = Vector3(edge);
    auto cells = [&](float s) {
        int32_t n = static_cast<int32_t>(std::ceil(s / edge));
        return n <= 0 ? 1 : n;
    };
    v.totalUnit = VoxelInt3(cells(size.x), cells(size.y), cells(size.z));
    for (int a = 0; a < 3; ++a) {
        float pad = size[a] > edge ? 0.0f : (edge - size[a]) * 0.5f;
        v.origin[a] = min[a] - pad;
    }
    v.stepSize = edge * PrecisionFactor(r.precision);
}

namespace {

struct FaceMask {
    bool forward, up, back, down, left, right;
};

FaceMask MaskOf(const Vector3& n) {
    VoxelData d;
    d.UpdateNormal(n);
    return {d.forward, d.up, d.back, d.down, d.left, d.right};
}


inline float CrossLen(const Vector3& a, const Vector3& b) { return glm::length(glm::cross(a, b)); }

using detail::Cell3;
using detail::Lanes;

// Records the samples of one triangle after another. Consecutive samples
// mostly fall into the same cell, so a run of them in one cell is kept in
// registers and written once; the nearest sample's weights are computed
// once per run, not per improvement. Recently seen cells are remembered in
// a small direct-mapped table so that most runs skip the map's hashing.
// The result is the same as recording every sample into the map in order.
class Recorder {
public:
    Recorder(const VoxelizationData& v, VoxelMap& map)
        : m_map(map), m_origin(v.origin), m_edgeL(Lanes::Splat(v.unitSize.x)),
          m_inverse(Lanes::Splat(1.0f / v.unitSize.x)), m_edge(v.unitSize.x) {
        for (auto& s : m_recent) s.index = -1;
    }
    ~Recorder() { Flush(); }

    void BeginTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int32_t index, int32_t subMesh,
                       const Vector3& normal) {
        Flush();
        m_a = a; m_b = b; m_c = c;
        m_index = index;
        m_subMesh = subMesh;
        m_mask = MaskOf(normal);
    }

    // Kind: 0 interior (all three weights), 1 edge BC (first weight 0), 2 corner C.
    template <int Kind>
    void Record(Lanes p) {
        ++m_samples;
        Lanes q = p - m_origin;
        detail::CellKey key = detail::CellOf(q, m_edgeL, m_inverse);
        if (m_run < 0 || !(key == m_keyL)) {
            Flush();
            m_keyL = key;
            StartRun(key.ToCell3());
        }
        Lanes off = q - m_center;
        float d2 = off.LengthSquared();
        ++m_count;
        // A new cell takes its first sample whatever its distance.
        if (d2 < m_best2 || m_fresh) {
            m_fresh = false;
            m_best2 = d2;
            m_bestOff = off;
            m_bestP = p;
            m_bestKind = Kind;
            m_improved = true;
        }
    }

    int64_t Samples() const { return m_samples; }

    // Writes the run in progress into its cell.
    void Flush() {
        if (m_run < 0) return;
        VoxelData& d = m_map.At(m_run).data;
        d.sampleCount += m_count;
        if (m_improved) {
            d.vPoint = m_bestOff.ToVector3();
            d.ratio = Weights(m_bestP.ToVector3(), m_bestKind);
            d.index = m_index;
            d.subMesh = m_subMesh;
        }
        m_run = -1;
    }

private:
    void StartRun(const Cell3& key) {
        uint32_t h = (static_cast<uint32_t>(key.x) * 73856093u) ^ (static_cast<uint32_t>(key.y) * 19349663u) ^
                     (static_cast<uint32_t>(key.z) * 83492791u);
        Slot& slot = m_recent[(h * 2654435761u) >> (32 - kRecentBits)];
        int32_t idx;
        bool created = false;
        if (slot.index >= 0 && slot.key == key) {
            idx = slot.index;
        } else {
            idx = m_map.FindOrAdd(VoxelInt3(key.x, key.y, key.z), created);
            slot.key = key;
            slot.index = idx;
            if (created) {
                VoxelData& d = m_map.At(idx).data;
                d.center = Vector3(m_edge * (static_cast<float>(key.x) + 0.5f),
                                   m_edge * (static_cast<float>(key.y) + 0.5f),
                                   m_edge * (static_cast<float>(key.z) + 0.5f));
            }
        }
        VoxelData& d = m_map.At(idx).data;
        d.forward |= m_mask.forward;
        d.up |= m_mask.up;
        d.back |= m_mask.back;
        d.down |= m_mask.down;
        d.left |= m_mask.left;
        d.right |= m_mask.right;
        m_run = idx;
        m_key = key;
        m_center = Lanes(d.center);
        m_count = 0;
        m_improved = false;
        m_fresh = created;
        m_best2 = Lanes(d.vPoint).LengthSquared();
    }

    Vector3 Weights(const Vector3& p, int kind) const {
        if (kind == 2) return Vector3(0, 0, 1);
        float w0 = kind == 0 ? CrossLen(m_c - m_b, p - m_b) : 0.0f;
        return Vector3(w0, CrossLen(m_a - m_c, p - m_c), CrossLen(m_b - m_a, p - m_a));
    }

    struct Slot {
        Cell3 key{0, 0, 0};
        int32_t index = -1;
    };
    // Enough for the cells of a few scanlines across a large triangle.
    static constexpr int kRecentBits = 12;
    static constexpr size_t kRecent = size_t{1} << kRecentBits;

    VoxelMap& m_map;
    Lanes m_origin, m_edgeL, m_inverse;
    float m_edge;
    Vector3 m_a{}, m_b{}, m_c{};
    int32_t m_index = 0, m_subMesh = 0;
    FaceMask m_mask{};
    Slot m_recent[kRecent];
    // The run in progress: its cell (map index, -1 none), key and centre,
    // the samples counted and the nearest one so far.
    int32_t m_run = -1;
    Cell3 m_key{0, 0, 0};
    detail::CellKey m_keyL{};
    Lanes m_center;
    int32_t m_count = 0;
    float m_best2 = 0;
    Lanes m_bestOff, m_bestP;
    int m_bestKind = 0;
    bool m_improved = false;
    bool m_fresh = false;
    int64_t m_samples = 0;
};

inline Vector3 Direction(const Vector3& d, float len) { return len > 0.00001f ? d / len : Vector3(0); }

} // namespace

int64_t AnalyzeMesh(const VoxelizationData& v, const SourceGeometry& g, VoxelMap& map) {
    Recorder rec(v, map);
    const float step = v.stepSize;
    if (!(step > 0.0f) || !std::isfinite(step)) return 0;
    const auto nverts = static_cast<int64_t>(g.vertices.size());
    const auto ntris = static_cast<int64_t>(g.triangles.size());
    // The corners of the triangle at index-list position i (scaled when
    // asked); false when an index is not a vertex.
    auto corners = [&](int64_t i, Vector3& A, Vector3& B, Vector3& C) {
        int32_t ia = g.triangles[static_cast<size_t>(i)], ib = g.triangles[static_cast<size_t>(i + 1)],
                ic = g.triangles[static_cast<size_t>(i + 2)];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= nverts || ib >= nverts || ic >= nverts) return false;
        A = g.vertices[static_cast<size_t>(ia)];
        B = g.vertices[static_cast<size_t>(ib)];
        C = g.vertices[static_cast<size_t>(ic)];
        if (g.applyScale) { A *= g.scale; B *= g.scale; C *= g.scale; }
        return true;
    };
    if (map.Empty()) {
        // Room for about as many cells as the surface covers, so that a big
        // grid does not copy its cells over and over while it grows. Never
        // more than the grid holds.
        double area = 0;
        Vector3 A, B, C;
        for (int64_t i = 0; i + 2 < ntris; i += 3)
            if (corners(i, A, B, C)) area += 0.5 * static_cast<double>(glm::length(glm::cross(B - A, C - A)));
        const double edge = v.unitSize.x;
        const double volume = static_cast<double>(v.totalUnit.x) * v.totalUnit.y * v.totalUnit.z;
        const double estimate = std::min({area / (edge * edge) * 1.5 + 64.0, volume, double{1 << 23}});
        if (estimate > 64.0) map.Reserve(static_cast<size_t>(estimate));
    }
    for (size_t sm = 0; sm < g.subMeshes.size(); ++sm) {
        const auto& range = g.subMeshes[sm];
        for (int64_t i = range.indexStart; i < static_cast<int64_t>(range.indexStart) + range.indexCount; i += 3) {
            if (i < 0 || i + 2 >= ntris) break;
            Vector3 A, B, C;
            if (!corners(i, A, B, C)) continue;

            Vector3 ab = B - A, bc = C - B, ca = A - C;
            float lAB = glm::length(ab), lBC = glm::length(bc), lCA = glm::length(ca);
            Vector3 dAB = Direction(ab, lAB), dBC = Direction(bc, lBC), dCA = Direction(ca, lCA);
            Vector3 cr = glm::cross(B - A, C - A);
            float crl = glm::length(cr);
            Vector3 n = crl > 0.00001f ? cr / crl : Vector3(0);
            for (int k = 0; k < 3; ++k)
                if (std::fabs(n[k]) < 0.00001f) n[k] = 0.0f;
            rec.BeginTriangle(A, B, C, static_cast<int32_t>(i), static_cast<int32_t>(sm), n);

            // Lines parallel to AC, starting on AB and ending on BC:
            // P = (A + dAB * s) - dCA * t, evaluated in that order.
            const Lanes la(A), ldAB(dAB), ldCA(dCA), lB(B), ldBC(dBC);
            for (float s = 0.0f; s < lAB; s += step) {
                float L = lCA * (1.0f - s / lAB);
                if (!(L > 0.0f)) continue;
                Lanes base = la + ldAB * Lanes::Splat(s);
                for (float t = 0.0f; t < L; t += step) rec.Record<0>(base - ldCA * Lanes::Splat(t));
            }
            if (lBC > 0.0f)
                for (float s = 0.0f; s < lBC; s += step) rec.Record<1>(lB + ldBC * Lanes::Splat(s));
            rec.Record<2>(Lanes(C));
        }
    }
    rec.Flush();
    return rec.Samples();
}

void ProcessVoxelData(const VoxelizationData& v, VoxelMap& map, const ProcessOptions& o) {
    auto& entries = map.Entries();
    float c = 0.0f;
    bool first = true;
    for (auto& e : entries) {
        if (!e.alive) continue;
        VoxelData& d = e.data;
        if (first) { c = static_cast<float>(d.sampleCount); first = false; }
        d.center += v.origin;
        c = (c + static_cast<float>(d.sampleCount)) * 0.5f;
        const VoxelInt3& k = e.key;
        d.v_back = map.Find(VoxelInt3(k.x, k.y, k.z - 1));
        d.v_forward = map.Find(VoxelInt3(k.x, k.y, k.z + 1));
        d.v_left = map.Find(VoxelInt3(k.x - 1, k.y, k.z));
        d.v_right = map.Find(VoxelInt3(k.x + 1, k.y, k.z));
        d.v_up = map.Find(VoxelInt3(k.x, k.y + 1, k.z));
        d.v_down = map.Find(VoxelInt3(k.x, k.y - 1, k.z));
    }
    const int32_t threshold = static_cast<int32_t>(std::floor(c * SAMPLE_THRESHOLD));
    const float t = v.unitSize.x * 0.5f * APPROXIMATION_THRESHOLD;

    std::vector<size_t> removal, approx;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].alive) continue;
        VoxelData& d = entries[i].data;
        if (d.sampleCount <= threshold) { removal.push_back(i); continue; }
        if (o.dropByAlpha && o.dropByAlpha(d)) { removal.push_back(i); continue; }
        if (o.approximation) {
            bool ok = true, hit = false;
            if (d.vPoint.z > t && d.back) { hit = true; ok = ok && d.v_forward; }
            if (d.vPoint.z < -t && d.forward) { hit = true; ok = ok && d.v_back; }
            if (d.vPoint.x > t && d.left) { hit = true; ok = ok && d.v_right; }
            if (d.vPoint.x < -t && d.right) { hit = true; ok = ok && d.v_left; }
            if (d.vPoint.y < -t && d.up) { hit = true; ok = ok && d.v_down; }
            if (d.vPoint.y > t && d.down) { hit = true; ok = ok && d.v_up; }
            if (ok && hit) approx.push_back(i);
        }
    }
    for (size_t i : removal) {
        VoxelData& d = entries[i].data;
        if (d.v_forward) d.v_forward->v_back = nullptr;
        if (d.v_back) d.v_back->v_forward = nullptr;
        if (d.v_left) d.v_left->v_right = nullptr;
        if (d.v_right) d.v_right->v_left = nullptr;
        if (d.v_up) d.v_up->v_down = nullptr;
        if (d.v_down) d.v_down->v_up = nullptr;
        map.Remove(entries[i].key);
    }
    for (size_t i : approx) {
        VoxelData& d = entries[i].data;
        if (d.v_forward) { d.v_forward->back = true; d.v_forward->v_back = nullptr; }
        if (d.v_back) { d.v_back->forward = true; d.v_back->v_forward = nullptr; }
        if (d.v_left) { d.v_left->right = true; d.v_left->v_right = nullptr; }
        if (d.v_right) { d.v_right->left = true; d.v_right->v_left = nullptr; }
        if (d.v_up) { d.v_up->down = true; d.v_up->v_down = nullptr; }
        if (d.v_down) { d.v_down->up = true; d.v_down->v_up = nullptr; }
        map.Remove(entries[i].key);
    }
}

void FillCenterSpace(const VoxelizationData& v, const VoxelMap& map, FillCenterMethod method,
                     std::vector<Vector3>& out) {
    int scan, outer, inner;  // axis numbers 0 = x, 1 = y, 2 = z
    switch (method) {
    case FillCenterMethod::ScanlineXAxis: scan = 0; outer = 1; inner = 2; break;
    case FillCenterMethod::ScanlineYAxis: scan = 1; outer = 2; inner = 0; break;
    case FillCenterMethod::ScanlineZAxis: scan = 2; outer = 0; inner = 1; break;
    default: return;
    }
    const int32_t total[3] = {v.totalUnit.x, v.totalUnit.y, v.totalUnit.z};
    struct Item {
        int32_t o, i, s;
        const VoxelData* d;
    };
    std::vector<Item> items;
    items.reserve(map.Size());
    map.ForEach([&](const VoxelInt3& k, const VoxelData& d) {
        const int32_t kk[3] = {k.x, k.y, k.z};
        for (int a = 0; a < 3; ++a)
            if (kk[a] < 0 || kk[a] >= total[a]) return;  // the scan covers the grid only
        items.push_back({kk[outer], kk[inner], kk[scan], &d});
    });
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.o != b.o) return a.o < b.o;
        if (a.i != b.i) return a.i < b.i;
        return a.s < b.s;
    });
    const float edge = v.unitSize.x;
    auto noExit = [scan](const VoxelData* d) { return scan == 0 ? !d->right : scan == 1 ? !d->up : !d->forward; };
    auto noEntry = [scan](const VoxelData* d) { return scan == 0 ? !d->left : scan == 1 ? !d->down : !d->back; };
    for (size_t j = 0; j + 1 < items.size(); ++j) {
        const Item& a = items[j];
        const Item& b = items[j + 1];
        if (a.o != b.o || a.i != b.i) continue;
        if (b.s - a.s < 2 || !noExit(a.d) || !noEntry(b.d)) continue;
        for (int32_t k = a.s + 1; k < b.s; ++k) {
            Vector3 p;
            p[scan] = v.origin[scan] + edge * (static_cast<float>(k) + 0.5f);
            p[outer] = v.origin[outer] + edge * (static_cast<float>(a.o) + 0.5f);
            p[inner] = v.origin[inner] + edge * (static_cast<float>(a.i) + 0.5f);
            out.push_back(p);
        }
    }
}

Vector2 GetUVCoord(std::span<const int32_t> tri, std::span<const Vector2> uvs, const VoxelData& cell) {
    size_t i = static_cast<size_t>(cell.index);
    if (cell.index < 0 || i + 2 >= tri.size()) return Vector2(0);
    auto uv = [&](size_t k) {
        int32_t vi = tri[k];
        return (vi >= 0 && static_cast<size_t>(vi) < uvs.size()) ? uvs[static_cast<size_t>(vi)] : Vector2(0);
    };
    const Vector3& w = cell.ratio;
    float sum = w.x + w.y + w.z;
    if (!(sum > 0.0f)) return uv(i);
    return (uv(i) * w.x + uv(i + 1) * w.y + uv(i + 2) * w.z) / sum;
}

} // namespace MVoxels
