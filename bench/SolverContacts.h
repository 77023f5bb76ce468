#pragma once
// Contact points the solver works on after a step: those in manifolds with
// an awake dynamic body (shared by the physics and game benchmarks).
#include <btBulletDynamicsCommon.h>

inline long SolverContacts(btDynamicsWorld& w) {
    long n = 0;
    btDispatcher* d = w.getDispatcher();
    auto live = [](const btCollisionObject* o) { return o->isActive() && !o->isStaticOrKinematicObject(); };
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        if (live(m->getBody0()) || live(m->getBody1())) n += m->getNumContacts();
    }
    return n;
}
