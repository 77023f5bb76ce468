#pragma once
// Bullet's dispatcher and dynamics world, changed only where their stock
// behaviour costs the game work that changes nothing: the same bodies step
// to the same results (tests compare them with Bullet's own, bit for bit).
#include <btBulletDynamicsCommon.h>

namespace Engine::detail {

// Bullet's dispatcher, which passes over a sleeping body resting on static
// scenery. Bullet skips a pair only when both sides sleep, and a static
// collision object never sleeps, so every cube asleep on the ground had its
// contacts computed again every step; a static rigid body is put to sleep by
// Bullet for the same reason. A new pair is tested once all the same: a
// body made anew while asleep (a new shape or layer) would otherwise hold no
// contact with the ground under it, and a cube landing on it, which wakes
// it only after the step's contacts were found, would push it into the
// ground.
//
// It also passes over a pair of boxes that lie apart and hold no contact.
// The broadphase keeps a pair while the boxes' grown volumes overlap, so
// bodies moving side by side keep pairs whose boxes are centimetres apart,
// and Bullet tested each of them in full every step. Boxes apart by more
// than the contact distance make no contact point, so with none held
// there is nothing the test could change.
class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        setNearCallback(&NearPair);
    }
private:
    static void NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        if (pair.m_algorithm && (RestsOnScenery(pair) || (ApartBoxes(pair) && HoldsNoContact(*pair.m_algorithm))))
            return;
        defaultNearCallback(pair, dispatcher, info);
    }
    static bool RestsOnScenery(const btBroadphasePair& pair) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        return (a->isStaticObject() && !b->isActive()) || (b->isStaticObject() && !a->isActive());
    }
    static bool ApartBoxes(const btBroadphasePair& pair) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (a->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE ||
            b->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return false;
        // The proxies' boxes are the shapes' current bounds (with their
        // margins); kept apart by twice the contact distance to be sure.
        const btScalar d = 2 * gContactBreakingThreshold;
        const btVector3 gap(d, d, d);
        return !TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin - gap, pair.m_pProxy0->m_aabbMax + gap,
                                     pair.m_pProxy1->m_aabbMin, pair.m_pProxy1->m_aabbMax);
    }
    static bool HoldsNoContact(btCollisionAlgorithm& algorithm) {
        thread_local btManifoldArray manifolds;
        manifolds.resize(0);
        algorithm.getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i)
            if (manifolds[i]->getNumContacts() > 0) return false;
        return true;
    }
};

// The dynamics world, with bodies that leave it in constant time. Bullet
// finds a leaving body in its list of moving bodies by a linear search, so
// clearing a few thousand loose cubes (or a model going back to the pool)
// cost the square of their number. Here each body keeps its place in that
// list in its collision object's second user index, which this layer keeps
// free for it. The list changes exactly as Bullet changes it (a leaving
// body's place taken by the last one), so the bodies are stepped in the
// same order as before.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        NoteAdded(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        NoteAdded(body);
    }
    void removeRigidBody(btRigidBody* body) override {
        auto& list = m_nonStaticRigidBodies;
        int i = body->getUserIndex2();
        if (i < 0 || i >= list.size() || list[i] != body) i = list.findLinearSearch(body);
        if (i < list.size()) {
            const int last = list.size() - 1;
            list.swap(i, last);
            list[i]->setUserIndex2(i);
            list.pop_back();
        }
        body->setUserIndex2(-1);
        btCollisionWorld::removeCollisionObject(body);
    }

private:
    void NoteAdded(btRigidBody* body) {
        auto& list = m_nonStaticRigidBodies;
        if (list.size() && list[list.size() - 1] == body) body->setUserIndex2(list.size() - 1);
    }
};

} // namespace Engine::detail
