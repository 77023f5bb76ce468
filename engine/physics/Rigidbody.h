#pragma once
// Rigidbody: puts its object under the physics simulation. The body's shape
// is made of the enabled colliders on the same object (one collider: the body
// turns about that collider's centre; several: about the object's origin).
// A body without colliders still moves but touches nothing. Colliders on
// child objects are not part of it: without a Rigidbody of their own they are
// scenery that follows their transform.
//
// Dynamic bodies are moved by physics: after every fixed step their
// transform is written. Moving the transform of a dynamic body (or of its
// parent) teleports the body before the next step, keeping its velocity.
// Kinematic bodies follow their transform, push dynamic bodies and are not
// pushed; forces do nothing to them.
//
// Weightless bodies: two bodies that both have gravity switched off never
// collide with each other; each still collides with everything else its layer
// allows. So a resting model of weightless cubes is a set of independent
// bodies that sleep, and a hit wakes only the cubes it pushes. Switching
// gravity updates the body's contacts at once.
// A weightless body at rest holds its place: contacts neither move nor wake
// it, so loose cubes land on a resting model as on solid ground instead of
// sinking into it (its cubes cannot push each other). A force, an impulse or a
// non-zero velocity sets it moving, and then it bounces like any body; it
// holds again once it is at rest (asleep, or both velocities set to zero).
//
// While the object is inactive the body takes no part in physics; it keeps
// its settings (mass, drag, flags) and starts at rest when it comes back.
// Calls are for the main thread, at any time in the frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"

namespace Engine {

class Rigidbody : public Component {
    VW_COMPONENT(Rigidbody)
public:
    float Mass() const { return m_mass; }
    // Values below 1e-7 are raised to it.
    void SetMass(float mass);
    // Linear drag: each fixed step divides the velocity by (1 + drag × fixed delta).
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return m_useGravity; }
    // Switching gravity on wakes the body.
    void SetUseGravity(bool on);
    bool IsKinematic() const { return m_isKinematic; }
    // A body switched back to dynamic starts where its transform is, with the
    // velocity last set (zero it first to leave the body at rest).
    void SetIsKinematic(bool on);

    // World velocities (angular in radians per second). Setting a non-zero
    // velocity wakes the body.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // World pose of the object as physics has it.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports the body and its transform.
    void SetPosition(const Vector3& p);
    // The centre of mass in world space.
    Vector3 WorldCenterOfMass() const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Forces. Force and Acceleration act over the next fixed step; Impulse
    // and VelocityChange change the velocity at once (ForceMode.h). All do
    // nothing to a kinematic body or one that takes no part, and wake the body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // In the body's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A force at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // An explosion push, as our engine defines it:
    //  - q is the point of the body's colliders nearest to `center` (the centre
    //    of mass for a body without colliders);
    //  - with radius > 0 the strength falls off linearly with the distance
    //    |q − center|, from `force` at 0 to nothing at `radius` and beyond;
    //    a radius of 0 means no fall-off;
    //  - the push points from the origin o = center − (0, upwardsModifier, 0)
    //    toward q (toward the centre of mass when q and o coincide; straight
    //    up when that is o too), so a positive modifier lifts what it pushes;
    //  - it is applied at q with `mode`, so a body off the line of the push spins.
    void AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Takes part in physics now (object active in the hierarchy).
    bool TakesPart() const;

    template <class V> void Reflect(V& v) {
        v("m_mass", m_mass);
        v("m_drag", m_drag);
        v("m_angularDrag", m_angularDrag);
        v("m_useGravity", m_useGravity);
        v("m_isKinematic", m_isKinematic);
    }

    // Engine internals: velocity kept while no simulated body exists.
    Vector3 m_storedVelocity{0, 0, 0};
    Vector3 m_storedAngularVelocity{0, 0, 0};

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

private:
    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
};

} // namespace Engine
