/*
 * Keeps an array of overlapping pairs in step with link lists held per proxy. For the pair at
 * index i, each of its two proxies holds one link with that index and the other proxy, so every
 * change to the array must update both lists. Lookups go through the links, additions append to
 * the array, and removals free the pair's algorithm before the last pair fills the gap. A proxy
 * gets its list with its first pair and gives it back when all its pairs are removed for leaving.
 */
#include "engine/physics/detail/PairCache.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <utility>

namespace Engine::detail {
namespace {

btCollisionObject* ObjectOf(const btBroadphaseProxy* p) { return static_cast<btCollisionObject*>(p->m_clientObject); }

// Puts the lower unique id first, so a pair asked for as (a, b) or (b, a) is stored and reported
// to the ghost callback the same way round.
void Ordered(btBroadphaseProxy*& a, btBroadphaseProxy*& b) {
    if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
}

} // namespace

// The pointer leads into m_links, so it holds only until LinksFor adds a slot.
PairCache::Links* PairCache::LinksOf(const btBroadphaseProxy* p) {
    const int slot = ObjectOf(p)->getUserIndex3();
    return slot >= 0 ? &m_links[static_cast<size_t>(slot)] : nullptr;
}

PairCache::Links& PairCache::LinksFor(btBroadphaseProxy* p) {
    btCollisionObject* o = ObjectOf(p);
    int slot = o->getUserIndex3();
    if (slot < 0) {
        // A freed slot's list is already empty, because removeOverlappingPairsContainingProxy
        // drains it before giving the slot back.
        if (!m_freeSlots.empty()) {
            slot = m_freeSlots.back();
            m_freeSlots.pop_back();
        } else {
            slot = static_cast<int>(m_links.size());
            m_links.emplace_back();
        }
        o->setUserIndex3(slot);
    }
    return m_links[static_cast<size_t>(slot)];
}

int PairCache::IndexOf(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    const Links* la = LinksOf(a);
    const Links* lb = LinksOf(b);
    if (!la || !lb) return -1;
    // The shorter list answers.
    if (lb->size() < la->size()) {
        // The proxies swap along with the lists, since the search looks for the partner of the
        // list's owner. With 3 links against 200, at most 3 are compared.
        std::swap(la, lb);
        std::swap(a, b);
    }
    for (const Link& l : *la)
        if (l.other == b) return l.pair;
    return -1;
}

void PairCache::Unlink(Links& links, const btBroadphaseProxy* other) {
    for (Link& l : links)
        if (l.other == other) {
            // The last link fills the hole, so a list is in no particular order; callers that need
            // array order must look for it themselves.
            l = links.back();
            links.pop_back();
            return;
        }
}

void PairCache::Relink(Links& links, const btBroadphaseProxy* other, int pair) {
    for (Link& l : links)
        if (l.other == other) {
            l.pair = pair;
            return;
        }
}

bool PairCache::needsBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (m_filter) return m_filter->needBroadphaseCollision(a, b);
    // Both sides must accept: group 1 with mask 2 against group 2 with mask 2 is refused, as the
    // second mask lacks group 1.
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
}

// Returns null when the filter refuses the pair, and the existing entry when it is already listed.
// The pointer leads into m_pairs, so a later addition or removal can make it stale.
btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    if (!needsBroadphaseCollision(a, b)) return nullptr;
    Ordered(a, b);
    if (int found = IndexOf(a, b); found >= 0) return &m_pairs[found];
    if (m_ghost) m_ghost->addOverlappingPair(a, b);
    const int index = m_pairs.size();
    m_pairs.push_back(btBroadphasePair(*a, *b));
    LinksFor(a);  // both made before either is held: making one may move the other
    LinksFor(b);
    LinksOf(a)->push_back({b, index});
    LinksOf(b)->push_back({a, index});
    return &m_pairs[index];
}

btBroadphasePair* PairCache::findPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int index = IndexOf(a, b);
    return index >= 0 ? &m_pairs[index] : nullptr;
}

void PairCache::cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) {
    if (pair.m_algorithm && dispatcher) {
        // The dispatcher owns the memory, so the destructor is called by hand and the block handed
        // back. Clearing the pointer makes a second clean do nothing.
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher->freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
}

void PairCache::RemoveAt(int index) {
    // A copy, because the entry is overwritten below while its proxies are still needed.
    const btBroadphasePair gone = m_pairs[index];
    Unlink(*LinksOf(gone.m_pProxy0), gone.m_pProxy1);
    Unlink(*LinksOf(gone.m_pProxy1), gone.m_pProxy0);
    const int last = m_pairs.size() - 1;
    // With 5 pairs and index 1 removed, pair 4 moves to place 1 and both of its links change from
    // 4 to 1.
    if (index != last) {
        const btBroadphasePair& moved = m_pairs[last];
        Relink(*LinksOf(moved.m_pProxy0), moved.m_pProxy1, index);
        Relink(*LinksOf(moved.m_pProxy1), moved.m_pProxy0, index);
        m_pairs[index] = moved;
    }
    m_pairs.pop_back();
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    Ordered(a, b);
    const int index = IndexOf(a, b);
    if (index < 0) return nullptr;
    cleanOverlappingPair(m_pairs[index], dispatcher);
    // Read before RemoveAt, which puts another pair in this place or drops it.
    void* user = m_pairs[index].m_internalInfo1;
    if (m_ghost) m_ghost->removeOverlappingPair(a, b, dispatcher);
    RemoveAt(index);
    return user;
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // In the order a walk over the list from its start would take them out:
    // always the pair nearest the start (a pair moved into a freed place may
    // be the next one).
    if (Links* links = LinksOf(proxy)) {
        // The smallest index is searched anew each time, as a removal can renumber the links. With
        // pairs at 2 and 9, the last, removing 2 brings 9 to place 2. Removals never grow m_links,
        // so the list pointer stays good.
        while (!links->empty()) {
            auto first = std::min_element(links->begin(), links->end(),
                                          [](const Link& x, const Link& y) { return x.pair < y.pair; });
            const btBroadphasePair& p = m_pairs[first->pair];
            removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher);
        }
        // The proxy is leaving: its slot (and the list's memory) goes to the next.
        btCollisionObject* o = ObjectOf(proxy);
        m_freeSlots.push_back(o->getUserIndex3());
        o->setUserIndex3(-1);
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Links* links = LinksOf(proxy);
    if (!links || links->empty()) return;
    // In list order: freeing an algorithm gives back its contact manifold,
    // and the order of those changes the order the solver meets contacts.
    std::sort(links->begin(), links->end(), [](const Link& x, const Link& y) { return x.pair < y.pair; });
    // The pairs stay listed and linked; they lose only their algorithms.
    for (const Link& l : *links) cleanOverlappingPair(m_pairs[l.pair], dispatcher);
}

void PairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher) {
    for (int i = 0; i < m_pairs.size();) {
        btBroadphasePair& pair = m_pairs[i];
        // After a removal i stays put, because the former last pair now sits there and has not
        // been visited yet.
        if (callback->processOverlap(pair)) removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        else ++i;
    }
}

// Rebuilds the list through the normal remove and add paths, so links and ghost callback follow
// along. Algorithms are freed on the way and the filter is asked again. The copies serve only for
// their proxies, since their algorithm pointers are stale after the removals.
void PairCache::sortOverlappingPairs(btDispatcher* dispatcher) {
    std::vector<btBroadphasePair> pairs;
    pairs.reserve(static_cast<size_t>(m_pairs.size()));
    for (int i = 0; i < m_pairs.size(); ++i) pairs.push_back(m_pairs[i]);
    for (const btBroadphasePair& p : pairs) removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher);
    std::sort(pairs.begin(), pairs.end(), [](const btBroadphasePair& x, const btBroadphasePair& y) {
        if (x.m_pProxy0->m_uniqueId != y.m_pProxy0->m_uniqueId) return x.m_pProxy0->m_uniqueId < y.m_pProxy0->m_uniqueId;
        return x.m_pProxy1->m_uniqueId < y.m_pProxy1->m_uniqueId;
    });
    for (const btBroadphasePair& p : pairs) addOverlappingPair(p.m_pProxy0, p.m_pProxy1);
}

} // namespace Engine::detail
