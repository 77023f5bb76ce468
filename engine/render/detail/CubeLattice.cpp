/*
 * Decides whether a mesh is a plain box and turns its world matrix into a group hash and a
 * position in box-size units, from which callers can build CellKeys.
 */
#include "engine/render/detail/CubeLattice.h"

#include <cmath>

namespace Engine::detail {

bool IsBoxMesh(const Mesh& m) {
    const Bounds& b = m.GetBounds();
    if (m.VertexCount() < 8 || b.extents.x <= 0 || b.extents.y <= 0 || b.extents.z <= 0) return false;
    // The tolerance scales with the box, so tiny and huge meshes are judged alike.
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

bool MeasureBox(const Matrix4x4& model, const Bounds& meshBounds, uint64_t& group, glm::dvec3& position) {
    // Orientation and size come from the world matrix's axes; a mirrored box
    // is left out.
    glm::mat3 axes(model);
    Vector3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    if (!(scale.x > 0 && scale.y > 0 && scale.z > 0) || glm::determinant(axes) <= 0) return false;
    Quaternion q = glm::quat_cast(glm::mat3(axes[0] / scale.x, axes[1] / scale.y, axes[2] / scale.z));
    // q and -q are the same rotation; fixing the sign lets equal orientations hash alike.
    if (q.w < 0) q = -q;
    Vector3 size = scale * meshBounds.Size();
    Vector3 local = glm::conjugate(q) * Vector3(model * Vector4(meshBounds.center, 1.0f));
    uint64_t h = 0x84222325CBF29CE4ull;
    // Rounding before hashing absorbs small float differences between boxes of one kind.
    for (int i = 0; i < 4; ++i) h = Mix(h, std::llround(q[i] * 1e3f));
    for (int i = 0; i < 3; ++i) h = Mix(h, std::llround(size[i] * 1e4f));
    for (int i = 0; i < 3; ++i) {
        // For size 2, centres at 3 and 5 become 1.5 and 2.5: a whole step apart, so neighbours.
        position[i] = static_cast<double>(local[i]) / size[i];
        // Written as a negation so that NaN is rejected too.
        if (!(std::fabs(position[i]) < 1e9)) return false;
    }
    // Setting the low bit keeps the hash from being 0, which CellMap uses for empty slots.
    group = h | 1;
    return true;
}

uint64_t LatticeOf(uint64_t group, int origin) { return Mix(group, origin) | 1; }

} // namespace Engine::detail
