// Object pool (reuse order, parenting with and without a parent, start-up
// pools, recycle errors) and the resource cache.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/core/MCacheObject.h"
#include "framework/core/MObjectPool.h"
#include "framework/core/ObjectPoolExtensions.h"
#include "framework/core/Registration.h"
#include "framework/core/ResourceCache.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The helper below compares with EXPECT_STREQ, so this has to be the whole message, not a part of
// it.
constexpr const char* kNotSpawned = "[ObjectPool] obj is not spawnedObject";

// VW_TEST_DATA has to be a string literal macro, because it is joined to the text after it at
// compile time. The loads of "Prefabs/Crate" and "Texts/Note" are resolved under this root.
RuntimeConfig TestConfig() {
    RuntimeConfig c;
    c.assetRoot = VW_TEST_DATA "/framework/core";
    return c;
}

// log is declared before runtime, so it is built first and destroyed last and can catch messages
// from the runtime's own start and end. prefab does not own its object, which lives in scene
// "Test".
struct Pool : ::testing::Test {
    LogCapture log;
    Runtime runtime{TestConfig()};
    GameObject* prefab;
    Pool() {
        RegisterFrameworkCoreComponents();
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        prefab = GameObject::Create("Bullet");
        prefab->AddComponent<MCacheObject>();
    }
    Transform* PoolTransform() { return MObjectPool::instance()->GetTransform(); }
    // invalid_argument is also a logic_error, so the type alone would not tell this error from a
    // rejected template; the text does. An exception of another type leaves the helper and fails
    // the test.
    void ExpectNotSpawnedError(GameObject* obj) {
        try {
            MObjectPool::Recycle(obj);
            ADD_FAILURE() << "no error raised";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), kNotSpawned);
        }
    }
};

} // namespace

TEST_F(Pool, ReusesTheLastRecycledCopyAndParentsByTheRules) {
    GameObject* first = MObjectPool::Spawn(prefab);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, prefab);
    EXPECT_EQ(first->GetTransform()->Parent(), nullptr) << "a new copy without a parent sits at the scene root";
    EXPECT_EQ(first->GetScene(), SceneManager::GetActiveScene());
    EXPECT_EQ(MObjectPool::instance()->GetGameObject()->Name(), "[ObjectPool]");

    GameObject* holder = GameObject::Create("Holder");
    // The holder is at x = 10 and the copy at world x = 3, so the copy's local x is -7. The check
    // after the recycle can thus tell a kept world position from a kept local one.
    holder->GetTransform()->SetPosition({10, 0, 0});
    GameObject* second = MObjectPool::Spawn(prefab, holder->GetTransform());
    second->GetTransform()->SetPosition({3, 0, 0});
    EXPECT_EQ(second->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_EQ(MObjectPool::CountSpawned(prefab), 2);

    // The idle copies are now stacked as first, second, which is why the next two spawns return
    // second and then first.
    MObjectPool::Recycle(first);
    MObjectPool::Recycle(second);
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_EQ(second->GetTransform()->Parent(), PoolTransform());
    EXPECT_EQ(second->GetTransform()->Position(), Vector3(3, 0, 0)) << "recycling keeps the world placement";
    EXPECT_EQ(MObjectPool::CountPooled(prefab), 2);
    EXPECT_EQ(MObjectPool::CountSpawned(prefab), 0);

    GameObject* again = MObjectPool::Spawn(prefab);
    EXPECT_EQ(again, second) << "most recently recycled first";
    EXPECT_TRUE(again->ActiveInHierarchy());
    EXPECT_EQ(again->GetTransform()->Parent(), PoolTransform()) << "a reused copy without a parent stays under the pool";
    GameObject* under = MObjectPool::Spawn(prefab, holder->GetTransform());
    EXPECT_EQ(under, first);
    EXPECT_EQ(under->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_TRUE(MObjectPool::IsSpawned(under));
    EXPECT_FALSE(MObjectPool::IsSpawned(prefab));
}

TEST_F(Pool, RecyclingWhatThePoolDidNotHandOutRaisesAndChangesNothing) {
    GameObject* copy = Spawn(prefab);
    Recycle(copy);
    ExpectNotSpawnedError(copy);
    ExpectNotSpawnedError(prefab);
    ExpectNotSpawnedError(nullptr);
    EXPECT_EQ(MObjectPool::CountPooled(prefab), 1) << "the failed recycle pushed nothing";
    // One idle copy satisfies the first spawn. Had a refused recycle pushed it twice, the second
    // spawn would return the same copy, whose parent is the pool and not null.
    EXPECT_EQ(Spawn(prefab), copy);
    EXPECT_EQ(Spawn(prefab)->GetTransform()->Parent(), nullptr) << "the pool was empty again";
}

TEST_F(Pool, CreatePoolFillsOnceAndKeepsTheTemplatesActiveState) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active template" : "inactive template");
        GameObject* t = GameObject::Create(active ? "On" : "Off");
        t->SetActive(active);
        MObjectPool::CreatePool(t, 3);
        // The idle copies have to be inactive, yet the template must come out of the fill with the
        // state it went in with.
        EXPECT_EQ(t->ActiveSelf(), active);
        EXPECT_EQ(MObjectPool::CountPooled(t), 3);
        MObjectPool::CreatePool(t, 5);
        EXPECT_EQ(MObjectPool::CountPooled(t), 3) << "a second pool for the same template is not made";
        // Copies reused without a parent stay under the pool, so in the second round the children
        // still include the one spawned from "On"; IsSpawned leaves it out of the inactive check.
        for (Transform* c : PoolTransform()->Children())
            if (!MObjectPool::IsSpawned(c->GetGameObject())) {
                EXPECT_FALSE(c->GetGameObject()->ActiveSelf());
            }
        GameObject* s = MObjectPool::Spawn(t);
        EXPECT_TRUE(s->ActiveInHierarchy()) << "a reused copy is activated whatever the template";
        EXPECT_EQ(MObjectPool::CountPooled(t), 2);
    }
    // The cast picks the GameObject overload. A null template is ignored without an error: the
    // total stays at 4, two idle copies left from each of the two templates (3 made, 1 spawned).
    MObjectPool::CreatePool(static_cast<GameObject*>(nullptr), 3);
    EXPECT_EQ(MObjectPool::CountAllPooled(), 4);
}

TEST_F(Pool, RecycleAllSkipsCopiesThatWentWithTheirSceneAndSpawnSkipsDestroyedIdleOnes) {
    SceneManager::RegisterScene("Level", [](Scene&) {});
    SceneManager::LoadScene("Level", LoadSceneMode::Additive);
    // New objects go into the active scene, so other and the first copies land in "Level", while
    // prefab stays in "Test" and outlives the unload.
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("Level"));
    GameObject* other = GameObject::Create("Other");
    Ref<GameObject> inLevel = MObjectPool::Spawn(prefab);  // at the root of "Level"
    GameObject* a = MObjectPool::Spawn(prefab);
    Ref<GameObject> b = MObjectPool::Spawn(other);
    MObjectPool::Recycle(a);
    a = MObjectPool::Spawn(prefab);  // now under the pool, which survives
    SceneManager::UnloadSceneAsync("Level");
    runtime.Frame();
    ASSERT_FALSE(inLevel);
    EXPECT_FALSE(b);
    // Two copies of prefab were out, inLevel and a, but just a is alive, so one goes back and the
    // spawned count still has to reach zero.
    MObjectPool::RecycleAll(prefab);
    EXPECT_EQ(MObjectPool::CountPooled(prefab), 1) << "only the live copy came back";
    EXPECT_EQ(MObjectPool::CountSpawned(prefab), 0);

    GameObject* idle = MObjectPool::Spawn(prefab);
    EXPECT_EQ(idle, a);
    MObjectPool::Recycle(idle);
    // Destroyed while it waits in the idle list, so the next spawn meets a dead entry there and
    // has to pass over it.
    DestroyImmediate(idle);
    GameObject* fresh = MObjectPool::Spawn(prefab);
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Alive());
    EXPECT_EQ(fresh->GetTransform()->Parent(), nullptr) << "the destroyed idle copy was dropped; a new one was made";
}

TEST_F(Pool, RecycleAllReturnsCopiesInHandOutOrder) {
    GameObject* other = GameObject::Create("Other");
    std::vector<Ref<GameObject>> copies;
    for (int i = 0; i < 3; ++i) copies.emplace_back(MObjectPool::Spawn(prefab));
    GameObject* keep = MObjectPool::Spawn(other);
    MObjectPool::RecycleAll(prefab);
    EXPECT_TRUE(MObjectPool::IsSpawned(keep));
    EXPECT_EQ(MObjectPool::Spawn(prefab), copies[2]) << "the last handed out went back last";
    MObjectPool::RecycleAll();
    EXPECT_FALSE(MObjectPool::IsSpawned(keep));
    // copies[2] was taken out by the spawn above and keep was still out; both return here, giving
    // 3 + 1 = 4.
    EXPECT_EQ(MObjectPool::CountAllPooled(), 4);
    MObjectPool::DestroyAll(prefab);
    EXPECT_EQ(MObjectPool::CountPooled(prefab), 0);
    runtime.Frame();
    for (auto& c : copies) EXPECT_FALSE(c) << "idle copies are destroyed";
    EXPECT_EQ(MObjectPool::CountPooled(other), 1);
}

TEST_F(Pool, IdleCopiesSurviveASingleModeLoad) {
    // CountPooled below looks the pool up by the template, so prefab has to survive the load along
    // with its copy.
    DontDestroyOnLoad(prefab);
    GameObject* copy = MObjectPool::Spawn(prefab);
    MObjectPool::Recycle(copy);
    Ref<GameObject> kept = copy;
    SceneManager::LoadScene("Test");
    EXPECT_TRUE(kept);
    EXPECT_EQ(MObjectPool::CountPooled(prefab), 1);
}

TEST_F(Pool, TemplatesFromResourcesAndComponentForms) {
    GameObject* a = MObjectPool::Spawn("Prefabs/Crate");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsTemplate());
    auto* tmpl = ResourceCache::Load<MCacheObject>("Prefabs/Crate");
    ASSERT_NE(tmpl, nullptr);
    MCacheObject* c = Spawn(tmpl);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->go, c->GetGameObject()) << "the copy's cached object is its own";
    EXPECT_EQ(c->trans, c->GetTransform());
    // The component form finds the pool through its GameObject: the copy spawned by path and the
    // one spawned from the component count together as 2.
    EXPECT_EQ(CountSpawned(tmpl), 2);
    Recycle(c);
    EXPECT_TRUE(IsSpawned(a));
    EXPECT_FALSE(IsSpawned(c));
    EXPECT_EQ(CountPooled(tmpl->GetGameObject()), 1);

    EXPECT_THROW(MObjectPool::Spawn("Prefabs/Missing"), std::invalid_argument);
    EXPECT_THROW(MObjectPool::Spawn(static_cast<MCacheObject*>(nullptr)), std::invalid_argument);
}

TEST_F(Pool, StartupPoolsByMode) {
    struct Case { StartupPoolMode mode; int afterCreate, afterFrame; };
    for (Case k : {Case{StartupPoolMode::Awake, 2, 2}, Case{StartupPoolMode::Start, 0, 2},
                   Case{StartupPoolMode::CallManually, 0, 0}}) {
        SCOPED_TRACE(EnumName(k.mode));
        // Each case gets a Runtime of its own, so pools filled under one mode are not counted
        // under the next.
        Runtime rt{TestConfig()};
        SceneManager::RegisterScene("Boot", [](Scene&) {});
        SceneManager::LoadScene("Boot");
        GameObject* go = GameObject::Create("Pool");
        // Kept inactive while the component is added and set up: the activation at the end runs
        // Awake with the mode and the pool list already in place.
        go->SetActive(false);
        auto* pool = go->AddComponent<MObjectPool>();
        pool->startupPoolMode = k.mode;
        pool->startupPools = {{2, "Prefabs/Crate"}};
        go->SetActive(true);
        GameObject* crate = ResourceCache::Load<GameObject>("Prefabs/Crate");
        EXPECT_EQ(MObjectPool::instance(), pool);
        EXPECT_EQ(MObjectPool::CountPooled(crate), k.afterCreate);
        rt.Frame();
        EXPECT_EQ(MObjectPool::CountPooled(crate), k.afterFrame);
        // In the Awake and Start cases the pools already exist and both calls add nothing; in the
        // manual case the first call makes the 2 copies and the second adds none.
        MObjectPool::CreateStartupPools();
        MObjectPool::CreateStartupPools();
        EXPECT_EQ(MObjectPool::CountPooled(crate), 2) << "made at most once";
    }
}

TEST_F(Pool, ResourceCacheWarnsOncePerFailedPathAndRejectsOtherTypes) {
    EXPECT_EQ(ResourceCache::Load<GameObject>("Prefabs/Missing"), nullptr);
    EXPECT_EQ(ResourceCache::Load<GameObject>("Prefabs/Missing"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[ResourceCache] Load() load fail : Prefabs/Missing"), 1);
    EXPECT_EQ(ResourceCache::Load<TextAsset>("Prefabs/Missing"), nullptr) << "the key is the path alone";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    GameObject* crate = ResourceCache::Load<GameObject>("Prefabs/Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(ResourceCache::Load<GameObject>("Prefabs/Crate"), crate);
    EXPECT_THROW(ResourceCache::Load<TextAsset>("Prefabs/Crate"), std::runtime_error);
    EXPECT_THROW(ResourceCache::Load<MObjectPool>("Prefabs/Crate"), std::runtime_error);
    auto note = ResourceCache::Load<TextAsset>("Texts/Note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "hello from a text asset\n");
    EXPECT_THROW(ResourceCache::Load<GameObject>("Texts/Note"), std::runtime_error);

    ResourceCache::UnLoad("Prefabs/Missing");
    ResourceCache::Load<GameObject>("Prefabs/Missing");
    // This counts warnings of any text, so the type mismatches above raised without logging one.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2) << "after UnLoad the path is tried again";
}
