#pragma once
// A box collider: Size is the full edge lengths in local space, centred on Center.
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
    VW_COMPONENT(BoxCollider)
public:
    const Vector3& Size() const { return m_size; }
    // Negative edges count as their absolute value.
    void SetSize(const Vector3& size);
    Shape GetShape() const override { return Shape::Box; }

    template <class V> void Reflect(V& v) {
        Collider::Reflect(v);
        v("m_size", m_size);
    }

private:
    Vector3 m_size{1, 1, 1};
};

} // namespace Engine
