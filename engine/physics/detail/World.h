#pragma once
// The physics world of one Runtime, on Bullet. Internal to engine/physics:
// no header outside this folder includes it (Bullet stays here).
//
// Sections: conversions; bodies; the world.
//
// Every object that takes part in physics has an Entry with up to two
// bodies: the solid part (its non-trigger colliders, and its Rigidbody) and
// the trigger part (its trigger colliders; it carries the Rigidbody when the
// object has no solid collider, otherwise it follows the solid part).
// Component changes only mark the entry dirty; the bodies are rebuilt once,
// before the next step, query or read of the body.
//
// Parking: a weightless body that has fallen asleep touches nothing but
// what has gravity, so it is moved out of the simulated world into a
// collision-only world that queries and triggers still search. Bullet's
// per-body work each step then covers only what moves. A parked body comes
// back (asleep) when anything changes it, when it is teleported, or when an
// awake body with gravity (or a kinematic one) comes near it; Bullet then
// wakes it through contact exactly as if it had never left. A new weightless
// body at rest starts parked and asleep: held, it could not have moved or
// woken anything before it fell asleep.
//
// Pooling: the bodies of an object that leaves the scene (deactivated, back
// in the pool) leave both worlds but are kept with its entry; when the object
// comes back its bodies are made again in the same Bullet objects. A parked
// body is the exception: it stays in the parked tree, filtered out of every
// query (group and mask 0, "limbo"), since a pooled voxel usually comes back
// to where it was (the next model at the same place) and moving a leaf that
// is in the tree costs nothing then, while a new leaf costs allocations and
// a descent. It leaves the tree when it is made again as a simulated body or
// when it is dropped.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class Collider;
class Rigidbody;

namespace detail {

class PairCache;

// ---------------------------------------------------------------- conversions

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct Pose {
    Vector3 pos{0, 0, 0};
    Quaternion rot{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
};
// World pose of a transform (scale without skew).
Pose WorldPoseOf(const Transform* t);

// ---------------------------------------------------------------------- bodies

// The transform values a body was last placed from or wrote.
struct TransformStamp {
    Vector3 localPos{0, 0, 0};
    Quaternion localRot{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};
    const Transform* parent = nullptr;
    Pose parentWorld;
    int layer = 0;
};

struct Body {
    enum class Kind { Static, Kinematic, Dynamic };
    GameObject* go = nullptr;
    Rigidbody* rb = nullptr;  // the body's dynamics; null for statics and followers
    std::vector<Collider*> colliders;  // the shape, in component order (compound children)
    bool trigger = false;
    bool follower = false;     // a trigger part moved by its object's solid part
    bool weightless = false;   // a rigid body with gravity off
    bool noContact = false;    // a rigid body without colliders
    bool parked = false;       // asleep and weightless: kept out of the simulation (see Parking)
    bool held = false;         // weightless at rest: contacts do not move it
    bool inWorld = false;      // in the simulated or the parked world (not kept for the pool)
    // Kept for the pool while parked: still in the parked world's tree, where
    // every query passes it over (its filter group and mask are 0), so that
    // coming back to the same place costs no tree insertion (see Parking).
    bool limbo = false;
    uint64_t parkAfter = 0;    // step before which it is not parked again
    Kind kind = Kind::Static;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* rigid = nullptr;
    btTransform offset = btTransform::getIdentity();  // object frame → body frame
    Vector3 scale{1, 1, 1};                           // world scale the shape was built for
    int layerBits = 1, maskBits = -1;
    size_t index = 0;       // slot in the world's list of all bodies
    long liveIndex = -1;    // slot in its list of simulated bodies; -1 while parked
    // Trigger bookkeeping.
    btTransform sweepStart = btTransform::getIdentity();
    std::vector<uint64_t> overlaps;  // collider ids overlapping after the last step
    bool awakeBefore = false;

    Pose ObjectPose() const;  // the object's world pose from the body
};

// Bodies whose broadphase boxes overlap a query box.
struct CollectBodies : btBroadphaseAabbCallback {
    std::vector<Body*> bodies;
    bool process(const btBroadphaseProxy* p) override {
        if (p->m_collisionFilterGroup == 0) return true;  // a pooled body kept in the parked tree
        bodies.push_back(static_cast<Body*>(static_cast<btCollisionObject*>(p->m_clientObject)->getUserPointer()));
        return true;
    }
};

// What the per-step transform check reads, kept apart from the bodies so
// that a resting model is one pass over a compact array.
struct SyncSlot {
    Body* body = nullptr;
    Transform* transform = nullptr;
    GameObject* go = nullptr;
    bool trigger = false;
    TransformStamp stamp;
};

struct Entry {
    GameObject* go = nullptr;
    std::unique_ptr<Body> solid, trigger;
    std::unique_ptr<Body> spareSolid, spareTrigger;  // kept while the object is out of the scene
    bool dirty = false;
    bool dropMotion = false;  // the rebuild starts from the stored velocities, not the old body's
};

// ----------------------------------------------------------------- the world

class World : public Subsystem {
public:
    World();
    ~World() override;

    static World& Get();   // the current Runtime's, made on first use
    static World* Find();  // null when there is no Runtime or no world yet

    // Component changes: rebuild the object's bodies before their next use.
    void MarkDirty(GameObject* go);
    // Drops the object's bodies at once (deactivated or destroyed).
    void Remove(GameObject* go);
    void Flush();
    // True when the rigid body's object is about to be rebuilt and the
    // rebuild reads the body's settings and stored velocities, so a setter
    // may just store its value instead of building the body first.
    bool SettingsWaitForRebuild(Rigidbody& rb);

    // The up-to-date body that carries this rigid body / collider, or null
    // when it takes no part.
    Body* BodyOf(const Rigidbody& rb);
    Body* BodyOf(const Collider& c);

    // The body, back in the simulation if it was parked: for changes.
    Body* BodyForChange(const Rigidbody& rb);
    void Unpark(Body& b);
    void UpdateAabb(Body& b);
    // A weightless body at rest holds its place: Bullet sees it as a resting
    // kinematic body, so contacts neither move it nor wake it, and it joins
    // no island. Forces and velocities set it moving (dynamic again).
    // `refilter` false: the caller changes another flag the pair filter
    // reads and refilters once for both.
    void SetHeld(Body& b, bool held, bool refilter = true);
    // Makes the body's pairs agree with the pair filter again after the
    // flags the filter reads (weightless, held) changed from the given
    // values. Only the proxies whose boxes overlap the body's are visited,
    // so the cost does not grow with the pairs of the rest of the world
    // (re-entering the broadphase would walk all of them, twice).
    void RefilterPairs(Body& b, bool wasWeightless, bool wasHeld);

    // Moves every body of the object to where its transform is now.
    void PlaceFromTransform(GameObject* go);

    void FixedStep(float dt) override;
    void ObjectDestroyed(GameObject* go) override;

    Vector3 Gravity() const { return m_gravity; }
    void SetGravity(const Vector3& g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersTouch(int a, int b) const { return (m_layerMasks[a & 31] >> (b & 31)) & 1u; }

    std::vector<Collider*> OverlapSphere(const Vector3& c, float r, int layerMask);
    bool Raycast(const Vector3& from, const Vector3& dir, float maxDistance, int layerMask, struct RaycastHitData& out);

    btDiscreteDynamicsWorld& Dynamics() { return *m_dynamics; }
    float LinearDamping(float drag) const;

private:
    // Rebuilds the entry's bodies; what rested on the old solid body is woken
    // when the new one no longer covers its place (see WakeUncovered).
    void Rebuild(Entry& e);
    void RebuildBodies(Entry& e);
    // The box of a solid body taking part now; false for none.
    static bool SupportBox(const Body* b, btVector3& mn, btVector3& mx);
    // Wakes the sleeping bodies with gravity that touch the box [mn, mx] of
    // a support that shrank, moved or went, unless `now` (the body that
    // replaced it, or null) still covers that box. Bullet wakes nothing
    // there by itself: a sleeping body's contacts are not looked at again.
    void WakeUncovered(const btVector3& mn, const btVector3& mx, const Body* now);
    std::unique_ptr<Body> MakeBody(Entry& e, Rigidbody* rb, const std::vector<Collider*>& cols, bool trigger,
                                   std::unique_ptr<Body> reuse);
    void AddBody(Body& b, bool parked);
    void Suspend(std::unique_ptr<Body>& b, std::unique_ptr<Body>& spare);
    void DestroyBody(std::unique_ptr<Body>& b);
    // Takes a pooled body's object out of the parked tree.
    void LeaveLimbo(Body& b);
    void Stamp(Body& b, const Pose& parentWorld);
    // `stepStart`: a step follows, and every trigger's sweep starts where it
    // is now; false for a query between steps, which leaves the sweeps be.
    void SyncFromTransforms(bool stepStart = true);
    // Before a query: bodies where game code put them since the last step.
    void SyncForQuery();
    bool SyncBody(Body& b, const Pose& parentWorld);
    Body* UpToDate(const GameObject* go, const void* part, bool isRigidbody);
    void WriteBack();
    void MoveFollowers();
    void Park(Body& b);
    // Both the simulated and the parked bodies in the box.
    void QueryBox(const btVector3& mn, const btVector3& mx, CollectBodies& out);
    void UnparkAround(const std::vector<Body*>& movers);
    void RunTriggers();
    void Dispatch(GameObject* go, const btTransform& start, const btTransform& end, std::vector<struct TriggerHit>& hits);

    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<PairCache> m_pairs;  // outlives the broadphase that fills it
    std::unique_ptr<btDbvtBroadphase> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_dynamics;
    std::unique_ptr<btOverlapFilterCallback> m_filter;
    std::unique_ptr<btDbvtBroadphase> m_parkedBroadphase;
    std::vector<Collider*> m_scratchSolids, m_scratchTriggers;  // Rebuild's lists
    std::vector<btBroadphaseProxy*> m_scratchProxies;           // RefilterPairs' neighbours
    std::unique_ptr<btCollisionWorld> m_parked;
    std::unique_ptr<btOverlapFilterCallback> m_noPairs;

    std::unordered_map<const GameObject*, Entry> m_entries;
    // The entry marked last: one object's components mark it several times
    // in a row (entries keep their place in the map until erased).
    const GameObject* m_lastMarked = nullptr;
    Entry* m_lastMarkedEntry = nullptr;
    std::vector<GameObject*> m_dirty;
    TransformStamp& StampOf(const Body& b) { return m_slots[b.index].stamp; }
    void AddLive(Body& b);
    void RemoveLive(Body& b);

    std::vector<SyncSlot> m_slots;  // every body
    std::vector<Body*> m_live;      // the bodies in the simulated world
    Vector3 m_gravity{0, -9.81f, 0};
    uint64_t m_step = 0;
    // A body brought back stays in the simulation this long, so a mover
    // resting next to parked bodies does not move them in and out each step.
    static constexpr uint64_t kParkDelaySteps = 50;
    uint32_t m_layerMasks[32];
};

struct RaycastHitData {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0}, normal{0, 0, 0};
    float distance = 0;
};

// Tuning shared with the benchmark's plain-Bullet scene, so both measure the
// same settings.
// What each bought is recorded in docs/performance.md.
struct Tuning {
    static constexpr int kSolverIterations = 10;        // loose piles of small cubes
    static constexpr int kCrowdedIterations = 40;       // while many bodies are awake: loose stacks 16 high stand
    static constexpr int kCrowdedAwake = 600;           // awake dynamic bodies from which a step is crowded
    static constexpr float kContactErp = 0.1f;          // share of a penetration pushed out per step
    static constexpr float kLinearSleep = 0.8f;    // m/s
    static constexpr float kAngularSleep = 1.0f;   // rad/s
    static constexpr float kSleepAfter = 0.3f;     // s below both before a body (or a whole pile) may sleep
    static constexpr float kMargin = 0.004f;       // box margin, capped at a fifth of the smallest half edge
    static constexpr float kFriction = 0.6f;
    // Applies the world-wide settings to a Bullet world (the sleep delay is
    // Bullet's own process-wide setting; every world here uses the same).
    // Takes the world's internal tick callback: before each step it sets the
    // solver iterations from the number of awake dynamic bodies.
    static void ApplyTo(btDiscreteDynamicsWorld& w);
};

} // namespace detail
} // namespace Engine
