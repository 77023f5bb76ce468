#pragma once
// Bullet's dynamics world with bodies that leave it in constant time.
//
// Bullet finds a leaving body in its list of moving bodies by a linear
// search, so clearing a few thousand loose cubes (or a model going back to
// the pool) cost the square of their number. Here each body keeps its place
// in that list in its collision object's second user index, which this
// layer keeps free for it. The list changes exactly as Bullet changes it (a
// leaving body's place taken by the last one), so the bodies are stepped in
// the same order as before.
#include <btBulletDynamicsCommon.h>

namespace Engine::detail {

// Bullet's dispatcher, which passes over a sleeping body resting on static
// scenery. Bullet skips a pair only when both sides sleep, and a static
// collision object never sleeps, so every cube asleep on the ground had its
// contacts computed again every step; a static rigid body is put to sleep by
// Bullet for the same reason.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if ((a->isStaticObject() && !b->isActive()) || (b->isStaticObject() && !a->isActive())) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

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
