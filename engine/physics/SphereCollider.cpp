/*
 * The sign of a radius is dropped, and only a changed value calls ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    radius = std::abs(radius);
    if (radius == m_radius) return;
    m_radius = radius;
    ShapeChanged();
}

} // namespace Engine
