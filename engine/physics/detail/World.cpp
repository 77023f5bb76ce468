// The physics world: Bullet set-up, the pair filter, building bodies from
// components, and queries.
#include "engine/physics/detail/World.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/PairCache.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Engine::detail {

Pose WorldPoseOf(const Transform* t) { return Pose{t->Position(), t->Rotation(), t->LossyScale()}; }

Pose Body::ObjectPose() const {
    btTransform t = object->getWorldTransform() * offset.inverse();
    Pose p;
    p.pos = FromBt(t.getOrigin());
    p.rot = FromBt(t.getRotation());
    p.scale = scale;
    return p;
}

namespace {
Body* BodyFromProxy(const btBroadphaseProxy* p) {
    return static_cast<Body*>(static_cast<btCollisionObject*>(p->m_clientObject)->getUserPointer());
}

// Decides which pairs Bullet keeps. Triggers make no pairs: they are found by
// sweeps and overlap tests, which also see sleeping bodies.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
        const Body* ba = BodyFromProxy(a);
        const Body* bb = BodyFromProxy(b);
        if (ba->trigger || bb->trigger || ba->noContact || bb->noContact) return false;
        if (ba->kind != Body::Kind::Dynamic && bb->kind != Body::Kind::Dynamic) return false;
        // Two weightless bodies never touch: a resting model stays a set of
        // independent sleeping bodies instead of one island.
        if (ba->weightless && bb->weightless) return false;
        // A held body meets only moving bodies that have gravity.
        if (ba->held && bb->kind != Body::Kind::Dynamic) return false;
        if (bb->held && ba->kind != Body::Kind::Dynamic) return false;
        return true;
    }
};

// The parked world is searched, never simulated: it keeps no pairs.
struct NoPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
};

float SafeScale(float s) { return std::max(std::abs(s), 1e-4f); }

// A box may be made in the memory of the box it replaces (`reuse`, taken
// only then; a shape nothing uses any more): a pooled voxel's body comes back
// with one.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vector3& scale,
                                            std::unique_ptr<btCollisionShape>* reuse = nullptr) {
    Vector3 s(SafeScale(scale.x), SafeScale(scale.y), SafeScale(scale.z));
    if (c.GetShape() == Collider::Shape::Box) {
        auto* box = static_cast<const BoxCollider*>(&c);
        Vector3 half = glm::max(glm::abs(box->Size()) * s * 0.5f, Vector3(1e-4f));
        std::unique_ptr<btBoxShape> shape;
        if (reuse && *reuse && (*reuse)->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            auto* old = static_cast<btBoxShape*>(reuse->release());
            old->~btBoxShape();
            shape.reset(new (old) btBoxShape(ToBt(half)));
        } else {
            shape = std::make_unique<btBoxShape>(ToBt(half));
        }
        float minHalf = std::min({half.x, half.y, half.z});
        shape->setMargin(std::min(Tuning::kMargin, minHalf * 0.2f));
        return shape;
    }
    auto* sph = static_cast<const SphereCollider*>(&c);
    float r = std::max(std::abs(sph->Radius()) * std::max({s.x, s.y, s.z}), 1e-4f);
    return std::make_unique<btSphereShape>(r);
}
} // namespace

namespace {
// Before each step: more solver iterations while a crowd is awake (a whole
// model loose stands in stacks that fewer iterations let slump).
void ChooseIterations(btDynamicsWorld* world, btScalar) {
    auto* w = static_cast<btDiscreteDynamicsWorld*>(world);
    const auto& bodies = w->getNonStaticRigidBodies();
    int awake = 0;
    for (int i = 0; i < bodies.size() && awake < Tuning::kCrowdedAwake; ++i)
        if (bodies[i]->isActive() && !bodies[i]->isStaticOrKinematicObject()) ++awake;
    w->getSolverInfo().m_numIterations =
        awake >= Tuning::kCrowdedAwake ? Tuning::kCrowdedIterations : Tuning::kSolverIterations;
}
} // namespace

void Tuning::ApplyTo(btDiscreteDynamicsWorld& w) {
    w.getSolverInfo().m_numIterations = kSolverIterations;
    // Contacts push out a tenth of a penetration per step instead of
    // Bullet's fifth: piles of small cubes pushed apart less keep still.
    w.getSolverInfo().m_erp2 = kContactErp;
    w.setInternalTickCallback(&ChooseIterations, nullptr, true);
    gDeactivationTime = kSleepAfter;
    // Sleeping bodies keep their boxes; only moving ones are refreshed.
    w.setForceUpdateAllAabbs(false);
}

World::World() {
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<Dispatcher>(m_config.get());
    m_pairs = std::make_unique<PairCache>();
    m_broadphase = std::make_unique<btDbvtBroadphase>(m_pairs.get());
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_dynamics = std::make_unique<DynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(), m_config.get());
    m_filter = std::make_unique<PairFilter>();
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_filter.get());
    m_dynamics->setGravity(ToBt(m_gravity));
    Tuning::ApplyTo(*m_dynamics);
    m_parkedBroadphase = std::make_unique<btDbvtBroadphase>();
    m_noPairs = std::make_unique<NoPairs>();
    m_parkedBroadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_noPairs.get());
    // Nor does it look for pairs when a body comes in or moves: it has none.
    m_parkedBroadphase->m_deferedcollide = true;
    m_parked = std::make_unique<btCollisionWorld>(m_dispatcher.get(), m_parkedBroadphase.get(), m_config.get());
    m_parked->setForceUpdateAllAabbs(false);
    for (auto& m : m_layerMasks) m = 0xffffffffu;
}

World::~World() {
    for (auto& [go, e] : m_entries) {
        DestroyBody(e.solid);
        DestroyBody(e.trigger);
        DestroyBody(e.spareSolid);
        DestroyBody(e.spareTrigger);
    }
}

World& World::Get() { return Runtime::Current().System<World>(); }
World* World::Find() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindSystem<World>() : nullptr;
}

float World::LinearDamping(float drag) const {
    // Bullet scales the velocity by (1 − d)^dt each step; we want 1 / (1 + drag × dt).
    float dt = Time::FixedDeltaTime();
    if (drag <= 0 || dt <= 0) return 0;
    // Bodies mostly share a few drags: the last two answers are kept.
    thread_local struct { float drag = -1, dt = -1, value = 0; } memo[2];
    for (auto& m : memo)
        if (m.drag == drag && m.dt == dt) return m.value;
    memo[1] = memo[0];
    memo[0] = {drag, dt, 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt)};
    return memo[0].value;
}

// ------------------------------------------------------------------ entries

void World::MarkDirty(GameObject* go) {
    if (go != m_lastMarked) {
        m_lastMarkedEntry = &m_entries[go];
        m_lastMarked = go;
    }
    Entry& e = *m_lastMarkedEntry;
    e.go = go;
    if (!e.dirty) {
        e.dirty = true;
        m_dirty.push_back(go);
    }
}

void World::Remove(GameObject* go) {
    auto it = m_entries.find(go);
    if (it == m_entries.end()) return;
    btVector3 mn, mx;
    if (SupportBox(it->second.solid.get(), mn, mx)) WakeUncovered(mn, mx, nullptr);
    DestroyBody(it->second.solid);
    DestroyBody(it->second.trigger);
    DestroyBody(it->second.spareSolid);
    DestroyBody(it->second.spareTrigger);
    if (m_lastMarked == go) m_lastMarked = nullptr;
    m_entries.erase(it);
}

bool World::SettingsWaitForRebuild(Rigidbody& rb) {
    if (!rb.TakesPart()) return false;  // an inactive object's rebuild puts its body to rest
    auto it = m_entries.find(rb.GetGameObject());
    if (it == m_entries.end() || !it->second.dirty) return false;
    Entry& e = it->second;
    if (e.dropMotion) return true;
    for (Body* b : {e.solid.get(), e.trigger.get()}) {
        if (!b || !b->rigid || b->rb != &rb || b->kind != Body::Kind::Dynamic) continue;
        // The rebuild would carry this body's motion over, and a setter must
        // act on the body after that. A body switched to kinematic carries
        // nothing: its motion is stored now, as building the kinematic body
        // would store it, and the setter changes the stored values.
        if (!rb.IsKinematic()) return false;
        if (!e.dropMotion) {
            rb.m_storedVelocity = FromBt(b->rigid->getLinearVelocity());
            rb.m_storedAngularVelocity = FromBt(b->rigid->getAngularVelocity());
            e.dropMotion = true;
        }
    }
    return true;
}

void World::ObjectDestroyed(GameObject* go) { Remove(go); }

void World::Flush() {
    while (!m_dirty.empty()) {
        std::vector<GameObject*> list;
        list.swap(m_dirty);
        for (GameObject* go : list) {
            auto it = m_entries.find(go);
            if (it == m_entries.end() || !it->second.dirty) continue;
            it->second.dirty = false;
            Rebuild(it->second);
            const Entry& e = it->second;
            if (!e.solid && !e.trigger && !e.spareSolid && !e.spareTrigger) {
                if (m_lastMarked == go) m_lastMarked = nullptr;
                m_entries.erase(it);
            }
        }
    }
}

// Rebuilt if dirty, and placed where its transform is now: a transform set
// just before a call on the body is honoured.
Body* World::UpToDate(const GameObject* go, const void* part, bool isRigidbody) {
    for (int round = 0; round < 2; ++round) {
        auto it = m_entries.find(go);
        if (it == m_entries.end()) return nullptr;
        if (it->second.dirty) {
            it->second.dirty = false;
            Rebuild(it->second);
        }
        Body* found = nullptr;
        for (Body* b : {it->second.solid.get(), it->second.trigger.get()}) {
            if (!b) continue;
            if (isRigidbody ? static_cast<const void*>(b->rb) == part
                            : std::find(b->colliders.begin(), b->colliders.end(), part) != b->colliders.end())
                found = b;
        }
        if (!found) return nullptr;
        const Transform* p = go->GetTransform()->Parent();
        if (SyncBody(*found, p ? WorldPoseOf(p) : Pose{})) return found;
    }
    return nullptr;
}

Body* World::BodyOf(const Rigidbody& rb) { return UpToDate(rb.GetGameObject(), &rb, true); }

Body* World::BodyForChange(const Rigidbody& rb) {
    Body* b = BodyOf(rb);
    if (b && b->parked) Unpark(*b);
    return b;
}

void World::Park(Body& b) {
    m_dynamics->removeRigidBody(b.rigid);
    b.parked = true;
    RemoveLive(b);
    SetHeld(b, true);
    m_parked->addCollisionObject(b.object.get(), b.layerBits, b.maskBits);
}

void World::Unpark(Body& b) {
    if (!b.parked) return;
    m_parked->removeCollisionObject(b.object.get());
    m_dynamics->addRigidBody(b.rigid, b.layerBits, b.maskBits);
    b.parked = false;
    AddLive(b);
    b.parkAfter = m_step + kParkDelaySteps;
}

void World::SetHeld(Body& b, bool held, bool refilter) {
    held = held && b.weightless && b.kind == Body::Kind::Dynamic;
    const bool was = b.held;
    b.held = held;
    btVector3 f = held ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
    b.rigid->setLinearFactor(f);
    b.rigid->setAngularFactor(f);
    int flags = b.rigid->getCollisionFlags();
    b.rigid->setCollisionFlags(held ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                                    : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Its pairs with scenery and kinematic bodies come and go with the state.
    if (held != was && refilter) RefilterPairs(b, b.weightless, was);
}

void World::RefilterPairs(Body& b, bool wasWeightless, bool wasHeld) {
    if (!b.inWorld || b.parked) return;  // the parked world keeps no pairs
    auto* proxy = static_cast<btDbvtProxy*>(b.object->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return;
    // Bullet pairs proxies whose tree volumes (boxes grown by its margin)
    // overlap; a pair whose volumes parted is dropped by Bullet itself, and
    // its shapes cannot touch meanwhile.
    struct Near : btBroadphaseAabbCallback {
        const btBroadphaseProxy* self;
        std::vector<btBroadphaseProxy*>& found;
        Near(const btBroadphaseProxy* s, std::vector<btBroadphaseProxy*>& f) : self(s), found(f) {}
        bool process(const btBroadphaseProxy* p) override {
            if (p != self) found.push_back(const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } near(proxy, m_scratchProxies);
    m_scratchProxies.clear();
    m_broadphase->aabbTest(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), near);
    // Only the pairs whose answer changed are looked up in Bullet's pair
    // list: each look-up there is a likely cache miss in a big world.
    const bool isWeightless = b.weightless, isHeld = b.held;
    btOverlappingPairCache* pairs = m_broadphase->getOverlappingPairCache();
    for (btBroadphaseProxy* other : near.found) {
        b.weightless = wasWeightless;
        b.held = wasHeld;
        const bool before = m_filter->needBroadphaseCollision(proxy, other);
        b.weightless = isWeightless;
        b.held = isHeld;
        const bool now = m_filter->needBroadphaseCollision(proxy, other);
        if (now == before) continue;
        if (now) pairs->addOverlappingPair(proxy, other);
        else pairs->removeOverlappingPair(proxy, other, m_dispatcher.get());
    }
}

void World::UpdateAabb(Body& b) {
    if (b.inWorld) (b.parked ? *m_parked : *m_dynamics).updateSingleAabb(b.object.get());
}
Body* World::BodyOf(const Collider& c) { return UpToDate(c.GetGameObject(), &c, false); }

void World::DestroyBody(std::unique_ptr<Body>& b) {
    if (!b) return;
    std::unique_ptr<Body> none;
    Suspend(b, none);
    LeaveLimbo(*none);
    none.reset();
}

void World::LeaveLimbo(Body& b) {
    if (!b.limbo) return;
    m_parked->removeCollisionObject(b.object.get());
    b.limbo = false;
}

void World::Suspend(std::unique_ptr<Body>& b, std::unique_ptr<Body>& spare) {
    if (!b) return;
    if (b->inWorld) {
        if (b->parked && b->rigid) {
            // Stays in the parked tree, out of every query, until it is made
            // again or dropped.
            btBroadphaseProxy* proxy = b->object->getBroadphaseHandle();
            proxy->m_collisionFilterGroup = 0;
            proxy->m_collisionFilterMask = 0;
            b->limbo = true;
        } else if (b->parked) m_parked->removeCollisionObject(b->object.get());
        else if (b->rigid) m_dynamics->removeRigidBody(b->rigid);
        else m_dynamics->removeCollisionObject(b->object.get());
        RemoveLive(*b);
        size_t i = b->index;
        m_slots[i] = m_slots.back();
        m_slots[i].body->index = i;
        m_slots.pop_back();
        b->inWorld = false;
        b->parked = false;
    }
    spare = std::move(b);
}

void World::AddLive(Body& b) {
    b.liveIndex = static_cast<long>(m_live.size());
    m_live.push_back(&b);
}

void World::RemoveLive(Body& b) {
    if (b.liveIndex < 0) return;
    Body* last = m_live.back();
    m_live[static_cast<size_t>(b.liveIndex)] = last;
    last->liveIndex = b.liveIndex;
    m_live.pop_back();
    b.liveIndex = -1;
}

bool World::SupportBox(const Body* b, btVector3& mn, btVector3& mx) {
    if (!b || !b->inWorld || b->trigger || b->noContact) return false;
    b->object->getCollisionShape()->getAabb(b->object->getWorldTransform(), mn, mx);
    return true;
}

void World::WakeUncovered(const btVector3& mn, const btVector3& mx, const Body* now) {
    // Changes under a millimetre leave nothing visibly hanging (and a shape
    // built again the same comes out the same).
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    btVector3 nmn, nmx;
    if (SupportBox(now, nmn, nmx)) {
        const btVector3 lo = nmn - slack, hi = nmx + slack;
        if (lo.x() <= mn.x() && lo.y() <= mn.y() && lo.z() <= mn.z() && hi.x() >= mx.x() && hi.y() >= mx.y() &&
            hi.z() >= mx.z())
            return;
    }
    // Bodies with gravity are never parked: the simulated world has them all.
    CollectBodies near;
    const btVector3 touch(0.01f, 0.01f, 0.01f);
    m_broadphase->aabbTest(mn - touch, mx + touch, near);
    for (Body* b : near.bodies)
        if (b->rigid && b->kind == Body::Kind::Dynamic && !b->weightless && !b->trigger && !b->rigid->isActive())
            b->rigid->activate(true);
}

void World::Rebuild(Entry& e) {
    btVector3 mn, mx;
    const bool supported = SupportBox(e.solid.get(), mn, mx);
    RebuildBodies(e);
    if (supported) WakeUncovered(mn, mx, e.solid.get());
}

void World::RebuildBodies(Entry& e) {
    GameObject* go = e.go;
    const bool dropMotion = e.dropMotion;  // the velocities are stored already
    e.dropMotion = false;
    // Carry the motion over from the body being replaced.
    Vector3 v(0), w(0), force(0), torque(0);
    bool carried = false;
    int activation = ACTIVE_TAG;
    std::vector<uint64_t> overlaps = e.trigger ? e.trigger->overlaps : std::vector<uint64_t>{};
    // One pass over the components: the first rigid body and the colliders in
    // component order. The old body's component may be gone already
    // (destroyed on its own).
    Rigidbody* rb = nullptr;
    std::vector<Collider*>& solids = m_scratchSolids;  // Rebuild does not re-enter
    std::vector<Collider*>& triggers = m_scratchTriggers;
    solids.clear();
    triggers.clear();
    bool rbFound = false;
    for (auto& comp : go->Components()) {
        if (auto* c = detail::ComponentCast<Collider>(comp.get())) {
            if (c->TakesPart()) (c->IsTrigger() ? triggers : solids).push_back(c);
        } else if (!rbFound) {
            if ((rb = detail::ComponentCast<Rigidbody>(comp.get()))) rbFound = true;
        }
    }
    if (rb && !rb->Alive()) rb = nullptr;
    for (Body* old : {e.solid.get(), e.trigger.get()}) {
        if (!old || !old->rigid || old->rb != rb || dropMotion) continue;
        if (old->kind == Body::Kind::Dynamic) {
            v = FromBt(old->rigid->getLinearVelocity());
            w = FromBt(old->rigid->getAngularVelocity());
            rb->m_storedVelocity = v;
            rb->m_storedAngularVelocity = w;
            force = FromBt(old->rigid->getTotalForce());
            torque = FromBt(old->rigid->getTotalTorque());
            activation = old->rigid->getActivationState();
            carried = true;
        }
    }
    // The old bodies leave the worlds; their Bullet objects are kept for the
    // new ones (or for when a pooled object comes back).
    Suspend(e.solid, e.spareSolid);
    Suspend(e.trigger, e.spareTrigger);
    if (!go->ActiveInHierarchy() || go->IsTemplate()) {
        // Suspended (pooled): it comes back at rest.
        if (rb) rb->m_storedVelocity = rb->m_storedAngularVelocity = Vector3(0);
        return;
    }

    if (!solids.empty()) e.solid = MakeBody(e, rb, solids, false, std::move(e.spareSolid));
    if (!triggers.empty()) {
        bool carries = rb && !e.solid;
        e.trigger = MakeBody(e, carries ? rb : nullptr, triggers, true, std::move(e.spareTrigger));
        e.trigger->follower = rb && !carries;
        e.trigger->overlaps = std::move(overlaps);  // an overlap that goes on is not entered again
    }
    if (rb && !e.solid && !e.trigger) e.solid = MakeBody(e, rb, {}, false, std::move(e.spareSolid));
    DestroyBody(e.spareSolid);
    DestroyBody(e.spareTrigger);

    for (Body* b : {e.solid.get(), e.trigger.get()}) {
        if (!b || !b->rigid || b->kind != Body::Kind::Dynamic) continue;
        Vector3 sv = carried ? v : rb->m_storedVelocity;
        Vector3 sw = carried ? w : rb->m_storedAngularVelocity;
        b->rigid->setLinearVelocity(ToBt(sv));
        b->rigid->setAngularVelocity(ToBt(sw));
        SetHeld(*b, sv == Vector3(0) && sw == Vector3(0));
        if (carried) {
            b->rigid->applyCentralForce(ToBt(force));  // forces waiting for the step
            b->rigid->applyTorque(ToBt(torque));
            if (activation == ISLAND_SLEEPING && glm::length(force) == 0 && glm::length(torque) == 0)
                b->rigid->setActivationState(ISLAND_SLEEPING);
        }
    }
    // Into the world. A weightless body at rest that is new (or was asleep)
    // starts parked and asleep (see Parking in World.h).
    Transform* t = go->GetTransform();
    const Pose parent = t->Parent() ? WorldPoseOf(t->Parent()) : Pose{};
    for (Body* b : {e.solid.get(), e.trigger.get()}) {
        if (!b) continue;
        bool park = b->rigid && b->held && !b->trigger &&
                    (!carried || b->rigid->getActivationState() == ISLAND_SLEEPING);
        if (park) b->rigid->setActivationState(ISLAND_SLEEPING);
        AddBody(*b, park);
        Stamp(*b, parent);
    }
}

std::unique_ptr<Body> World::MakeBody(Entry& e, Rigidbody* rb, const std::vector<Collider*>& cols, bool trigger,
                                      std::unique_ptr<Body> reuse) {
    // A rigid body made again goes into the memory of the one it replaces
    // (out of every world by now), as a new body.
    std::unique_ptr<Body> b;
    btRigidBody* recycled = nullptr;
    std::unique_ptr<btCollisionShape> oldShape;
    std::vector<std::unique_ptr<btCollisionShape>> oldChildShapes;
    bool limbo = false;
    if (reuse && rb && reuse->rigid && !reuse->inWorld) {
        b = std::move(reuse);
        recycled = b->rigid;
        limbo = b->limbo;
        (void)b->object.release();
        oldShape = std::move(b->shape);  // the recycled body refers to it until made again
        oldChildShapes = std::move(b->childShapes);
        *b = Body{};
    } else {
        b = std::make_unique<Body>();
        DestroyBody(reuse);
    }
    b->go = e.go;
    b->rb = rb;
    b->trigger = trigger;
    b->colliders.assign(cols.begin(), cols.end());  // into a kept body's own storage
    Transform* t = e.go->GetTransform();
    Pose world = WorldPoseOf(t);
    b->scale = world.scale;

    if (b->colliders.empty()) {
        b->shape = std::make_unique<btEmptyShape>();
        b->noContact = true;
    } else if (b->colliders.size() == 1) {
        b->shape = MakeShape(*b->colliders[0], world.scale, &oldShape);
        b->offset = btTransform(btQuaternion::getIdentity(), ToBt(world.scale * b->colliders[0]->Center()));
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (Collider* c : b->colliders) {
            b->childShapes.push_back(MakeShape(*c, world.scale));
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(world.scale * c->Center())),
                                    b->childShapes.back().get());
        }
        b->shape = std::move(compound);
    }
    btTransform objWorld(ToBt(world.rot), ToBt(world.pos));
    btTransform bodyWorld = objWorld * b->offset;

    if (rb) {
        bool kinematic = rb->IsKinematic();
        b->kind = kinematic ? Body::Kind::Kinematic : Body::Kind::Dynamic;
        b->weightless = !rb->UseGravity();
        float mass = kinematic ? 0.0f : rb->Mass();
        btVector3 inertia(0, 0, 0);
        if (!kinematic && !b->noContact) b->shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, b->shape.get(), inertia);
        ci.m_startWorldTransform = bodyWorld;
        ci.m_linearDamping = LinearDamping(rb->Drag());
        ci.m_angularDamping = LinearDamping(rb->AngularDrag());
        ci.m_friction = Tuning::kFriction;
        ci.m_linearSleepingThreshold = Tuning::kLinearSleep;
        ci.m_angularSleepingThreshold = Tuning::kAngularSleep;
        std::unique_ptr<btRigidBody> body;
        if (recycled) {
            // Still listed in the parked world when in limbo: the new body
            // takes over its place there (AddBody moves or drops it).
            btBroadphaseProxy* proxy = recycled->getBroadphaseHandle();
            const int worldIndex = recycled->getWorldArrayIndex();
            recycled->~btRigidBody();
            body.reset(new (recycled) btRigidBody(ci));
            recycled = nullptr;
            if (limbo) {
                body->setBroadphaseHandle(proxy);
                body->setWorldArrayIndex(worldIndex);
                b->limbo = true;
            }
        } else {
            body = std::make_unique<btRigidBody>(ci);
        }
        b->rigid = body.get();
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(rb->UseGravity() ? ToBt(m_gravity) : btVector3(0, 0, 0));
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        } else if (!b->noContact) {
            // Fast loose cubes are swept so they do not pass through the ground.
            btVector3 mn, mx;
            b->shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 ext = mx - mn;
            float minExtent = std::min({ext.x(), ext.y(), ext.z()});
            body->setCcdMotionThreshold(minExtent * 0.5f);
            body->setCcdSweptSphereRadius(minExtent * 0.4f);
        }
        b->object = std::move(body);
    } else {
        b->kind = Body::Kind::Static;
        b->object = std::make_unique<btCollisionObject>();
        b->object->setCollisionShape(b->shape.get());
        b->object->setWorldTransform(bodyWorld);
        b->object->setInterpolationWorldTransform(bodyWorld);
        b->object->setFriction(Tuning::kFriction);
        b->object->setCollisionFlags(b->object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    if (trigger || b->noContact)
        b->object->setCollisionFlags(b->object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b->object->setUserPointer(b.get());
    b->sweepStart = bodyWorld;
    int layer = e.go->Layer() & 31;
    b->layerBits = static_cast<int>(1u << layer);
    b->maskBits = static_cast<int>(m_layerMasks[layer]);
    return b;
}

void World::AddBody(Body& b, bool parked) {
    if (b.limbo && parked) {  // back in the parked tree where it was kept
        btBroadphaseProxy* proxy = b.object->getBroadphaseHandle();
        proxy->m_collisionFilterGroup = b.layerBits;
        proxy->m_collisionFilterMask = b.maskBits;
        b.limbo = false;
        m_parked->updateSingleAabb(b.object.get());
    } else {
        LeaveLimbo(b);
        if (parked) m_parked->addCollisionObject(b.object.get(), b.layerBits, b.maskBits);
        else if (b.rigid) m_dynamics->addRigidBody(b.rigid, b.layerBits, b.maskBits);
        else m_dynamics->addCollisionObject(b.object.get(), b.layerBits, b.maskBits);
    }
    b.inWorld = true;
    b.parked = parked;
    b.index = m_slots.size();
    SyncSlot slot;
    slot.body = &b;
    slot.go = b.go;
    slot.transform = b.go->GetTransform();
    slot.trigger = b.trigger;
    m_slots.push_back(slot);
    if (!parked) AddLive(b);
}

void World::Stamp(Body& b, const Pose& parentWorld) {
    const Transform* t = b.go->GetTransform();
    TransformStamp& s = StampOf(b);
    s.localPos = t->LocalPosition();
    s.localRot = t->LocalRotation();
    s.localScale = t->LocalScale();
    s.parent = t->Parent();
    s.parentWorld = parentWorld;
    s.layer = b.go->Layer();
}

void World::PlaceFromTransform(GameObject* go) {
    auto it = m_entries.find(go);
    if (it == m_entries.end() || it->second.dirty) return;  // a rebuild reads the transform anyway
    Transform* t = go->GetTransform();
    Pose parent = t->Parent() ? WorldPoseOf(t->Parent()) : Pose{};
    Pose world = WorldPoseOf(t);
    for (Body* b : {it->second.solid.get(), it->second.trigger.get()}) {
        if (!b) continue;
        btTransform bw = btTransform(ToBt(world.rot), ToBt(world.pos)) * b->offset;
        b->object->setWorldTransform(bw);
        if (b->kind != Body::Kind::Kinematic) b->object->setInterpolationWorldTransform(bw);
        if (b->kind == Body::Kind::Dynamic) {
            Unpark(*b);
            b->rigid->activate(true);
        }
        UpdateAabb(*b);
        Stamp(*b, parent);
    }
}

// ----------------------------------------------------------------- settings

void World::SetGravity(const Vector3& g) {
    m_gravity = g;
    m_dynamics->setGravity(ToBt(g));
    for (Body* b : m_live)  // bodies with gravity are never parked
        if (b->rigid && b->rb && b->rb->UseGravity()) {
            b->rigid->setGravity(ToBt(g));
            b->rigid->activate(true);
        }
}

void World::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        m_layerMasks[a] &= ~(1u << b);
        m_layerMasks[b] &= ~(1u << a);
    } else {
        m_layerMasks[a] |= 1u << b;
        m_layerMasks[b] |= 1u << a;
    }
    // Rare: every body re-enters the broadphase with its new mask.
    for (auto& [go, e] : m_entries) MarkDirty(const_cast<GameObject*>(go));
}

// ------------------------------------------------------------------ queries

void World::QueryBox(const btVector3& mn, const btVector3& mx, CollectBodies& out) {
    m_broadphase->aabbTest(mn, mx, out);
    m_parkedBroadphase->aabbTest(mn, mx, out);
}

std::vector<Collider*> World::OverlapSphere(const Vector3& c, float r, int layerMask) {
    SyncForQuery();
    std::vector<Collider*> out;
    if (!(r >= 0)) return out;
    CollectBodies cb;
    QueryBox(ToBt(c - Vector3(r)), ToBt(c + Vector3(r)), cb);
    for (Body* b : cb.bodies) {
        if (!(layerMask & b->layerBits)) continue;
        for (size_t i = 0; i < b->colliders.size(); ++i)
            if (OverlapsSphere(ShapeOf(*b, i), c, r)) out.push_back(b->colliders[i]);
    }
    std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->InstanceId() < y->InstanceId(); });
    return out;
}

bool World::Raycast(const Vector3& from, const Vector3& dir, float maxDistance, int layerMask, RaycastHitData& out) {
    SyncForQuery();
    float len = glm::length(dir);
    if (!(len > 0) || !(maxDistance > 0)) return false;
    Vector3 to = from + dir / len * std::min(maxDistance, 1e6f);
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        int mask;
        int child = -1;
        Closest(const btVector3& a, const btVector3& b, int m) : ClosestRayResultCallback(a, b), mask(m) {}
        bool needsCollision(btBroadphaseProxy* p) const override { return (p->m_collisionFilterGroup & mask) != 0; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    } cb(ToBt(from), ToBt(to), layerMask), parkedCb(ToBt(from), ToBt(to), layerMask);
    m_dynamics->rayTest(ToBt(from), ToBt(to), cb);
    m_parked->rayTest(ToBt(from), ToBt(to), parkedCb);
    if (parkedCb.hasHit() && (!cb.hasHit() || parkedCb.m_closestHitFraction < cb.m_closestHitFraction)) {
        cb.m_collisionObject = parkedCb.m_collisionObject;
        cb.m_hitPointWorld = parkedCb.m_hitPointWorld;
        cb.m_hitNormalWorld = parkedCb.m_hitNormalWorld;
        cb.child = parkedCb.child;
    }
    if (!cb.hasHit()) return false;
    auto* b = static_cast<Body*>(cb.m_collisionObject->getUserPointer());
    size_t i = (b->colliders.size() > 1 && cb.child >= 0) ? static_cast<size_t>(cb.child) : 0;
    if (b->colliders.empty()) return false;
    out.collider = b->colliders[std::min(i, b->colliders.size() - 1)];
    out.point = FromBt(cb.m_hitPointWorld);
    out.normal = FromBt(cb.m_hitNormalWorld);
    out.distance = glm::length(out.point - from);
    return true;
}

} // namespace Engine::detail
