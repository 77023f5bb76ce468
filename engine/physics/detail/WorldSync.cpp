// The fixed step: transforms into bodies, the Bullet step, bodies back into
// transforms, then triggers.
#include "engine/physics/detail/World.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace Engine::detail {

namespace {
Pose Compose(const Pose& parent, const Vector3& lp, const Quaternion& lr, const Vector3& ls) {
    return Pose{parent.pos + parent.rot * (parent.scale * lp), glm::normalize(parent.rot * lr), parent.scale * ls};
}
float Inv(float s) { return s != 0 ? 1.0f / s : 1.0f; }
} // namespace

void World::FixedStep(float dt) {
    ++m_step;
    Flush();
    SyncFromTransforms();
    Flush();
    std::vector<Body*> movers;
    for (Body* b : m_live) {
        b->awakeBefore = b->rigid && b->rigid->isActive();
        if (!b->trigger && !b->noContact &&
            (b->kind == Body::Kind::Kinematic || (b->kind == Body::Kind::Dynamic && !b->weightless && b->awakeBefore)))
            movers.push_back(b);
    }
    UnparkAround(movers);
    m_dynamics->stepSimulation(dt, 0, dt);
    WriteBack();
    MoveFollowers();
    RunTriggers();
}

// Picks up what game code did to transforms since the last step. Only the
// local values and the parent's world pose are compared, so a resting model
// costs a few comparisons per body; one parent's pose is computed once for
// a run of bodies that share it.
void World::SyncFromTransforms(bool stepStart) {
    const Transform* lastParent = nullptr;
    Pose lastParentPose;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        SyncSlot& slot = m_slots[i];
        const Transform* t = slot.transform;
        const Transform* p = t->Parent();
        if (p && p != lastParent) {
            lastParent = p;
            lastParentPose = WorldPoseOf(p);
        }
        const Pose& pp = p ? lastParentPose : Pose{};
        const TransformStamp& s = slot.stamp;
        // The common case, answered from the compact array alone.
        if (!(slot.trigger && stepStart) && s.parent == p && s.localPos == t->LocalPosition() &&
            s.localRot == t->LocalRotation() && s.localScale == t->LocalScale() && s.parentWorld == pp &&
            s.layer == slot.go->Layer())
            continue;
        SyncBody(*slot.body, pp);  // may rebuild nothing now, only mark: the slot stays valid
    }
}

void World::SyncForQuery() {
    Flush();
    SyncFromTransforms(false);
    Flush();  // shapes that a new scale changed
}

bool World::SyncBody(Body& b, const Pose& pp) {
    const Transform* t = b.go->GetTransform();
    const Transform* p = t->Parent();
    TransformStamp& s = StampOf(b);
    if (s.parent == p && s.localPos == t->LocalPosition() && s.localRot == t->LocalRotation() &&
        s.localScale == t->LocalScale() && s.parentWorld == pp && s.layer == b.go->Layer()) {
        if (b.trigger) b.sweepStart = b.object->getWorldTransform();
        return true;
    }
    if (s.layer != b.go->Layer() || s.localScale != t->LocalScale() || s.parentWorld.scale != pp.scale) {
        // The shape or the filter changes: rebuilt before the body is used.
        MarkDirty(b.go);
        return false;
    }
    Pose w = Compose(pp, t->LocalPosition(), t->LocalRotation(), t->LocalScale());
    btTransform bw = btTransform(ToBt(w.rot), ToBt(w.pos)) * b.offset;
    b.object->setWorldTransform(bw);
    if (b.kind != Body::Kind::Kinematic) b.object->setInterpolationWorldTransform(bw);
    if (b.kind == Body::Kind::Dynamic) {
        Unpark(b);
        b.rigid->activate(true);
    }
    UpdateAabb(b);
    Stamp(b, pp);
    if (b.trigger) b.sweepStart = bw;
    return true;
}

// Writes the pose of every dynamic body that moved in this step into its
// transform, as local values under the parent pose seen before the step.
void World::WriteBack() {
    for (size_t i = 0; i < m_live.size(); ++i) {
        Body& b = *m_live[i];
        if (b.kind != Body::Kind::Dynamic) continue;
        if (!b.awakeBefore && !b.rigid->isActive()) {
            if (b.weightless && !b.trigger && m_step >= b.parkAfter && b.rigid->getActivationState() == ISLAND_SLEEPING) {
                Park(b);  // takes b out of this list: its slot now holds another body
                --i;
            }
            continue;
        }
        Pose obj = b.ObjectPose();
        TransformStamp& stamp = StampOf(b);
        const Pose& pp = stamp.parentWorld;
        Quaternion invRot = glm::inverse(pp.rot);
        Vector3 lp = invRot * (obj.pos - pp.pos);
        lp *= Vector3(Inv(pp.scale.x), Inv(pp.scale.y), Inv(pp.scale.z));
        Transform* t = b.go->GetTransform();
        t->SetLocalPosition(lp);
        t->SetLocalRotation(invRot * obj.rot);
        stamp.localPos = t->LocalPosition();
        stamp.localRot = t->LocalRotation();
    }
}

// Trigger parts of objects whose solid part carries the rigid body.
void World::MoveFollowers() {
    for (Body* bp : m_live) {
        Body& b = *bp;
        if (!b.follower) continue;
        auto it = m_entries.find(b.go);
        if (it == m_entries.end() || !it->second.solid) continue;
        Pose obj = it->second.solid->ObjectPose();
        btTransform bw = btTransform(ToBt(obj.rot), ToBt(obj.pos)) * b.offset;
        b.object->setWorldTransform(bw);
        b.object->setInterpolationWorldTransform(bw);
        UpdateAabb(b);
        StampOf(b) = StampOf(*it->second.solid);
    }
}

} // namespace Engine::detail

namespace Engine::detail {

// Brings back the parked bodies that a moving body with contacts may reach
// in this step: its box grown by the distance it can travel.
void World::UnparkAround(const std::vector<Body*>& movers) {
    CollectBodies cb;
    for (Body* m : movers) {
        btVector3 mn, mx;
        m->object->getCollisionShape()->getAabb(m->object->getWorldTransform(), mn, mx);
        btVector3 reach(0.05f, 0.05f, 0.05f);
        if (m->rigid) {
            btVector3 v = m->rigid->getLinearVelocity() * Time::FixedDeltaTime();
            reach += btVector3(std::abs(v.x()), std::abs(v.y()), std::abs(v.z()));
            btScalar spin = m->rigid->getAngularVelocity().length() * Time::FixedDeltaTime() * (mx - mn).length();
            reach += btVector3(spin, spin, spin);
        }
        size_t before = cb.bodies.size();
        m_parkedBroadphase->aabbTest(mn - reach, mx + reach, cb);
        // Keep only those the mover's layer touches.
        size_t w = before;
        for (size_t i = before; i < cb.bodies.size(); ++i)
            if ((cb.bodies[i]->layerBits & m->maskBits) && (m->layerBits & cb.bodies[i]->maskBits)) cb.bodies[w++] = cb.bodies[i];
        cb.bodies.resize(w);
    }
    for (Body* b : cb.bodies) Unpark(*b);  // a body found twice is back already
}

} // namespace Engine::detail
