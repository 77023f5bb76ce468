#pragma once
// Collider: the shape an object has for physics. A collider on an object
// with a Rigidbody moves with that body; a collider without one is static
// scenery that follows its transform. The collider's layer is its object's
// layer, and the layer collision matrix (Physics.h) decides what it touches.
//
// A collider takes part in physics while it is enabled and its object is
// active in the hierarchy; otherwise it is in no contact, trigger or query.
// Triggers (IsTrigger) push nothing: they report, in the fixed step, each
// collider that begins to overlap them through OnTriggerEnter on the
// behaviours of both objects. A moving trigger is swept along its path every
// step, so it cannot pass through a thin collider unseen, and colliders are
// reported in the order it reaches them.
//
// Sizes and centres are in the object's local space; the object's world
// scale (of the whole hierarchy) scales the shape.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Rigidbody;

// An axis-aligned box in world space.
struct Aabb {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

class Collider : public Component {
public:
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    const Vector3& Center() const { return m_center; }
    void SetCenter(const Vector3& c);

    // The rigid body this collider moves with (on the same object), or null.
    Rigidbody* AttachedRigidbody() const;
    // World box around the shape where physics has it now (the transform's
    // pose while the collider takes no part).
    Aabb Bounds() const;
    // The point of the shape nearest to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;
    // Enabled and on an object active in the hierarchy.
    bool TakesPart() const;

    enum class Shape { Box, Sphere };
    virtual Shape GetShape() const = 0;

    template <class V> void Reflect(V& v) {
        v("m_Enabled", m_enabled);
        v("m_isTrigger", m_isTrigger);
        v("m_center", m_center);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;
    // The shape changed: physics rebuilds it before its next use.
    void ShapeChanged();

    bool m_enabled = true;
    bool m_isTrigger = false;
    Vector3 m_center{0, 0, 0};
};

} // namespace Engine
