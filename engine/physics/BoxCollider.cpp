/*
 * Stores the box's size and reports a shape change only when the size differs.
 */
#include "engine/physics/BoxCollider.h"

namespace Engine {

void BoxCollider::SetSize(const Vector3& size) {
    Vector3 s = glm::abs(size);
    if (s == m_size) return;
    m_size = s;
    ShapeChanged();
}

} // namespace Engine
