#pragma once
// The simulated world's list of overlapping pairs.
//
// Bullet's own list finds a pair through one hash table over every pair of
// the world, and takes a body's pairs out (when it leaves the world) by
// walking the whole list twice. In a world of a few thousand loose cubes
// (tens of thousands of pairs) that made each body leaving cost a walk of
// every pair (a model taken down, or voxels parked after a shake, stalled
// the frame quadratically) and each pair looked up a likely cache miss.
//
// Here every pair is also filed under both of its proxies, so that finding,
// adding and removing a body's pairs touches only that body's entries and
// its partners'. The pair array itself is kept exactly as Bullet's list
// keeps it (new pairs at the end, a removed pair replaced by the last one,
// removals during a walk in the same order), so the solver meets pairs in
// the same order and a run steps exactly as it did with Bullet's list.
//
// A proxy's entries are found through its collision object's third user
// index, which this layer keeps free for it (-1: no entries yet).
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

namespace Engine::detail {

class PairCache final : public btOverlappingPairCache {
public:
    PairCache() = default;
    PairCache(const PairCache&) = delete;
    PairCache& operator=(const PairCache&) = delete;

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanOverlappingPair(btBroadphasePair& pair, btDispatcher* dispatcher) override;
    btBroadphasePair* findPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;

    btBroadphasePair* getOverlappingPairArrayPtr() override { return m_pairs.size() ? &m_pairs[0] : nullptr; }
    const btBroadphasePair* getOverlappingPairArrayPtr() const override {
        return m_pairs.size() ? &m_pairs[0] : nullptr;
    }
    btBroadphasePairArray& getOverlappingPairArray() override { return m_pairs; }
    int getNumOverlappingPairs() const override { return m_pairs.size(); }

    bool needsBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    btOverlapFilterCallback* getOverlapFilterCallback() override { return m_filter; }
    void setOverlapFilterCallback(btOverlapFilterCallback* filter) override { m_filter = filter; }
    void setInternalGhostPairCallback(btOverlappingPairCallback* ghost) override { m_ghost = ghost; }

    // The walk with dispatch info is the base class's: it comes here.
    using btOverlappingPairCache::processAllOverlappingPairs;
    void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher) override;
    bool hasDeferredRemoval() override { return false; }
    void sortOverlappingPairs(btDispatcher* dispatcher) override;

    // Entries kept for proxies (for tests: a proxy that left gives its back).
    size_t ProxiesWithEntries() const { return m_links.size() - m_freeSlots.size(); }

private:
    struct Link {
        btBroadphaseProxy* other;
        int pair;  // index into m_pairs
    };
    using Links = std::vector<Link>;

    Links* LinksOf(const btBroadphaseProxy* p);
    Links& LinksFor(btBroadphaseProxy* p);  // made on first use
    int IndexOf(const btBroadphaseProxy* a, const btBroadphaseProxy* b);
    static void Unlink(Links& links, const btBroadphaseProxy* other);
    static void Relink(Links& links, const btBroadphaseProxy* other, int pair);
    void RemoveAt(int index);

    btBroadphasePairArray m_pairs;
    std::vector<Links> m_links;   // by slot; a freed slot keeps its memory for the next proxy
    std::vector<int> m_freeSlots;
    btOverlapFilterCallback* m_filter = nullptr;
    btOverlappingPairCallback* m_ghost = nullptr;
};

} // namespace Engine::detail
