// Trigger entry. Contact manifolds read after a step describe the pose before
// it, so a fast trigger would be seen one step late or not at all; instead
// each moving trigger is swept along its step, which finds every collider on
// its path in order, and an exact overlap test at the end of the step keeps
// the set of colliders it is inside.
#include "engine/physics/detail/World.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Geometry.h"

#include <algorithm>

namespace Engine::detail {

struct TriggerHit {
    Ref<Collider> self, other;
    float fraction = 1;  // along the step; 1 = found at the end of it
    uint64_t otherId = 0;
};

namespace {
Body* BodyOfObject(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }

struct SweepAll : btCollisionWorld::ConvexResultCallback {
    const Body* self = nullptr;
    struct Hit { const btCollisionObject* object; int child; float fraction; };
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (BodyOfObject(o)->go == self->go) return false;
        return (p->m_collisionFilterGroup & self->maskBits) && (self->layerBits & p->m_collisionFilterMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({r.m_hitCollisionObject, child, static_cast<float>(r.m_hitFraction)});
        return m_closestHitFraction;  // stays 1: every hit along the path is wanted
    }
};

bool Moved(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() > 1e-12f || !(a.getBasis() == b.getBasis());
}

void CallTriggerEnter(GameObject* target, const Ref<Collider>& other) {
    std::vector<Ref<Behaviour>> list;
    for (auto& c : target->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
    for (auto& r : list) {
        Behaviour* b = r.Get();
        Collider* o = other.Get();
        if (!b || !o || !b->IsActiveAndEnabled()) continue;
        b->OnTriggerEnter(*o);
    }
}
} // namespace

void World::RunTriggers() {
    std::vector<Ref<GameObject>> triggers;
    for (Body* b : m_live)  // triggers are never parked
        if (b->trigger) triggers.emplace_back(b->go);

    for (auto& ref : triggers) {
        // Hooks of the previous trigger may have changed or destroyed colliders.
        Flush();
        GameObject* go = ref.Get();
        if (!go) continue;
        auto it = m_entries.find(go);
        if (it == m_entries.end() || it->second.dirty || !it->second.trigger) continue;
        Body& b = *it->second.trigger;
        btTransform start = b.sweepStart, end = b.object->getWorldTransform();
        std::vector<TriggerHit> found;

        // Along the path (one convex shape only).
        if (b.colliders.size() == 1 && Moved(start, end)) {
            SweepAll sweep;
            sweep.self = &b;
            m_dynamics->convexSweepTest(static_cast<btConvexShape*>(b.shape.get()), start, end, sweep, 0);
            m_parked->convexSweepTest(static_cast<btConvexShape*>(b.shape.get()), start, end, sweep, 0);
            for (auto& h : sweep.hits) {
                Body* ob = BodyOfObject(h.object);
                if (ob->colliders.empty()) continue;
                size_t j = (ob->colliders.size() > 1 && h.child >= 0) ? static_cast<size_t>(h.child) : 0;
                j = std::min(j, ob->colliders.size() - 1);
                found.push_back({b.colliders[0], ob->colliders[j], h.fraction, ob->colliders[j]->InstanceId()});
            }
        }
        // Inside at the end of the step.
        std::vector<uint64_t> inside;
        for (size_t i = 0; i < b.colliders.size(); ++i) {
            WorldShape ts = ShapeOf(b, i);
            Aabb box = BoundsOf(ts);
            CollectBodies cb;
            QueryBox(ToBt(box.min), ToBt(box.max), cb);
            for (Body* ob : cb.bodies) {
                if (ob->go == go || !(ob->layerBits & b.maskBits)) continue;
                for (size_t j = 0; j < ob->colliders.size(); ++j) {
                    if (!Overlaps(ts, ShapeOf(*ob, j))) continue;
                    uint64_t id = ob->colliders[j]->InstanceId();
                    inside.push_back(id);
                    found.push_back({b.colliders[i], ob->colliders[j], 1.0f, id});
                }
            }
        }
        // New overlaps only, each once, in the order the trigger reached them.
        std::sort(found.begin(), found.end(), [](const TriggerHit& x, const TriggerHit& y) {
            return x.fraction != y.fraction ? x.fraction < y.fraction : x.otherId < y.otherId;
        });
        std::vector<TriggerHit> fresh;
        std::vector<uint64_t> seen;
        for (auto& h : found) {
            if (std::find(b.overlaps.begin(), b.overlaps.end(), h.otherId) != b.overlaps.end()) continue;
            if (std::find(seen.begin(), seen.end(), h.otherId) != seen.end()) continue;
            seen.push_back(h.otherId);
            fresh.push_back(h);
        }
        b.overlaps = inside;
        b.overlaps.insert(b.overlaps.end(), seen.begin(), seen.end());
        if (!fresh.empty()) Dispatch(go, start, end, fresh);
    }
}

// Calls the enter hooks in path order. Before each call the trigger is put
// where it touched that collider; if a hook stops it (disables the trigger,
// deactivates it, or changes its velocity) it stays there, otherwise it goes
// on to the end of its step.
void World::Dispatch(GameObject* go, const btTransform& start, const btTransform& end, std::vector<TriggerHit>& hits) {
    Ref<GameObject> self(go);
    btTransform offsetInv = m_entries[go].trigger->offset.inverse();
    auto place = [&](const btTransform& bodyPose) {
        btTransform obj = bodyPose * offsetInv;
        Transform* t = go->GetTransform();
        t->SetPosition(FromBt(obj.getOrigin()));
        t->SetRotation(FromBt(obj.getRotation()));
        PlaceFromTransform(go);
    };
    bool displaced = false;
    for (auto& h : hits) {
        if (!self || !self->ActiveInHierarchy()) return;
        Collider* mine = h.self.Get();
        Collider* other = h.other.Get();
        if (!mine || !mine->TakesPart() || !other || !other->TakesPart()) continue;
        if (h.fraction < 1) {
            btTransform at;
            at.setOrigin(start.getOrigin().lerp(end.getOrigin(), h.fraction));
            at.setRotation(start.getRotation().slerp(end.getRotation(), h.fraction));
            place(at);
            displaced = true;
        } else if (displaced) {
            place(end);
            displaced = false;
        }
        // Two triggers meeting make one entry, reported here to both sides:
        // the other trigger notes this collider so it does not report it again.
        if (other->IsTrigger())
            if (auto it = m_entries.find(other->GetGameObject()); it != m_entries.end() && it->second.trigger)
                it->second.trigger->overlaps.push_back(h.self->InstanceId());
        Ref<Rigidbody> rb(go->GetComponent<Rigidbody>());
        Vector3 v0 = rb ? rb->Velocity() : Vector3(0);
        CallTriggerEnter(go, h.other);
        if (h.other && self) CallTriggerEnter(h.other->GetGameObject(), h.self);
        bool stopped = !self || !self->ActiveInHierarchy() || !h.self || !h.self->TakesPart() ||
                       (rb && rb->Velocity() != v0);
        if (stopped) return;
    }
    if (displaced && self) place(end);
}

} // namespace Engine::detail
