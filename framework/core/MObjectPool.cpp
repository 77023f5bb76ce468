/*
 * Hands out copies of prefabs and takes them back for reuse. Spawn pops a copy from the prefab's
 * stack, or instantiates one when none is usable, and records it by instance id with the prefab's
 * id and a rising order number. Recycle uses that record to find the stack the copy returns to, so
 * it accepts only copies that are currently recorded. The work goes through one pool object, which
 * instance() finds or makes. Handles can become empty when a copy is destroyed, so spawning and
 * counting test them.
 */
#include "framework/core/MObjectPool.h"

#include "engine/core/Log.h"
#include "framework/core/ResourceCache.h"

#include <algorithm>
#include <stdexcept>

using Engine::GameObject;
using Engine::Transform;

MObjectPool* MObjectPool::instance() {
    if (MObjectPool* p = _instance.Get()) return p;
    // A pool already in the scene is recorded here, so it can be used without waiting for its
    // Awake.
    if (MObjectPool* found = Engine::FindObjectOfType<MObjectPool>()) {
        _instance = found;
        _pooledTrans = found->GetTransform();
        return found;
    }
    GameObject* go = GameObject::Create("[ObjectPool]");
    go->AddComponent<MObjectPool>();  // Awake records it
    return _instance.Get();
}

void MObjectPool::Awake() {
    _instance = this;
    _pooledTrans = GetTransform();
    Engine::DontDestroyOnLoad(GetGameObject());
    if (startupPoolMode == StartupPoolMode::Awake) CreateStartupPools();
}

void MObjectPool::Start() {
    if (startupPoolMode == StartupPoolMode::Start) CreateStartupPools();
}

void MObjectPool::CreateStartupPools() {
    MObjectPool* pool = instance();
    if (pool->startupPoolsCreated) return;
    // Set before the loop, so a repeated or nested call makes no second set of copies.
    pool->startupPoolsCreated = true;
    for (const StartupPool& p : pool->startupPools)
        CreatePool(ResourceCache::Load<GameObject>(p.prefab), p.size);
}

MObjectPool::Pool& MObjectPool::PoolOf(GameObject* prefab) {
    Pool& pool = pooledObjects[prefab->InstanceId()];
    if (!pool.prefab) pool.prefab = prefab;
    return pool;
}

void MObjectPool::CreatePool(GameObject* prefab, int32_t initialPoolSize) {
    if (!prefab) return;
    MObjectPool* self = instance();
    // An existing pool is not topped up, even an empty one that Spawn made: CreatePool(prefab, 5)
    // after a first Spawn adds nothing.
    if (self->pooledObjects.count(prefab->InstanceId())) return;
    Pool& pool = self->PoolOf(prefab);
    if (initialPoolSize <= 0) return;
    bool active = prefab->ActiveSelf();
    prefab->SetActive(false);  // so that the copies are made inactive
    while (pool.stack.size() < static_cast<size_t>(initialPoolSize)) {
        GameObject* copy = Engine::Instantiate(prefab);
        copy->GetTransform()->SetParent(_pooledTrans.Get(), false);
        pool.stack.emplace_back(copy);
    }
    prefab->SetActive(active);
}

GameObject* MObjectPool::Spawn(GameObject* prefab, Transform* parent) {
    if (!prefab) throw std::invalid_argument("[ObjectPool] Spawn() prefab is null");
    MObjectPool* self = instance();
    Pool& pool = self->PoolOf(prefab);
    GameObject* obj = nullptr;
    // Takes the most recently returned copy first. With A, B and a destroyed C on the stack, C is
    // popped and dropped, B is handed out and A remains.
    while (!obj && !pool.stack.empty()) {
        obj = pool.stack.back().Get();  // copies destroyed meanwhile are dropped
        pool.stack.pop_back();
    }
    if (obj) {
        // Moved before activation, so code that activation runs sees the new parent. Without a
        // parent argument the copy stays where it is.
        if (parent) obj->GetTransform()->SetParent(parent, true);
        obj->SetActive(true);
    } else {
        obj = Engine::Instantiate(prefab);
        if (!obj) throw std::runtime_error("[ObjectPool] Spawn() cannot copy " + prefab->Name());
        if (parent) obj->GetTransform()->SetParent(parent, true);
    }
    // A hook of the copy may have reached the pool meanwhile; look it up again.
    instance()->RecordSpawned(obj, prefab->InstanceId());
    return obj;
}

void MObjectPool::RecordSpawned(GameObject* obj, uint64_t prefabId) {
    Spawned entry{obj, prefabId, ++m_spawnOrder};
    // Map nodes taken out by Recycle are kept and refilled here, so a steady cycle of spawning and
    // recycling needs no new map node each time.
    if (m_freeEntries.empty()) {
        spawnedObjects[obj->InstanceId()] = std::move(entry);
        return;
    }
    auto node = std::move(m_freeEntries.back());
    m_freeEntries.pop_back();
    // The key can be changed because the node is outside the map.
    node.key() = obj->InstanceId();
    node.mapped() = std::move(entry);
    auto placed = spawnedObjects.insert(std::move(node));
    if (!placed.inserted) {  // already listed: the new record replaces the old one
        placed.position->second = std::move(placed.node.mapped());
        placed.node.mapped() = Spawned{};
        m_freeEntries.push_back(std::move(placed.node));
    }
}

GameObject* MObjectPool::Spawn(const std::string& resourcePath, Transform* parent) {
    return Spawn(ResourceCache::Load<GameObject>(resourcePath), parent);
}

void MObjectPool::Recycle(GameObject* obj) {
    MObjectPool* self = instance();
    // Null, an object the pool did not hand out and a copy already recycled all end in the same
    // error.
    auto it = obj ? self->spawnedObjects.find(obj->InstanceId()) : self->spawnedObjects.end();
    if (it == self->spawnedObjects.end()) throw std::logic_error("[ObjectPool] obj is not spawnedObject");
    // The prefab id must be read before extract() empties the entry. The records are complete
    // before the copy is moved and switched off, so a hook that calls the pool then finds it
    // already recycled.
    self->pooledObjects[it->second.prefabId].stack.emplace_back(obj);
    auto node = self->spawnedObjects.extract(it);
    node.mapped() = Spawned{};  // holds no handle while idle
    self->m_freeEntries.push_back(std::move(node));
    obj->GetTransform()->SetParent(_pooledTrans.Get(), true);
    obj->SetActive(false);
}

// Works in two passes, because Recycle removes entries from the map being walked: live copies are
// collected first, then returned in hand-out order. A null prefab matches every copy.
void MObjectPool::RecycleMatching(const GameObject* prefab) {
    MObjectPool* self = instance();
    std::vector<std::pair<uint64_t, uint64_t>> order;  // hand-out order, copy id
    for (auto it = self->spawnedObjects.begin(); it != self->spawnedObjects.end();) {
        if (prefab && it->second.prefabId != prefab->InstanceId()) { ++it; continue; }
        if (!it->second.obj) {
            // Destroyed while handed out (with its scene): nothing to recycle.
            it = self->spawnedObjects.erase(it);
            continue;
        }
        order.emplace_back(it->second.order, it->first);
        ++it;
    }
    // Pairs sort by order number first: orders 7, 2 and 5 are recycled as 2, 5, 7, whatever the
    // map's own order.
    std::sort(order.begin(), order.end());
    tempList.clear();
    for (auto& [o, id] : order) tempList.push_back(self->spawnedObjects[id].obj);
    for (auto& r : tempList)
        if (GameObject* go = r.Get()) {
            // Recycling an earlier copy may have led to this one being recycled too, and a second
            // Recycle would throw.
            if (self->spawnedObjects.count(go->InstanceId())) Recycle(go);
        }
    tempList.clear();
}

void MObjectPool::RecycleAll(GameObject* prefab) {
    // Null must stop here, since RecycleMatching would take it to mean every prefab.
    if (prefab) RecycleMatching(prefab);
}

void MObjectPool::RecycleAll() { RecycleMatching(nullptr); }

bool MObjectPool::IsSpawned(const GameObject* obj) {
    return obj && instance()->spawnedObjects.count(obj->InstanceId()) != 0;
}

int32_t MObjectPool::CountPooled(const GameObject* prefab) {
    if (!prefab) return 0;
    MObjectPool* self = instance();
    auto it = self->pooledObjects.find(prefab->InstanceId());
    if (it == self->pooledObjects.end()) return 0;
    // Handles of destroyed copies are left out, so the count can be lower than the stack's size.
    return static_cast<int32_t>(std::count_if(it->second.stack.begin(), it->second.stack.end(),
                                              [](const auto& r) { return static_cast<bool>(r); }));
}

int32_t MObjectPool::CountSpawned(const GameObject* prefab) {
    if (!prefab) return 0;
    int32_t n = 0;
    for (auto& [id, s] : instance()->spawnedObjects)
        if (s.prefabId == prefab->InstanceId() && s.obj) ++n;
    return n;
}

int32_t MObjectPool::CountAllPooled() {
    int32_t n = 0;
    for (auto& [id, pool] : instance()->pooledObjects)
        for (auto& r : pool.stack)
            if (r) ++n;
    return n;
}

// Copies still handed out are untouched. The emptied pool entry stays in the map, so a later
// CreatePool for this prefab returns without making copies.
void MObjectPool::DestroyPooled(GameObject* prefab) {
    if (!prefab) return;
    MObjectPool* self = instance();
    auto it = self->pooledObjects.find(prefab->InstanceId());
    if (it == self->pooledObjects.end()) return;
    for (auto& r : it->second.stack) Engine::Destroy(r.Get());
    it->second.stack.clear();
}

void MObjectPool::DestroyAll(GameObject* prefab) {
    // Recycling comes first, so that handed-out copies are on the stack when it is destroyed.
    RecycleAll(prefab);
    DestroyPooled(prefab);
}
