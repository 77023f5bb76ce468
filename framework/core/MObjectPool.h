#pragma once
// MObjectPool: deactivated copies of template objects, kept for reuse.
//
//   GameObject* b = MObjectPool::Spawn(bulletTemplate, parent);
//   ...
//   MObjectPool::Recycle(b);
//
// Each template has a stack of idle copies; the copy recycled last is handed
// out first. Idle copies are inactive children of the pool's object, which
// survives scene loads. A handed-out copy is wherever its caller put it:
//   - Spawn of a reused copy activates it and, with a parent, re-parents it
//     keeping its world placement (without one it stays under the pool);
//   - Spawn of a new copy instantiates the template (the copy's active state
//     is the template's) at the root of the active scene, or under the parent
//     keeping its world placement.
// Neither resets the pose. Recycling an object the pool did not hand out
// raises std::logic_error "[ObjectPool] obj is not spawnedObject". Spawn of a
// missing template raises std::invalid_argument. Every operation is static and
// finds or makes the pool object ("[ObjectPool]") first. Main thread only.
#include "engine/core/Enum.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

template <class T>
concept PoolComponent = std::is_base_of_v<Engine::Component, T>;

// When the start-up pools are made.
enum class StartupPoolMode : int32_t { Awake = 0, Start = 1, CallManually = 2 };
VW_ENUM_NAMES(StartupPoolMode, {StartupPoolMode::Awake, "Awake"}, {StartupPoolMode::Start, "Start"},
              {StartupPoolMode::CallManually, "CallManually"});

class MObjectPool : public Engine::Behaviour {
    VW_COMPONENT(MObjectPool)
public:
    // A pool to fill in advance: `size` idle copies of the template at the
    // resource path `prefab`.
    struct StartupPool {
        int32_t size = 0;
        std::string prefab;
        template <class V> void Reflect(V& v) {
            v("size", size);
            v("prefab", prefab);
        }
    };

    // Editor settings.
    StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
    std::vector<StartupPool> startupPools;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("startupPoolMode", startupPoolMode);
        v("startupPools", startupPools);
    }

    static MObjectPool* instance();

    // Makes the start-up pools, once.
    static void CreateStartupPools();
    // A pool with that many idle copies; nothing for a missing template or
    // one that already has a pool.
    static void CreatePool(Engine::GameObject* prefab, int32_t initialPoolSize);
    static Engine::GameObject* Spawn(Engine::GameObject* prefab, Engine::Transform* parent = nullptr);
    // The template that ResourceCache gives for the path.
    static Engine::GameObject* Spawn(const std::string& resourcePath, Engine::Transform* parent = nullptr);
    static void Recycle(Engine::GameObject* obj);
    static void RecycleAll(Engine::GameObject* prefab);
    static void RecycleAll();
    static bool IsSpawned(const Engine::GameObject* obj);
    // Live idle copies of the template (0 without a pool).
    static int32_t CountPooled(const Engine::GameObject* prefab);
    // Live handed-out copies of the template.
    static int32_t CountSpawned(const Engine::GameObject* prefab);
    static int32_t CountAllPooled();
    // Destroys the idle copies (at the end of the frame); the pool stays.
    static void DestroyPooled(Engine::GameObject* prefab);
    static void DestroyAll(Engine::GameObject* prefab);

    // The same on a component's object; Spawn returns the copy's component.
    template <PoolComponent T> static void CreatePool(T* prefab, int32_t initialPoolSize) { CreatePool(ObjectOf(prefab), initialPoolSize); }
    template <PoolComponent T> static T* Spawn(T* prefab, Engine::Transform* parent = nullptr);
    template <PoolComponent T> static void Recycle(T* obj) { Recycle(ObjectOf(obj)); }
    template <PoolComponent T> static void RecycleAll(T* prefab) { RecycleAll(ObjectOf(prefab)); }
    template <PoolComponent T> static int32_t CountPooled(const T* prefab) { return CountPooled(ObjectOf(prefab)); }
    template <PoolComponent T> static int32_t CountSpawned(const T* prefab) { return CountSpawned(ObjectOf(prefab)); }
    template <PoolComponent T> static void DestroyPooled(T* prefab) { DestroyPooled(ObjectOf(prefab)); }
    template <PoolComponent T> static void DestroyAll(T* prefab) { DestroyAll(ObjectOf(prefab)); }

protected:
    void Awake() override;
    void Start() override;

private:
    template <class T>
        requires std::is_base_of_v<Engine::Component, T>
    static Engine::GameObject* ObjectOf(const T* c) {
        return c ? c->GetGameObject() : nullptr;
    }

    struct Pool {
        Engine::Ref<Engine::GameObject> prefab;
        std::vector<Engine::Ref<Engine::GameObject>> stack;  // top = back
    };
    struct Spawned {
        Engine::Ref<Engine::GameObject> obj;
        uint64_t prefabId = 0;
        uint64_t order = 0;  // hand-out order, for the recycle-all operations
    };
    Pool& PoolOf(Engine::GameObject* prefab);
    static void RecycleMatching(const Engine::GameObject* prefab);

    // Keyed by instance id: an address may be reused after a destroy.
    std::unordered_map<uint64_t, Pool> pooledObjects;
    std::unordered_map<uint64_t, Spawned> spawnedObjects;
    // Entries of recycled copies, kept for the next spawns: a spawn and
    // recycle cycle allocates nothing once the pool is warm.
    std::vector<std::unordered_map<uint64_t, Spawned>::node_type> m_freeEntries;
    void RecordSpawned(Engine::GameObject* obj, uint64_t prefabId);
    uint64_t m_spawnOrder = 0;
    bool startupPoolsCreated = false;

    inline static Engine::Ref<MObjectPool> _instance;
    inline static Engine::Ref<Engine::Transform> _pooledTrans;
    inline static std::vector<Engine::Ref<Engine::GameObject>> tempList;
};

template <PoolComponent T>
T* MObjectPool::Spawn(T* prefab, Engine::Transform* parent) {
    Engine::GameObject* copy = Spawn(ObjectOf(prefab), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}
