#pragma once
// Exact overlap and nearest-point tests on collider shapes in world space.
// The broadphase gives candidates by box; these decide.
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace Engine::detail {

struct Body;

struct WorldShape {
    Collider::Shape type = Collider::Shape::Box;
    Vector3 center{0, 0, 0};
    Quaternion rot{1, 0, 0, 0};
    Vector3 half{0, 0, 0};  // box
    float radius = 0;       // sphere
};

// Collider i of the body, where the body is now.
WorldShape ShapeOf(const Body& b, size_t i);
// A collider from its transform (when it has no body).
WorldShape ShapeFromTransform(const Collider& c);

Vector3 ClosestPoint(const WorldShape& s, const Vector3& p);
bool OverlapsSphere(const WorldShape& s, const Vector3& c, float r);
bool Overlaps(const WorldShape& a, const WorldShape& b);
Aabb BoundsOf(const WorldShape& s);

} // namespace Engine::detail
