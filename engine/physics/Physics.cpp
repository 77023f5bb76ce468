/*
 * Puts a free-function front on World: gravity, queries and the layer matrix pass through to it
 * and no state is kept here, while registration adds the three physics components to
 * ComponentRegistry.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Serialize.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/World.h"

namespace Engine {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
}

namespace Physics {

Vector3 Gravity() { return detail::World::Get().Gravity(); }
void SetGravity(const Vector3& g) { detail::World::Get().SetGravity(g); }

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask) {
    return detail::World::Get().OverlapSphere(center, radius, layerMask);
}

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
    detail::RaycastHitData d;
    // On a miss, hit is left as it was, so the caller must check the result before reading it.
    if (!detail::World::Get().Raycast(origin, direction, maxDistance, layerMask, d)) return false;
    hit.collider = d.collider;
    hit.point = d.point;
    hit.normal = d.normal;
    hit.distance = d.distance;
    return true;
}

void IgnoreLayerCollision(int a, int b, bool ignore) { detail::World::Get().IgnoreLayerCollision(a, b, ignore); }
// LayersTouch is the opposite of ignoring, hence the negation: an ignored pair gives false there
// and true here.
bool GetIgnoreLayerCollision(int a, int b) { return !detail::World::Get().LayersTouch(a, b); }

} // namespace Physics
} // namespace Engine
