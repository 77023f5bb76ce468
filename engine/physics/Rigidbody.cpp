/*
 * Keeps a body's settings in fields and applies them to the Bullet body that World holds for it.
 * The mass, drag and gravity setters store their value first; if a rebuild is waiting they stop
 * there, otherwise they change the live body too. Motion calls go through DynamicBody, which
 * brings a parked body back into the simulation, and pushes go through Driven, which also releases
 * a held one. Reads use AnyBody and fall back to the stored velocity or the transform while there
 * is no body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/World.h"

#include <algorithm>

namespace Engine {

using detail::Body;
using detail::FromBt;
using detail::ToBt;

namespace {
// The simulated dynamic body, or null (kinematic, inactive, no world).
Body* DynamicBody(const Rigidbody& rb) {
    auto* w = detail::World::Find();
    if (!w) return nullptr;
    Body* b = w->BodyOf(rb);
    if (!b || b->kind != Body::Kind::Dynamic) return nullptr;
    w->Unpark(*b);  // a change: back into the simulation
    return b;
}
btRigidBody* Dynamic(const Rigidbody& rb) {
    Body* b = DynamicBody(rb);
    return b ? b->rigid : nullptr;
}
// A push of any kind sets a held weightless body moving.
btRigidBody* Driven(const Rigidbody& rb) {
    Body* b = DynamicBody(rb);
    if (!b) return nullptr;
    if (b->held) detail::World::Get().SetHeld(*b, false);
    return b->rigid;
}
// Asks for a hold only when both velocities are exactly zero; any remaining speed or spin asks for
// release.
void HoldIfAtRest(Body& b) {
    detail::World::Get().SetHeld(b, b.rigid->getLinearVelocity().isZero() && b.rigid->getAngularVelocity().isZero());
}
Body* AnyBody(const Rigidbody& rb) {
    auto* w = detail::World::Find();
    return w ? w->BodyOf(rb) : nullptr;
}
// The body is about to be made again from the settings: a setter only stores
// its value (so a voxel being fitted gets one body, not one per call).
bool Waits(Rigidbody& rb) {
    auto* w = detail::World::Find();
    return w && w->SettingsWaitForRebuild(rb);
}
} // namespace

bool Rigidbody::TakesPart() const {
    return Alive() && GetGameObject() && GetGameObject()->ActiveInHierarchy() && !GetGameObject()->IsTemplate();
}

void Rigidbody::OnEnable() { detail::World::Get().MarkDirty(GetGameObject()); }
void Rigidbody::OnDisable() {
    if (auto* w = detail::World::Find()) w->MarkDirty(GetGameObject());
    m_storedVelocity = m_storedAngularVelocity = Vector3(0);
}
void Rigidbody::OnDestroy() {
    if (auto* w = detail::World::Find()) w->MarkDirty(GetGameObject());
}
void Rigidbody::OnTransformParentChanged() {
    if (auto* w = detail::World::Find()) w->MarkDirty(GetGameObject());
}

// ------------------------------------------------------------------ settings

void Rigidbody::SetMass(float mass) {
    // Keeps the mass above zero, because Bullet treats a zero mass as static.
    m_mass = std::max(mass, 1e-7f);
    if (Waits(*this)) return;
    if (btRigidBody* r = Dynamic(*this)) {
        btVector3 inertia(0, 0, 0);
        // A body without contacts keeps zero inertia, which Bullet turns into zero inverse
        // inertia, so torque can't spin it.
        if (!static_cast<Body*>(r->getUserPointer())->noContact) r->getCollisionShape()->calculateLocalInertia(m_mass, inertia);
        r->setMassProps(m_mass, inertia);
        r->updateInertiaTensor();
        // Bullet keeps gravity as a force (mass times acceleration), so it is set again for the
        // new mass.
        if (m_useGravity) r->setGravity(ToBt(detail::World::Get().Gravity()));
    }
}

void Rigidbody::SetDrag(float drag) {
    m_drag = std::max(drag, 0.0f);
    if (Waits(*this)) return;
    if (Body* b = AnyBody(*this); b && b->rigid)
        b->rigid->setDamping(detail::World::Get().LinearDamping(m_drag), detail::World::Get().LinearDamping(m_angularDrag));
}

void Rigidbody::SetAngularDrag(float drag) {
    m_angularDrag = std::max(drag, 0.0f);
    // Bullet sets both dampings in one call, so this goes through SetDrag, which reads the new
    // m_angularDrag.
    SetDrag(m_drag);
}

void Rigidbody::SetUseGravity(bool on) {
    if (m_useGravity == on) return;
    m_useGravity = on;
    if (Waits(*this)) return;
    Body* b = AnyBody(*this);
    if (!b || !b->rigid) return;
    auto& w = detail::World::Get();
    // Read before the lines below change them: RefilterPairs is given the old weightless and held
    // values, and wasParked decides whether it runs.
    const bool wasWeightless = b->weightless, wasHeld = b->held, wasParked = b->parked;
    b->weightless = !on;
    if (b->kind == Body::Kind::Dynamic)
        w.SetHeld(*b, b->rigid->getLinearVelocity().isZero() && b->rigid->getAngularVelocity().isZero(), false);
    b->rigid->setGravity(on ? ToBt(w.Gravity()) : btVector3(0, 0, 0));
    // The pair filter reads both flags: the body's pairs follow them at once.
    // A parked body gets them made as it enters the simulation.
    w.Unpark(*b);
    if (!wasParked) w.RefilterPairs(*b, wasWeightless, wasHeld);
    // Bullet doesn't apply gravity to a sleeping body, so without this it would hang in the air
    // after its gravity comes back.
    if (on) b->rigid->activate(true);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (m_isKinematic == on) return;
    m_isKinematic = on;
    if (TakesPart() && Awakened()) detail::World::Get().MarkDirty(GetGameObject());
}

// ------------------------------------------------------------------- motion

Vector3 Rigidbody::Velocity() const {
    if (Body* b = AnyBody(*this); b && b->rigid) return FromBt(b->rigid->getLinearVelocity());
    return m_storedVelocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (Waits(*this)) {
        m_storedVelocity = v;
        return;
    }
    Body* b = DynamicBody(*this);  // first: a pending rebuild carries the old velocity over
    m_storedVelocity = v;
    if (!b) return;
    b->rigid->setLinearVelocity(ToBt(v));
    HoldIfAtRest(*b);
    // Bullet doesn't move a sleeping body, so a non-zero velocity has to wake it; a zero one
    // leaves it asleep.
    if (v != Vector3(0)) b->rigid->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    if (Body* b = AnyBody(*this); b && b->rigid) return FromBt(b->rigid->getAngularVelocity());
    return m_storedAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (Waits(*this)) {
        m_storedAngularVelocity = w;
        return;
    }
    Body* b = DynamicBody(*this);
    m_storedAngularVelocity = w;
    if (!b) return;
    b->rigid->setAngularVelocity(ToBt(w));
    HoldIfAtRest(*b);
    if (w != Vector3(0)) b->rigid->activate(true);
}

Vector3 Rigidbody::Position() const {
    if (Body* b = AnyBody(*this)) return b->ObjectPose().pos;
    return GetTransform()->Position();
}

Quaternion Rigidbody::Rotation() const {
    if (Body* b = AnyBody(*this)) return b->ObjectPose().rot;
    return GetTransform()->Rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
    GetTransform()->SetPosition(p);
    if (auto* w = detail::World::Find()) w->PlaceFromTransform(GetGameObject());
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    // Bullet keeps a body's world transform at its centre of mass, which can differ from the
    // object's position; without a body the position stands in for it.
    if (Body* b = AnyBody(*this)) return FromBt(b->object->getWorldTransform().getOrigin());
    return GetTransform()->Position();
}

bool Rigidbody::IsSleeping() const {
    Body* b = AnyBody(*this);
    return b && b->rigid && b->kind == Body::Kind::Dynamic && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (Body* b = DynamicBody(*this)) {
        // Both velocities go to zero first, so HoldIfAtRest below finds the body at rest and no
        // old motion resumes when it wakes.
        b->rigid->setLinearVelocity(btVector3(0, 0, 0));
        b->rigid->setAngularVelocity(btVector3(0, 0, 0));
        b->rigid->setActivationState(ISLAND_SLEEPING);
        HoldIfAtRest(*b);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* r = Dynamic(*this)) r->activate(true);
}

// ------------------------------------------------------------------- forces

namespace {
// Finds the torque that gives the angular acceleration a: Bullet hands out the inverse tensor, so
// it is inverted back. A nearly singular one, such as the zero tensor of a body without inertia,
// gives no torque.
btVector3 InertiaTimes(btRigidBody& r, const btVector3& a) {
    btMatrix3x3 inv = r.getInvInertiaTensorWorld();
    if (std::abs(inv.determinant()) < 1e-20f) return btVector3(0, 0, 0);
    return inv.inverse() * a;
}
} // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* r = Driven(*this);
    if (!r) return;
    btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: r->applyCentralForce(f); break;
    // Bullet divides a force by the mass, so multiplying by m_mass first cancels that: an
    // acceleration of 3 on mass 2 applies 6, and 6 / 2 is 3 again.
    case ForceMode::Acceleration: r->applyCentralForce(f * m_mass); break;
    case ForceMode::Impulse: r->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: r->setLinearVelocity(r->getLinearVelocity() + f); break;
    }
    r->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    btRigidBody* r = Driven(*this);
    if (!r) return;
    btVector3 f = ToBt(force);
    // Bullet wants the lever arm from the centre of mass, not a world point; a zero arm gives no
    // spin.
    btVector3 rel = ToBt(position) - r->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: r->applyForce(f, rel); break;
    case ForceMode::Acceleration: r->applyForce(f * m_mass, rel); break;
    case ForceMode::Impulse: r->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: r->applyImpulse(f * m_mass, rel); break;
    }
    r->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* r = Driven(*this);
    if (!r) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: r->applyTorque(t); break;
    case ForceMode::Acceleration: r->applyTorque(InertiaTimes(*r, t)); break;
    case ForceMode::Impulse: r->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: r->setAngularVelocity(r->getAngularVelocity() + t); break;
    }
    r->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

// Pushes the body at its collider point nearest to the centre, fading linearly to nothing at
// radius. With radius 10, a point 4 away gets 1 - 4 / 10 = 0.6 of the force; a radius of zero or
// less means full force at any distance. The upwards modifier lowers only the point the push comes
// from, not the distance used for fading.
void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Body* b = AnyBody(*this);
    if (!b || b->kind != Body::Kind::Dynamic) return;
    Vector3 com = FromBt(b->object->getWorldTransform().getOrigin());
    Vector3 q = com;
    // -1 means no collider looked at yet; a body without colliders keeps q at the centre of mass.
    float best = -1;
    for (size_t i = 0; i < b->colliders.size(); ++i) {
        Vector3 p = detail::ClosestPoint(detail::ShapeOf(*b, i), center);
        float d = glm::length(p - center);
        if (best < 0 || d < best) { best = d; q = p; }
    }
    float dist = glm::length(q - center);
    float scale = 1.0f;
    if (radius > 0) {
        if (dist >= radius) return;
        scale = 1.0f - dist / radius;
    }
    Vector3 origin = center - Vector3(0, upwardsModifier, 0);
    Vector3 dir = q - origin;
    // When the centre lies inside a collider, ClosestPoint returns the centre itself and, with no
    // upwards modifier, the direction is zero. The push then goes towards the centre of mass, or
    // straight up if that coincides too.
    if (glm::dot(dir, dir) < 1e-12f) dir = com - origin;
    dir = glm::dot(dir, dir) < 1e-12f ? Vector3(0, 1, 0) : glm::normalize(dir);
    AddForceAtPosition(dir * (force * scale), q, mode);
}

} // namespace Engine
