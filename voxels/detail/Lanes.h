#pragma once
// Lanes: a 3-component float vector held in one SIMD register where the
// target has one (SSE2 on x86-64), plain floats elsewhere. Every operation
// is the same IEEE single-precision operation per component as the scalar
// code it replaces, in the same order, so results are bit-identical on
// every target; only the number of instructions changes. Define
// VW_SCALAR_LANES to build the plain version on x86 too.
#include "engine/core/Math.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__) && !defined(VW_SCALAR_LANES)
#include <emmintrin.h>
#endif

namespace MVoxels::detail {

struct Cell3 {
    int32_t x, y, z;
    bool operator==(const Cell3&) const = default;
};

#if defined(__SSE2__) && !defined(VW_SCALAR_LANES)

struct Lanes {
    __m128 v;
    Lanes() : v(_mm_setzero_ps()) {}
    explicit Lanes(__m128 x) : v(x) {}
    explicit Lanes(const Engine::Vector3& a) : v(_mm_setr_ps(a.x, a.y, a.z, 0.0f)) {}
    static Lanes Splat(float f) { return Lanes(_mm_set1_ps(f)); }
    Lanes operator+(Lanes o) const { return Lanes(_mm_add_ps(v, o.v)); }
    Lanes operator-(Lanes o) const { return Lanes(_mm_sub_ps(v, o.v)); }
    Lanes operator*(Lanes o) const { return Lanes(_mm_mul_ps(v, o.v)); }
    // (x*x + y*y) + z*z
    float LengthSquared() const {
        __m128 m = _mm_mul_ps(v, v);
        __m128 s = _mm_add_ss(m, _mm_shuffle_ps(m, m, 1));
        return _mm_cvtss_f32(_mm_add_ss(s, _mm_shuffle_ps(m, m, 2)));
    }
    Engine::Vector3 ToVector3() const {
        alignas(16) float f[4];
        _mm_store_ps(f, v);
        return {f[0], f[1], f[2]};
    }
};

inline __m128i FloorLanes(__m128 r) {
    __m128i i = _mm_cvttps_epi32(r);
    // Truncation rounds negative values up: step those that were not whole down.
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(r, _mm_cvtepi32_ps(i))));
}

// A cell coordinate kept in a register, so that the common test (is this
// sample in the same cell as the last one?) needs no trip through memory.
struct CellKey {
    __m128i v;
    bool operator==(const CellKey& o) const {
        return (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, o.v))) & 7) == 7;
    }
    Cell3 ToCell3() const {
        alignas(16) int32_t out[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(out), v);
        return {out[0], out[1], out[2]};
    }
};

// floor(q / edge) per component. A multiply by the reciprocal is within a
// few units in the last place of the true quotient, so its floor is the
// quotient's floor unless it lies within 0.001 of a whole number (checked
// for quotients below 1024, where that error is far smaller); only those
// rare samples pay for the true division. Out-of-range input and NaN give
// INT32_MIN, never undefined behaviour.
inline CellKey CellOf(Lanes q, Lanes edge, Lanes inverse) {
    __m128 r = _mm_mul_ps(q.v, inverse.v);
    __m128i i = FloorLanes(r);
    __m128 frac = _mm_sub_ps(r, _mm_cvtepi32_ps(i));
    __m128 absR = _mm_andnot_ps(_mm_set1_ps(-0.0f), r);
    __m128 unsure = _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(frac, _mm_set1_ps(0.001f)),
                                        _mm_cmpgt_ps(frac, _mm_set1_ps(0.999f))),
                              _mm_cmpnlt_ps(absR, _mm_set1_ps(1024.0f)));
    if (_mm_movemask_ps(unsure) & 7) i = FloorLanes(_mm_div_ps(q.v, edge.v));
    return {i};
}

#else

struct Lanes {
    float x = 0, y = 0, z = 0;
    Lanes() = default;
    Lanes(float a, float b, float c) : x(a), y(b), z(c) {}
    explicit Lanes(const Engine::Vector3& a) : x(a.x), y(a.y), z(a.z) {}
    static Lanes Splat(float f) { return {f, f, f}; }
    Lanes operator+(Lanes o) const { return {x + o.x, y + o.y, z + o.z}; }
    Lanes operator-(Lanes o) const { return {x - o.x, y - o.y, z - o.z}; }
    Lanes operator*(Lanes o) const { return {x * o.x, y * o.y, z * o.z}; }
    float LengthSquared() const { return x * x + y * y + z * z; }
    Engine::Vector3 ToVector3() const { return {x, y, z}; }
};

inline int32_t FloorToInt(float v) {
    if (!(v > -2147483520.0f) || v >= 2147483520.0f) return INT32_MIN;
    return static_cast<int32_t>(std::floor(v));
}

struct CellKey {
    Cell3 c;
    bool operator==(const CellKey& o) const { return c == o.c; }
    Cell3 ToCell3() const { return c; }
};

inline CellKey CellOf(Lanes q, Lanes edge, Lanes) {
    return {{FloorToInt(q.x / edge.x), FloorToInt(q.y / edge.y), FloorToInt(q.z / edge.z)}};
}

#endif

} // namespace MVoxels::detail
