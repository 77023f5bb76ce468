/*
 * Turns colliders into world-space boxes or spheres and answers nearest-point, overlap and bounds
 * queries on them. Make builds each WorldShape from a pose taken either from a body or from the
 * collider's transform. Sphere overlaps are decided by the nearest point, box pairs by separating
 * axes.
 */
#include "engine/physics/detail/Geometry.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/World.h"

#include <cmath>

namespace Engine::detail {

namespace {
WorldShape Make(const Collider& c, const Vector3& objPos, const Quaternion& objRot, const Vector3& scale) {
    WorldShape s;
    s.type = c.GetShape();
    // Scaled before it is rotated: a centre of (1, 0, 0) under scale 2 lies two units along the
    // object's turned x axis.
    s.center = objPos + objRot * (scale * c.Center());
    s.rot = objRot;
    Vector3 as = glm::abs(scale);
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) s.half = glm::abs(box->Size()) * as * 0.5f;
    if (auto* sph = dynamic_cast<const SphereCollider*>(&c))
        s.radius = std::abs(sph->Radius()) * std::max({as.x, as.y, as.z});
    return s;
}

Vector3 ToLocal(const WorldShape& s, const Vector3& p) { return glm::inverse(s.rot) * (p - s.center); }
} // namespace

WorldShape ShapeOf(const Body& b, size_t i) {
    Pose obj = b.ObjectPose();
    return Make(*b.colliders[i], obj.pos, obj.rot, b.scale);
}

WorldShape ShapeFromTransform(const Collider& c) {
    Pose p = WorldPoseOf(c.GetTransform());
    return Make(c, p.pos, p.rot, p.scale);
}

Vector3 ClosestPoint(const WorldShape& s, const Vector3& p) {
    if (s.type == Collider::Shape::Sphere) {
        Vector3 d = p - s.center;
        float len = glm::length(d);
        if (len <= s.radius) return p;
        // len exceeds a radius that Make keeps non-negative, so it is not zero here. With radius 1
        // and p 4 away, d shrinks by 0.25.
        return s.center + d * (s.radius / len);
    }
    // Clamping in the box's own axes leaves an inside point where it is.
    Vector3 l = glm::clamp(ToLocal(s, p), -s.half, s.half);
    return s.center + s.rot * l;
}

bool OverlapsSphere(const WorldShape& s, const Vector3& c, float r) {
    Vector3 q = ClosestPoint(s, c);
    Vector3 d = q - c;
    return glm::dot(d, d) <= r * r;
}

namespace {
// Separating-axis test of two oriented boxes.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    glm::mat3 ra = glm::mat3_cast(a.rot), rb = glm::mat3_cast(b.rot);
    Vector3 t = b.center - a.center;
    Vector3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = ra[i];
    for (int i = 0; i < 3; ++i) axes[n++] = rb[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vector3 c = glm::cross(ra[i], rb[j]);
            // Near-parallel edges give a cross product too short to normalise; the face axes cover
            // that case.
            if (glm::dot(c, c) > 1e-10f) axes[n++] = glm::normalize(c);
        }
    for (int k = 0; k < n; ++k) {
        const Vector3& L = axes[k];
        float pa = 0, pb = 0;
        for (int i = 0; i < 3; ++i) {
            pa += a.half[i] * std::abs(glm::dot(ra[i], L));
            pb += b.half[i] * std::abs(glm::dot(rb[i], L));
        }
        // One axis with a gap proves the boxes apart. Equality is no gap, so touching boxes
        // overlap.
        if (std::abs(glm::dot(t, L)) > pa + pb) return false;
    }
    return true;
}
} // namespace

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.type == Collider::Shape::Sphere) return OverlapsSphere(b, a.center, a.radius);
    if (b.type == Collider::Shape::Sphere) return OverlapsSphere(a, b.center, b.radius);
    return BoxBox(a, b);
}

Aabb BoundsOf(const WorldShape& s) {
    if (s.type == Collider::Shape::Sphere) return {s.center - Vector3(s.radius), s.center + Vector3(s.radius)};
    glm::mat3 r = glm::mat3_cast(s.rot);
    Vector3 e(0);
    // Half sizes of 1 turned 45 degrees about z reach about 1.41 in x and y, and 1 in z.
    for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * s.half[i];
    return {s.center - e, s.center + e};
}

} // namespace Engine::detail
