// The world's parts that stand in for Bullet's own: the pair list (the same
// pairs in the same order through any mix of adds, removals, walks that
// remove and bodies leaving, so that replacing it changes no simulation),
// the moving-body list, and the dispatcher's choice of the pairs that need
// contact work.
#include "engine/physics/detail/PairCache.h"
#include "engine/physics/detail/DynamicsWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using Engine::detail::PairCache;

namespace {

// Proxies with collision objects behind them, as the broadphase hands them
// to a pair list (each list sees its own copies, so both can keep entries).
struct Proxies {
    // Held by pointer so that each object's address, stored in its proxy, stays put while this
    // vector grows.
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Sized once in the constructor: the pair lists keep pointers into it, and IndexOf subtracts
    // from its start.
    std::vector<btBroadphaseProxy> proxies;
    explicit Proxies(int n) : proxies(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            objects.push_back(std::make_unique<btCollisionObject>());
            btBroadphaseProxy& p = proxies[static_cast<size_t>(i)];
            p.m_clientObject = objects.back().get();
            // Index and id run opposite ways: index 1 has id 993 and index 2 has 986, so a list
            // that puts the lower id first shows them as 2-1.
            p.m_uniqueId = 1000 - 7 * i;  // ids not in creation order
            // A pair needs each side's group in the other's mask: 0 (group 2, mask 1) and 1 (group
            // 1, mask 3) pass, while 0 and 5 fail, as 2 & 1 is 0.
            p.m_collisionFilterGroup = (i % 5 == 0) ? 2 : 1;  // some never pair with each other
            p.m_collisionFilterMask = (i % 5 == 0) ? 1 : 3;
        }
    }
    btBroadphaseProxy* operator[](int i) { return &proxies[static_cast<size_t>(i)]; }
    int IndexOf(const btBroadphaseProxy* p) const { return static_cast<int>(p - proxies.data()); }
};

// Writes the pairs in array order as indices, such as "2-1 ", because the two lists hold different
// pointers. A difference in order, or in which proxy comes first, shows up too.
std::string Listed(btOverlappingPairCache& cache, const Proxies& side) {
    std::string s;
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        s += std::to_string(side.IndexOf(pairs[i].m_pProxy0)) + "-" + std::to_string(side.IndexOf(pairs[i].m_pProxy1)) + " ";
    return s;
}

// Removes the pairs whose two indices add up to a multiple of `every`.
struct RemoveSome : btOverlapCallback {
    const Proxies& side;
    int every;
    RemoveSome(const Proxies& s, int e) : side(s), every(e) {}
    // Returning true tells the list to drop the pair during the walk. With every = 3, pair 5-1
    // goes (6 % 3 is 0) and 5-2 stays.
    bool processOverlap(btBroadphasePair& p) override {
        return (side.IndexOf(p.m_pProxy0) + side.IndexOf(p.m_pProxy1)) % every == 0;
    }
};

// Feeds both lists one random stream of operations, roughly 55 % adds, 30 % removals, 5 % removing
// walks, 7 % leaving proxies and 3 % lookups.
TEST(WorldParts, KeepsBulletsPairOrderThroughRandomChanges) {
    constexpr int kProxies = 40;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        Proxies mine(kProxies), theirs(kProxies);
        PairCache cache;
        btHashedOverlappingPairCache bullet;
        std::mt19937 rng(seed);
        auto pick = [&] { return static_cast<int>(rng() % kProxies); };
        for (int step = 0; step < 3000; ++step) {
            const unsigned op = rng() % 100;
            if (op < 55) {
                int a = pick(), b = pick();
                if (a == b) continue;
                btBroadphasePair* m = cache.addOverlappingPair(mine[a], mine[b]);
                btBroadphasePair* t = bullet.addOverlappingPair(theirs[a], theirs[b]);
                // Each list returns a pointer into its own storage, so only null or not can be
                // compared. A pair already listed comes back non-null.
                ASSERT_EQ(m == nullptr, t == nullptr) << "the filter decides alike";
            } else if (op < 85) {
                int a = pick(), b = pick();
                cache.removeOverlappingPair(mine[a], mine[b], nullptr);
                bullet.removeOverlappingPair(theirs[a], theirs[b], nullptr);
            } else if (op < 90) {
                // t copies m's divisor (3 to 7) instead of drawing again, so both walks remove the
                // same pairs.
                RemoveSome m(mine, 3 + static_cast<int>(rng() % 5)), t(theirs, m.every);
                cache.processAllOverlappingPairs(&m, nullptr);
                bullet.processAllOverlappingPairs(&t, nullptr);
            } else if (op < 97) {
                // A body leaves (its proxy may come back as a new one).
                int a = pick();
                cache.removeOverlappingPairsContainingProxy(mine[a], nullptr);
                bullet.removeOverlappingPairsContainingProxy(theirs[a], nullptr);
            } else {
                int a = pick(), b = pick();
                ASSERT_EQ(cache.findPair(mine[a], mine[b]) == nullptr, bullet.findPair(theirs[a], theirs[b]) == nullptr);
            }
            // Checked after each operation, so a failure names the step where the lists first
            // part; the seed is enough to replay it.
            ASSERT_EQ(Listed(cache, mine), Listed(bullet, theirs)) << "seed " << seed << ", step " << step;
        }
        EXPECT_GT(cache.getNumOverlappingPairs(), 20) << "the run kept a list worth comparing";
        // Empties the list through the leaving-proxy path, so that the last check can catch
        // per-proxy entries that outlive their pairs.
        for (int i = 0; i < kProxies; ++i) cache.removeOverlappingPairsContainingProxy(mine[i], nullptr);
        EXPECT_EQ(cache.getNumOverlappingPairs(), 0);
        EXPECT_EQ(cache.ProxiesWithEntries(), 0u) << "every leaving proxy gave its entries back";
    }
}

TEST(WorldParts, PairsAreFoundEitherWayRoundAndKeepTheirData) {
    Proxies p(6);
    PairCache cache;
    btBroadphasePair* ab = cache.addOverlappingPair(p[1], p[2]);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->m_pProxy0, p[2]) << "the lower id first, as Bullet keeps it";
    int data = 7;
    // removeOverlappingPair hands this field back, which shows below that the data stayed with the
    // pair.
    ab->m_internalInfo1 = &data;
    EXPECT_EQ(cache.addOverlappingPair(p[2], p[1]), ab) << "no second copy";
    EXPECT_EQ(cache.findPair(p[1], p[2]), ab);
    EXPECT_EQ(cache.findPair(p[1], p[0]), nullptr);
    EXPECT_EQ(cache.removeOverlappingPair(p[1], p[2], nullptr), &data);
    EXPECT_EQ(cache.removeOverlappingPair(p[1], p[2], nullptr), nullptr);
    EXPECT_NE(cache.addOverlappingPair(p[0], p[1]), nullptr);
    EXPECT_EQ(cache.addOverlappingPair(p[0], p[5]), nullptr) << "neither's group is in the other's mask";
    EXPECT_EQ(cache.getNumOverlappingPairs(), 1);
}

// Bodies leave the moving-body list in constant time and it changes exactly
// as Bullet's: the last one takes the leaver's place.
TEST(WorldParts, WorldKeepsItsBodyListInBulletsOrder) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    // The broadphase uses this list without owning it, so it is declared first and outlives both
    // the broadphase and the world.
    PairCache pairs;
    btDbvtBroadphase broadphase(&pairs);
    btSequentialImpulseConstraintSolver solver;
    Engine::detail::DynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    btBoxShape box(btVector3(0.1f, 0.1f, 0.1f));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < 6; ++i) {
        // Boxes 0.2 wide at every 0.15 overlap by 0.05. The position is set before adding because
        // the broadphase takes the bounds and finds the pairs then, with no step run.
        btTransform at(btQuaternion::getIdentity(), btVector3(0.15f * static_cast<float>(i), 0, 0));
        bodies.push_back(std::make_unique<btRigidBody>(1.0f, nullptr, &box));
        bodies.back()->setWorldTransform(at);
        world.addRigidBody(bodies.back().get());
    }
    EXPECT_GT(pairs.getNumOverlappingPairs(), 0) << "neighbours overlap";
    auto order = [&] {
        std::string s;
        const auto& list = world.getNonStaticRigidBodies();
        for (int i = 0; i < list.size(); ++i)
            for (size_t j = 0; j < bodies.size(); ++j)
                if (list[i] == bodies[j].get()) s += std::to_string(j);
        return s;
    };
    // The list starts as 012345; the last body, 5, moves into slot 1.
    world.removeRigidBody(bodies[1].get());
    EXPECT_EQ(order(), "05234");
    // Without 5 the list is 0423; removing 4 then moves 3 into slot 1.
    world.removeRigidBody(bodies[5].get());
    world.removeRigidBody(bodies[4].get());
    EXPECT_EQ(order(), "032");
    // Body 1 comes back at the end, giving 0321, and as the last one takes slot 0 when body 0
    // leaves.
    world.addRigidBody(bodies[1].get());
    world.removeRigidBody(bodies[0].get());
    EXPECT_EQ(order(), "132");
    world.removeRigidBody(bodies[0].get());  // not in the world: nothing changes
    EXPECT_EQ(order(), "132");
    // The bodies are destroyed before the world, so they must all have left it by then.
    for (int i : {1, 2, 3}) world.removeRigidBody(bodies[static_cast<size_t>(i)].get());
    EXPECT_EQ(order(), "");
    EXPECT_EQ(pairs.getNumOverlappingPairs(), 0);
    EXPECT_EQ(pairs.ProxiesWithEntries(), 0u);
}

// Contact work is skipped only where it can change nothing: a sleeping body
// against static scenery, or two sleeping bodies.
TEST(WorldParts, DispatcherSkipsOnlyPairsThatCannotMove) {
    // Each case: a body sunk a little into another; contacts found in a
    // first pass, then emptied and looked for again in a second.
    struct Case {
        const char* what;
        int state;        // of the body
        int otherState;   // of the other body; -1: static scenery
        // Whether contact points are expected after the first pass and after the second.
        bool first, again;
    };
    const Case cases[] = {
        {"awake body on the ground", ACTIVE_TAG, -1, true, true},
        {"sleeping body on the ground: a new pair once", ISLAND_SLEEPING, -1, true, false},
        {"awake body against a sleeping one", ACTIVE_TAG, ISLAND_SLEEPING, true, true},
        {"two sleeping bodies", ISLAND_SLEEPING, ISLAND_SLEEPING, false, false},
    };
    for (const Case& c : cases) {
        // The broadphase numbers proxies as they are added and a pair puts the lower number first,
        // so the other order swaps the two sides the dispatcher sees.
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (swapped ? ", added the other way round" : ""));
            btDefaultCollisionConfiguration config;
            Engine::detail::Dispatcher dispatcher(&config);
            btDbvtBroadphase broadphase;
            btCollisionWorld world(&dispatcher, &broadphase, &config);
            btBoxShape box(btVector3(0.1f, 0.1f, 0.1f));
            auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &box);
            body->forceActivationState(c.state);
            std::unique_ptr<btCollisionObject> other;
            if (c.otherState < 0) {
                other = std::make_unique<btCollisionObject>();
                other->setCollisionShape(&box);
                other->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            } else {
                auto o = std::make_unique<btRigidBody>(1.0f, nullptr, &box);
                o->forceActivationState(c.otherState);
                other = std::move(o);
            }
            // The body stays at the origin and both boxes are 0.2 high, so centres 0.19 apart
            // overlap by 0.01.
            other->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.19f, 0)));
            if (swapped) world.addCollisionObject(other.get()), world.addCollisionObject(body.get());
            else world.addCollisionObject(body.get()), world.addCollisionObject(other.get());
            auto contacts = [&] {
                int n = 0;
                for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
                    n += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
                return n;
            };
            world.performDiscreteCollisionDetection();
            EXPECT_EQ(contacts() > 0, c.first);
            // Without its points a manifold tells whether the second pass did work: a processed
            // pair finds them again, a skipped one stays at zero. That is why contacts() counts
            // points and not manifolds.
            for (int i = 0; i < dispatcher.getNumManifolds(); ++i) dispatcher.getManifoldByIndexInternal(i)->clearManifold();
            world.performDiscreteCollisionDetection();
            EXPECT_EQ(contacts() > 0, c.again);
            // Both objects are destroyed before the world, whose destructor goes through whatever
            // it still holds.
            world.removeCollisionObject(body.get());
            world.removeCollisionObject(other.get());
        }
    }
}

// What the dispatcher passes over changes nothing: a pile of boxes falling,
// sliding and going to sleep on a static ground steps bit for bit as with
// Bullet's own dispatcher.
TEST(WorldParts, DispatcherStepsAPileExactlyAsBulletDoes) {
    // Each scene has its own solver, broadphase and bodies, built the same way, so the dispatcher
    // is the one difference between the two.
    struct Scene {
        btDefaultCollisionConfiguration config;
        std::unique_ptr<btCollisionDispatcher> dispatcher;
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        std::unique_ptr<btDiscreteDynamicsWorld> world;
        btBoxShape groundShape{btVector3(5, 0.1f, 5)}, box{btVector3(0.1f, 0.1f, 0.1f)};
        btCollisionObject ground;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        explicit Scene(bool ours) {
            dispatcher = ours ? std::make_unique<Engine::detail::Dispatcher>(&config)
                              : std::make_unique<btCollisionDispatcher>(&config);
            world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
            ground.setCollisionShape(&groundShape);
            ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // A half-height of 0.1 centred at -0.1 puts the top of the ground at y = 0, where the
            // lowest boxes start.
            ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.1f, 0)));
            world->addCollisionObject(&ground);
            btVector3 inertia;
            // Bullet takes zero inertia as a body that cannot turn, and the boxes have to tumble
            // for the rotations to be worth comparing.
            box.calculateLocalInertia(1, inertia);
            for (int i = 0; i < 40; ++i) {
                btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &box, inertia);
                ci.m_startWorldTransform.setIdentity();
                // Eight layers of five, with gaps of 0.01 in x and y. Box 7 is column 2 of layer
                // 1: x 0.42, y 0.31, z 0.03.
                ci.m_startWorldTransform.setOrigin(
                    btVector3(0.21f * static_cast<float>(i % 5), 0.1f + 0.21f * static_cast<float>(i / 5), 0.03f * static_cast<float>(i % 3)));
                bodies.push_back(std::make_unique<btRigidBody>(ci));
                bodies.back()->setLinearVelocity(btVector3(i % 2 ? 1.5f : -1.0f, 0, i % 3 ? 0.5f : 0));
                world->addRigidBody(bodies.back().get());
            }
        }
        // Runs before the members are destroyed. Left to themselves, the bodies and the ground
        // would go before the world that still points to them.
        ~Scene() {
            for (auto& b : bodies) world->removeRigidBody(b.get());
            world->removeCollisionObject(&ground);
        }
    };
    Scene bullet(false), ours(true);
    int sleeping = 0;
    for (int step = 0; step < 400; ++step) {
        // With zero substeps Bullet takes one step of exactly the given time and carries no
        // remainder, so the transforms compared are simulated, not interpolated. 400 steps make 8
        // s.
        bullet.world->stepSimulation(0.02f, 0, 0.02f);
        ours.world->stepSimulation(0.02f, 0, 0.02f);
        for (size_t i = 0; i < bullet.bodies.size(); ++i) {
            const btTransform& a = bullet.bodies[i]->getWorldTransform();
            const btTransform& b = ours.bodies[i]->getWorldTransform();
            // Exact equality, with no tolerance, and a stop at the first difference, since one
            // differing bit soon spreads through the pile.
            ASSERT_TRUE(a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis()) << "body " << i << ", step " << step;
        }
    }
    for (auto& b : ours.bodies) sleeping += b->isActive() ? 0 : 1;
    EXPECT_GT(sleeping, 30) << "the pile came to rest, so sleeping pairs were passed over";
}

} // namespace
