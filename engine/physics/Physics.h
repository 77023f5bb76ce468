#pragma once
// Physics: world-wide settings and queries of the current Runtime's physics.
//
// The simulation runs in the frame's fixed steps (Time::FixedDeltaTime, 0.02 s
// by default): forces, the step, transforms of dynamic bodies written back,
// then trigger callbacks. A frame runs at most RuntimeConfig::maxFixedStepsPerFrame
// steps, so a slow step does not snowball.
//
// Query results are colliders that take part in physics now, in a stable
// order (the order in which the colliders were created); triggers are
// included. Pointers are valid until something is destroyed or deactivated.
#include "engine/core/Math.h"

#include <vector>

namespace Engine {

class Collider;

// Registers Rigidbody, BoxCollider and SphereCollider for prefabs and
// Instantiate. Idempotent.
void RegisterPhysicsComponents();

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
};

namespace Physics {
inline constexpr int AllLayers = -1;

Vector3 Gravity();
void SetGravity(const Vector3& g);

// Colliders overlapping the sphere, on the layers of layerMask (bit i = layer i).
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers);

// The nearest collider hit by the ray within maxDistance (direction need not
// be unit length). Triggers are hit too.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = 1e30f,
             int layerMask = AllLayers);

// The layer collision matrix, a project setting held by the current Runtime:
// colliders on layers a and b touch (collide or trigger) unless the pair is
// ignored. Every pair touches by default. Changing it applies at once.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
} // namespace Physics

} // namespace Engine
