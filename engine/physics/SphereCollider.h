#pragma once
// A sphere collider of Radius around Center (local space). Under a non-uniform
// world scale the largest axis scales the radius.
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
    VW_COMPONENT(SphereCollider)
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    Shape GetShape() const override { return Shape::Sphere; }

    template <class V> void Reflect(V& v) {
        Collider::Reflect(v);
        v("m_radius", m_radius);
    }

private:
    float m_radius = 0.5f;
};

} // namespace Engine
