#include "voxels/VoxelSampling.h"

#include "voxels/detail/Lanes.h"

#include <algorithm>
#include <cmath>

#if defined(__GNUC__)
#define VW_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define VW_ALWAYS_INLINE inline
#endif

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
        // A mesh of no extent (every vertex at one point) has edge 0 too.
        int32_t n = s > 0 ? static_cast<int32_t>(std::ceil(s / edge)) : 0;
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

inline float CrossLen(const Vector3& a, const Vector3& b) { return glm::length(glm::cross(a, b)); }

inline Vector3 Direction(const Vector3& d, float len) { return len > 0.00001f ? d / len : Vector3(0); }

using detail::Cell3;
using detail::Lanes;

// The sequence 0, step, step + step, ... exactly as a sampling loop builds
// it with `t += step`. Every loop of the lattice (along AB, along AC, along
// BC) walks this same sequence, so it is built once per run.
class StepTable {
public:
    explicit StepTable(float step) : m_step(step), m_inverse(1.0f / step) { m_t.push_back(0.0f); Pad(); }

    // Makes the table hold every value below len, then one at or above it,
    // then a few more (rows read four at a time).
    void Cover(float len) {
        if (!(len < m_t[m_real - 1])) {
            m_t.resize(m_real);
            float t = m_t.back();
            while (t < len) {
                const float next = t + m_step;
                if (!(next > t)) break;  // the sum no longer grows: the row ends here
                t = next;
                m_t.push_back(t);
            }
            m_real = m_t.size();
            Pad();
        }
    }

    // How many entries lie below len (the loop `for (t = 0; t < len; t += step)`
    // runs that many times).
    int32_t CountBelow(float len) const {
        if (!(len > 0.0f)) return 0;
        const int32_t last = static_cast<int32_t>(m_real);
        float guess = len * m_inverse;
        int32_t j = guess < static_cast<float>(last) ? static_cast<int32_t>(guess) : last;
        while (j > 0 && !(m_t[static_cast<size_t>(j - 1)] < len)) --j;
        while (j < last && m_t[static_cast<size_t>(j)] < len) ++j;
        return j;
    }

    const float* Data() const { return m_t.data(); }
    float operator[](int32_t j) const { return m_t[static_cast<size_t>(j)]; }

private:
    void Pad() {
        for (int k = 0; k < 8; ++k) m_t.push_back(m_t[m_real - 1]);
    }

    std::vector<float> m_t;
    size_t m_real = 1;  // entries before the padding
    float m_step, m_inverse;
};

#if defined(__SSE2__) && !defined(VW_SCALAR_LANES)
inline __m128 Splat(float f) { return _mm_set1_ps(f); }
#endif

// Samples a triangle row by row: the points P_j = base - dir * t_j of one
// row are worked out four at a time, and a run of consecutive samples in
// one cell is recorded into the cell once (its count, its nearest sample).
// A row's cell coordinate along each axis moves monotonically with t (every
// step of the computation is a rounded monotonic function), so an axis on
// which both ends of the row lie in the same cell holds that cell for the
// whole row and needs no per-sample work. Weights of a cell's nearest sample
// are worked out once, at the end, from the sample point kept for it.
// The result is the same as recording every sample into the map in order.
class Sampler {
public:
    Sampler(const VoxelizationData& v, VoxelMap& map, const StepTable& table)
        : m_map(map), m_table(table), m_origin(v.origin), m_edge(v.unitSize.x), m_inverse(1.0f / v.unitSize.x),
          m_edgeL(Lanes::Splat(v.unitSize.x)), m_inverseL(Lanes::Splat(1.0f / v.unitSize.x)),
          m_firstNew(static_cast<int32_t>(map.Entries().size())) {
        // Cells already in the map: their nearest sample so far.
        for (const auto& e : map.Entries()) m_hot.push_back(Hot{Lanes(e.data.vPoint).LengthSquared(), 0, 0, 3});
        m_points.resize(m_hot.size());
    }

    void BeginTriangle(int32_t index, int32_t subMesh, const Vector3& normal) {
        Flush();
        m_index = index;
        m_subMesh = subMesh;
        VoxelData f;
        f.UpdateNormal(normal);
        m_mask = static_cast<uint8_t>((f.forward ? 1 : 0) | (f.up ? 2 : 0) | (f.back ? 4 : 0) | (f.down ? 8 : 0) |
                                      (f.left ? 16 : 0) | (f.right ? 32 : 0));
    }

    // Records the samples base - dir * t_j, j = 0 .. n-1, with weights of the
    // given kind: 0 interior (all three), 1 edge BC (first weight 0), 2 corner C.
    void Row(const Vector3& base, const Vector3& dir, int32_t n, uint8_t kind) {
        if (n <= 0) return;
        Flush();
        m_samples += n;
        Reserve(n);
        const Cell3 first = ExactCell(base, dir, 0), last = ExactCell(base, dir, n - 1);
        const int32_t f[3] = {first.x, first.y, first.z}, l[3] = {last.x, last.y, last.z};
        bool vary[3];
        for (int c = 0; c < 3; ++c) vary[c] = f[c] != l[c] || f[c] == INT32_MIN;
        FillRow(base, dir, n, f, vary);
        // Walk the runs: bit j of m_bits is set where sample j enters another cell.
        int32_t a = 0;
        const int32_t words = (n + 63) / 64;
        for (int32_t w = 0; w < words; ++w) {
            uint64_t bits = m_bits[static_cast<size_t>(w)];
            if (w == 0) bits &= ~uint64_t{1};
            if (w == words - 1 && (n & 63)) bits &= (uint64_t{1} << (n & 63)) - 1;
            while (bits) {
                const int32_t e = w * 64 + __builtin_ctzll(bits);
                bits &= bits - 1;
                RecordRun(base, dir, a, e, f, vary, kind);
                a = e;
            }
        }
        RecordRun(base, dir, a, n, f, vary, kind);
    }

    // A short row joins the batch of samples waiting to be recorded; the
    // batch is worked out as one stream (a run may go on from one row into
    // the next, as it would sample by sample). Flush before any other row
    // and at the end of the triangle.
    static constexpr int32_t kShortRow = 8;
    static constexpr int32_t kBatch = 64;
    void ShortRow(const Vector3& base, const Vector3& dir, int32_t n, uint8_t kind) {
        if (n <= 0) return;
        if (m_batch + n > kBatch) Flush();
        m_samples += n;
        for (int32_t j = 0; j < n; ++j) {
            const Vector3 p = Point(base, dir, j).ToVector3();
            const size_t k = static_cast<size_t>(m_batch++);
            m_bp[0][k] = p.x;
            m_bp[1][k] = p.y;
            m_bp[2][k] = p.z;
            m_batchKind[k] = kind;
        }
    }
    void Flush() {
        if (m_batch == 0) return;
        Reserve(kBatch);
        FillBatch();
        uint64_t bits = m_bits[0] & ~uint64_t{1};
        if (m_batch < 64) bits &= (uint64_t{1} << m_batch) - 1;
        int32_t a = 0;
        while (bits) {
            const int32_t e = __builtin_ctzll(bits);
            bits &= bits - 1;
            RecordBatchRun(a, e);
            a = e;
        }
        RecordBatchRun(a, m_batch);
        m_batch = 0;
    }

    int64_t Samples() const { return m_samples; }

    // Works out the weights of every cell's nearest sample. corners(i, A, B, C)
    // gives the triangle at index-list position i.
    template <class Corners>
    void Finish(Corners&& corners) {
        Flush();
        auto& entries = m_map.Entries();
        for (size_t i = 0; i < m_hot.size() && i < entries.size(); ++i) {
            const Hot& h = m_hot[i];
            VoxelData& d = entries[i].data;
            d.sampleCount += h.count;
            d.forward |= (h.flags & 1) != 0;
            d.up |= (h.flags & 2) != 0;
            d.back |= (h.flags & 4) != 0;
            d.down |= (h.flags & 8) != 0;
            d.left |= (h.flags & 16) != 0;
            d.right |= (h.flags & 32) != 0;
            if (h.kind > 2) continue;
            if (h.kind == 2) {
                d.ratio = Vector3(0, 0, 1);
                continue;
            }
            Vector3 A, B, C;
            if (!corners(static_cast<int64_t>(d.index), A, B, C)) continue;
            const Vector3& p = m_points[i];
            float w0 = h.kind == 0 ? CrossLen(C - B, p - B) : 0.0f;
            d.ratio = Vector3(w0, CrossLen(A - C, p - C), CrossLen(B - A, p - A));
        }
    }

private:
    // What a run updates in a cell, kept apart from the cell records so
    // that it stays in cache; written into the cells at the end.
    struct Hot {
        float best2;    // squared distance of the nearest sample so far
        int32_t count;  // samples added
        uint8_t flags;  // face flags added: forward, up, back, down, left, right
        uint8_t kind;   // weights of the nearest sample: 0-2 as in Row, 3 final already
    };

    // The sample point of index j, computed as every sample is.
    Lanes Point(const Vector3& base, const Vector3& dir, int32_t j) const {
        return Lanes(base) - Lanes(dir) * Lanes::Splat(m_table[j]);
    }
    Cell3 ExactCell(const Vector3& base, const Vector3& dir, int32_t j) const {
        return detail::CellOf(Point(base, dir, j) - Lanes(m_origin), m_edgeL, m_inverseL).ToCell3();
    }

    void Reserve(int32_t n) {
        const size_t want = static_cast<size_t>(n) + 8;
        if (m_d2.size() >= want) return;
        m_d2.resize(want * 2);
        for (auto& k : m_k) k.resize(want * 2);
        m_bits.resize((want * 2 + 63) / 64 + 1);
    }

    // Per sample of the row: the squared distance to its cell's centre, the
    // cell coordinate on each varying axis, and the bits where the cell changes.
    void FillRow(const Vector3& base, const Vector3& dir, int32_t n, const int32_t* first, const bool* vary) {
        const float* T = m_table.Data();
        float* d2 = m_d2.data();
        int32_t* K[3] = {m_k[0].data(), m_k[1].data(), m_k[2].data()};
        for (int32_t w = 0; w < (n + 63) / 64; ++w) m_bits[static_cast<size_t>(w)] = 0;
#if defined(__SSE2__) && !defined(VW_SCALAR_LANES)
        RowParams p;
        p.T = T;
        p.d2 = d2;
        p.bits = m_bits.data();
        p.n = n;
        p.edge = Splat(m_edge);
        p.inverse = Splat(m_inverse);
        const __m128 half = Splat(0.5f);
        for (int c = 0; c < 3; ++c) {
            p.axis[c].b = Splat(base[c]);
            p.axis[c].d = Splat(dir[c]);
            p.axis[c].o = Splat(m_origin[c]);
            p.axis[c].centre = _mm_mul_ps(p.edge, _mm_add_ps(_mm_cvtepi32_ps(_mm_set1_epi32(first[c])), half));
            p.axis[c].k = K[c];
            p.axis[c].first = first[c];
        }
        switch ((vary[0] ? 1 : 0) | (vary[1] ? 2 : 0) | (vary[2] ? 4 : 0)) {
        case 0: FillRowAs<false, false, false>(p); break;
        case 1: FillRowAs<true, false, false>(p); break;
        case 2: FillRowAs<false, true, false>(p); break;
        case 3: FillRowAs<true, true, false>(p); break;
        case 4: FillRowAs<false, false, true>(p); break;
        case 5: FillRowAs<true, false, true>(p); break;
        case 6: FillRowAs<false, true, true>(p); break;
        default: FillRowAs<true, true, true>(p); break;
        }
#else
        for (int32_t j = 0; j < n; ++j) {
            float off[3];
            bool changed = false;
            for (int c = 0; c < 3; ++c) {
                const float q = (base[c] - dir[c] * T[j]) - m_origin[c];
                int32_t k = first[c];
                if (vary[c]) {
                    k = detail::FloorToInt(q / m_edge);
                    if (j > 0 && k != K[c][j - 1]) changed = true;
                    K[c][j] = k;
                }
                off[c] = q - m_edge * (static_cast<float>(k) + 0.5f);
            }
            d2[j] = off[0] * off[0] + off[1] * off[1] + off[2] * off[2];
            if (changed) m_bits[static_cast<size_t>(j >> 6)] |= uint64_t{1} << (j & 63);
        }
#endif
    }

#if defined(__SSE2__) && !defined(VW_SCALAR_LANES)
    struct AxisParams {
        __m128 b, d, o, centre;  // base, direction, origin, centre of the row's first cell
        int32_t* k;              // cell coordinates out (varying axes)
        int32_t first;
    };
    struct RowParams {
        const float* T;
        float* d2;
        uint64_t* bits;
        int32_t n;
        __m128 edge, inverse;
        AxisParams axis[3];
    };

    // One axis of four samples: the offset from the cell centre; on a
    // varying axis also the cell coordinate and whether it differs from the
    // sample before.
    template <bool Vary>
    static inline __m128 AxisOf(const RowParams& p, AxisParams& a, __m128 t, int32_t j, __m128i& prev,
                                __m128i& same) {
        return AxisFromQ<Vary>(p, a, _mm_sub_ps(_mm_sub_ps(a.b, _mm_mul_ps(a.d, t)), a.o), j, prev, same);
    }
    template <bool Vary>
    static inline __m128 AxisFromQ(const RowParams& p, AxisParams& a, __m128 q, int32_t j, __m128i& prev,
                                   __m128i& same) {
        if constexpr (!Vary) {
            return _mm_sub_ps(q, a.centre);
        } else {
            // floor(q / edge): the reciprocal's floor unless it lies near a
            // whole number or the value is large (as detail::CellOf).
            const __m128 r = _mm_mul_ps(q, p.inverse);
            __m128i k = detail::FloorLanes(r);
            __m128 kf = _mm_cvtepi32_ps(k);
            const __m128 frac = _mm_sub_ps(r, kf);
            const __m128 absR = _mm_andnot_ps(_mm_set1_ps(-0.0f), r);
            const __m128 unsure =
                _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(frac, Splat(0.001f)), _mm_cmpgt_ps(frac, Splat(0.999f))),
                          _mm_cmpnlt_ps(absR, Splat(1024.0f)));
            if (__builtin_expect(_mm_movemask_ps(unsure) != 0, 0)) {
                k = detail::FloorLanes(_mm_div_ps(q, p.edge));
                kf = _mm_cvtepi32_ps(k);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a.k + j), k);
            const __m128i before = _mm_or_si128(_mm_slli_si128(k, 4), _mm_srli_si128(prev, 12));
            same = _mm_and_si128(same, _mm_cmpeq_epi32(k, before));
            prev = k;
            return _mm_sub_ps(q, _mm_mul_ps(p.edge, _mm_add_ps(kf, Splat(0.5f))));
        }
    }

    template <bool VX, bool VY, bool VZ>
    static void FillRowAs(RowParams& p) {
        __m128i prevX = _mm_set1_epi32(p.axis[0].first), prevY = _mm_set1_epi32(p.axis[1].first),
                prevZ = _mm_set1_epi32(p.axis[2].first);
        for (int32_t j = 0; j < p.n; j += 4) {
            const __m128 t = _mm_loadu_ps(p.T + j);
            __m128i same = _mm_set1_epi32(-1);
            const __m128 ox = AxisOf<VX>(p, p.axis[0], t, j, prevX, same);
            const __m128 oy = AxisOf<VY>(p, p.axis[1], t, j, prevY, same);
            const __m128 oz = AxisOf<VZ>(p, p.axis[2], t, j, prevZ, same);
            const __m128 dd = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)), _mm_mul_ps(oz, oz));
            _mm_storeu_ps(p.d2 + j, dd);
            if constexpr (VX || VY || VZ) {
                const uint64_t changed = static_cast<uint64_t>(~_mm_movemask_ps(_mm_castsi128_ps(same)) & 15);
                p.bits[static_cast<size_t>(j >> 6)] |= changed << (j & 63);
            }
        }
    }

    // Cell coordinates, distances and change bits of the batched samples
    // (points given), every axis varying.
    void FillBatch() {
        RowParams p;
        p.d2 = m_d2.data();
        p.bits = m_bits.data();
        p.n = m_batch;
        p.edge = Splat(m_edge);
        p.inverse = Splat(m_inverse);
        __m128i prev[3];
        for (int c = 0; c < 3; ++c) {
            p.axis[c].o = Splat(m_origin[c]);
            p.axis[c].k = m_k[c].data();
            prev[c] = _mm_setzero_si128();
        }
        m_bits[0] = 0;
        for (int32_t j = 0; j < m_batch; j += 4) {
            __m128i same = _mm_set1_epi32(-1);
            __m128 off[3];
            for (int c = 0; c < 3; ++c) {
                const __m128 q = _mm_sub_ps(_mm_loadu_ps(m_bp[c] + j), p.axis[c].o);
                off[c] = AxisFromQ<true>(p, p.axis[c], q, j, prev[c], same);
            }
            const __m128 dd = _mm_add_ps(_mm_add_ps(_mm_mul_ps(off[0], off[0]), _mm_mul_ps(off[1], off[1])),
                                         _mm_mul_ps(off[2], off[2]));
            _mm_storeu_ps(p.d2 + j, dd);
            const uint64_t changed = static_cast<uint64_t>(~_mm_movemask_ps(_mm_castsi128_ps(same)) & 15);
            m_bits[0] |= changed << j;
        }
    }

    // The first index in [j, e) whose value is the range's smallest and is
    // below `below`, or -1. NaN never counts.
    static int32_t FirstNearest(const float* d2, int32_t j, int32_t e, float below) {
        const __m128 inf = Splat(INFINITY);
        const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
        __m128 acc = inf;
        for (int32_t k = j; k < e; k += 4) {
            __m128 x = _mm_loadu_ps(d2 + k);
            if (e - k < 4) {
                const __m128 keep = _mm_castsi128_ps(_mm_cmplt_epi32(lane, _mm_set1_epi32(e - k)));
                x = _mm_or_ps(_mm_and_ps(keep, x), _mm_andnot_ps(keep, inf));
            }
            acc = _mm_min_ps(x, acc);  // a NaN in x keeps acc
        }
        acc = _mm_min_ps(acc, _mm_shuffle_ps(acc, acc, _MM_SHUFFLE(1, 0, 3, 2)));
        acc = _mm_min_ps(acc, _mm_shuffle_ps(acc, acc, _MM_SHUFFLE(2, 3, 0, 1)));
        const float m = _mm_cvtss_f32(acc);
        if (!(m < below)) return -1;
        for (int32_t k = j;; ++k)
            if (d2[k] == m) return k;
    }
#else
    void FillBatch() {
        m_bits[0] = 0;
        for (int32_t j = 0; j < m_batch; ++j) {
            float off[3];
            bool changed = false;
            for (int c = 0; c < 3; ++c) {
                const float q = m_bp[c][j] - m_origin[c];
                const int32_t k = detail::FloorToInt(q / m_edge);
                if (j > 0 && k != m_k[c][static_cast<size_t>(j - 1)]) changed = true;
                m_k[c][static_cast<size_t>(j)] = k;
                off[c] = q - m_edge * (static_cast<float>(k) + 0.5f);
            }
            m_d2[static_cast<size_t>(j)] = off[0] * off[0] + off[1] * off[1] + off[2] * off[2];
            if (changed) m_bits[0] |= uint64_t{1} << j;
        }
    }

    static int32_t FirstNearest(const float* d2, int32_t j, int32_t e, float below) {
        int32_t best = -1;
        for (; j < e; ++j)
            if (d2[j] < below) { below = d2[j]; best = j; }
        return best;
    }
#endif

    // The samples a .. e-1 of the row all lie in one cell.
    void RecordRun(const Vector3& base, const Vector3& dir, int32_t a, int32_t e, const int32_t* first,
                   const bool* vary, uint8_t kind) {
        const Cell3 key{vary[0] ? m_k[0][static_cast<size_t>(a)] : first[0],
                        vary[1] ? m_k[1][static_cast<size_t>(a)] : first[1],
                        vary[2] ? m_k[2][static_cast<size_t>(a)] : first[2]};
        Record(key, a, e, [&](int32_t j) { return Point(base, dir, j); }, [kind](int32_t) { return kind; });
    }

    // The batched samples a .. e-1 all lie in one cell.
    void RecordBatchRun(int32_t a, int32_t e) {
        const size_t i = static_cast<size_t>(a);
        Record(Cell3{m_k[0][i], m_k[1][i], m_k[2][i]}, a, e,
               [this](int32_t j) {
                   const size_t k = static_cast<size_t>(j);
                   return Lanes(Vector3(m_bp[0][k], m_bp[1][k], m_bp[2][k]));
               },
               [this](int32_t j) { return m_batchKind[static_cast<size_t>(j)]; });
    }

    // Records samples a .. e-1 (distances in m_d2) into the cell `key`;
    // pointOf(j) and kindOf(j) give a sample's point and weight kind.
    template <class PointOf, class KindOf>
    VW_ALWAYS_INLINE void Record(const Cell3& key, int32_t a, int32_t e, PointOf&& pointOf, KindOf&& kindOf) {
        bool created = false;
        const int32_t idx = Lookup(key, created);
        Hot& h = m_hot[static_cast<size_t>(idx)];
        h.flags |= m_mask;
        h.count += e - a;

        // The first sample nearer the centre than any before it (strictly);
        // a new cell takes its first sample whatever its distance.
        const float* d2 = m_d2.data();
        int32_t best = -1;
        float best2;
        int32_t j = a;
        if (created) {
            best = a;
            best2 = d2[a];
            ++j;
        } else {
            best2 = h.best2;
        }
        Lanes centre;
        if (idx < m_firstNew) {
            // A cell that was in the map before this run: measure from its own centre.
            centre = Lanes(m_map.At(idx).data.center);
            for (; j < e; ++j) {
                const float x = (pointOf(j) - Lanes(m_origin) - centre).LengthSquared();
                if (x < best2) { best2 = x; best = j; }
            }
        } else {
            if (j < e) {
                const int32_t nearer = FirstNearest(d2, j, e, best2);
                if (nearer >= 0) best = nearer;
            }
            if (best < 0) return;
            centre = Lanes(Centre(key));
        }
        if (best < 0) return;
        const Lanes p = pointOf(best);
        const Lanes off = p - Lanes(m_origin) - centre;
        h.best2 = off.LengthSquared();
        h.kind = kindOf(best);
        m_points[static_cast<size_t>(idx)] = p.ToVector3();
        VoxelData& d = m_map.At(idx).data;
        d.vPoint = off.ToVector3();
        d.index = m_index;
        d.subMesh = m_subMesh;
    }

    Vector3 Centre(const Cell3& key) const {
        return Vector3(m_edge * (static_cast<float>(key.x) + 0.5f), m_edge * (static_cast<float>(key.y) + 0.5f),
                       m_edge * (static_cast<float>(key.z) + 0.5f));
    }

    // The map index of a cell, made (with its centre) when missing.
    VW_ALWAYS_INLINE int32_t Lookup(const Cell3& key, bool& created) {
        const int32_t idx = m_map.FindOrAdd(VoxelInt3(key.x, key.y, key.z), created);
        if (created) {
            m_map.At(idx).data.center = Centre(key);
            if (static_cast<size_t>(idx) >= m_hot.size()) {
                m_hot.resize(static_cast<size_t>(idx) + 1, Hot{0, 0, 0, 3});
                m_points.resize(m_hot.size());
            }
        }
        return idx;
    }

    VoxelMap& m_map;
    const StepTable& m_table;
    Vector3 m_origin;
    float m_edge, m_inverse;
    Lanes m_edgeL, m_inverseL;
    int32_t m_firstNew;
    int32_t m_index = 0, m_subMesh = 0;
    uint8_t m_mask = 0;  // the triangle's face flags, as Hot::flags
    std::vector<Hot> m_hot;          // by map index
    std::vector<Vector3> m_points;   // by map index: the nearest sample's point
    // Row buffers.
    std::vector<float> m_d2;
    std::vector<int32_t> m_k[3];
    std::vector<uint64_t> m_bits;
    // The batch of short rows' samples: points by axis (4 of padding) and weight kinds.
    float m_bp[3][kBatch + 4] = {};
    uint8_t m_batchKind[kBatch] = {};
    int32_t m_batch = 0;
    int64_t m_samples = 0;
};

} // namespace

int64_t AnalyzeMesh(const VoxelizationData& v, const SourceGeometry& g, VoxelMap& map) {
    const float step = v.stepSize;
    if (!(step > 0.0f) || !std::isfinite(step)) return 0;
    const auto nverts = static_cast<int64_t>(g.vertices.size());
    const auto ntris = static_cast<int64_t>(g.triangles.size());
    // The corners of the triangle at index-list position i (scaled when
    // asked); false when an index is not a vertex.
    auto corners = [&](int64_t i, Vector3& A, Vector3& B, Vector3& C) {
        if (i < 0 || i + 2 >= ntris) return false;
        int32_t ia = g.triangles[static_cast<size_t>(i)], ib = g.triangles[static_cast<size_t>(i + 1)],
                ic = g.triangles[static_cast<size_t>(i + 2)];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= nverts || ib >= nverts || ic >= nverts) return false;
        A = g.vertices[static_cast<size_t>(ia)];
        B = g.vertices[static_cast<size_t>(ib)];
        C = g.vertices[static_cast<size_t>(ic)];
        if (g.applyScale) { A *= g.scale; B *= g.scale; C *= g.scale; }
        return true;
    };
    StepTable table(step);
    {
        // Room for about as many cells as the surface covers, so that a big
        // grid does not copy its cells over and over while it grows (never
        // more than the grid holds); and the step sequence for the longest edge.
        double area = 0;
        float longest = 0;
        Vector3 A, B, C;
        for (int64_t i = 0; i + 2 < ntris; i += 3)
            if (corners(i, A, B, C)) {
                area += 0.5 * static_cast<double>(glm::length(glm::cross(B - A, C - A)));
                longest = std::max({longest, glm::length(B - A), glm::length(C - B), glm::length(A - C)});
            }
        if (map.Empty()) {
            // Cells a rounding step outside the grid still go through the brick index.
            const VoxelInt3& n = v.totalUnit;
            map.UseBox(VoxelInt3(-1, -1, -1), VoxelInt3(n.x + 2, n.y + 2, n.z + 2));
            const double edge = v.unitSize.x;
            const double volume = static_cast<double>(v.totalUnit.x) * v.totalUnit.y * v.totalUnit.z;
            const double estimate = std::min({area / (edge * edge) * 1.5 + 64.0, volume, double{1 << 23}});
            if (estimate > 64.0) map.Reserve(static_cast<size_t>(estimate));
        }
        table.Cover(longest);
    }
    Sampler rec(v, map, table);
    auto row = [&rec](const Vector3& base, const Vector3& dir, int32_t n, uint8_t kind) {
        if (n <= Sampler::kShortRow) rec.ShortRow(base, dir, n, kind);
        else rec.Row(base, dir, n, kind);
    };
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
            rec.BeginTriangle(static_cast<int32_t>(i), static_cast<int32_t>(sm), n);

            // Lines parallel to AC, starting on AB and ending on BC:
            // P = (A + dAB * s) - dCA * t, evaluated in that order.
            const int32_t rows = table.CountBelow(lAB);
            const Lanes la(A), ldAB(dAB);
            for (int32_t r = 0; r < rows; ++r) {
                const float s = table[r];
                float L = lCA * (1.0f - s / lAB);
                if (!(L > 0.0f)) continue;
                const Vector3 base = (la + ldAB * Lanes::Splat(s)).ToVector3();
                row(base, dCA, table.CountBelow(L), 0);
            }
            if (lBC > 0.0f) row(B, -dBC, table.CountBelow(lBC), 1);
            rec.ShortRow(C, Vector3(0), 1, 2);
        }
    }
    rec.Finish(corners);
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
