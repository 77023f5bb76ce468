/*
 * Turns changes to a collider into rebuild requests and answers questions about its shape. Setters
 * and lifecycle callbacks don't touch the simulation themselves; they mark the object dirty in
 * World. Bounds and ClosestPoint use the body World holds for the collider and fall back to the
 * transform when there is none.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/World.h"

namespace Engine {

bool Collider::TakesPart() const {
    return m_enabled && Alive() && GetGameObject() && GetGameObject()->ActiveInHierarchy() &&
           !GetGameObject()->IsTemplate();
}

void Collider::ShapeChanged() {
    // m_enabled is left out of this test: SetEnabled(false) has already cleared it, and the object
    // must still be marked dirty.
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy() || GetGameObject()->IsTemplate()) return;
    if (!Awakened()) return;  // still being built; OnEnable will register it
    detail::World::Get().MarkDirty(GetGameObject());
}

void Collider::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& c) {
    if (m_center == c) return;
    m_center = c;
    ShapeChanged();
}

void Collider::OnEnable() { detail::World::Get().MarkDirty(GetGameObject()); }

// Uses Find(), which may give null, because there is nothing to mark when no world exists.
void Collider::OnDisable() {
    if (auto* w = detail::World::Find()) w->MarkDirty(GetGameObject());
}

void Collider::OnDestroy() {
    // The object may live on without this collider.
    if (auto* w = detail::World::Find()) w->MarkDirty(GetGameObject());
}

void Collider::OnTransformParentChanged() {
    if (auto* w = detail::World::Find()) w->MarkDirty(GetGameObject());
}

Rigidbody* Collider::AttachedRigidbody() const { return GetGameObject() ? GetGameObject()->GetComponent<Rigidbody>() : nullptr; }

Aabb Collider::Bounds() const {
    if (auto* w = detail::World::Find())
        if (detail::Body* b = w->BodyOf(*this)) {
            // ShapeOf takes the collider's index in the body, so the list is searched for it; if
            // it isn't there, the transform's shape is used.
            for (size_t i = 0; i < b->colliders.size(); ++i)
                if (b->colliders[i] == this) return detail::BoundsOf(detail::ShapeOf(*b, i));
        }
    return detail::BoundsOf(detail::ShapeFromTransform(*this));
}

Vector3 Collider::ClosestPoint(const Vector3& p) const {
    if (auto* w = detail::World::Find())
        if (detail::Body* b = w->BodyOf(*this)) {
            for (size_t i = 0; i < b->colliders.size(); ++i)
                if (b->colliders[i] == this) return detail::ClosestPoint(detail::ShapeOf(*b, i), p);
        }
    return detail::ClosestPoint(detail::ShapeFromTransform(*this), p);
}

} // namespace Engine
