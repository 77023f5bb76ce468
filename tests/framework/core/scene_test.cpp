// The scene component base and the scheduler-driven scene loads.
#include "engine/core/Runtime.h"
#include "framework/core/MSceneManager.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

class TestScene : public M::MScene {
    VW_COMPONENT(TestScene)
public:
    std::string tag;
    void AwakeScene() override { Note("Awake"); }
    void ShowScene() override { Note("Show"); }
    void HideScene() override { Note("Hide"); }
    void DestroyScene() override { Note("Destroy"); }

private:
    void Note(const char* what) {
        if (g_calls) g_calls->push_back(GetGameObject()->Name() + ":" + what);
    }
};

struct Scenes : ::testing::Test {
    Runtime runtime;
    std::vector<std::string> calls;
    Scenes() {
        g_calls = &calls;
        // The builder runs on each load, so loading "A" again makes a fresh object. It captures
        // name by value because the loop variable does not last.
        for (const char* name : {"A", "B"})
            SceneManager::RegisterScene(name, [name](Scene&) { GameObject::Create(name)->AddComponent<TestScene>(); });
    }
    // Members are destroyed in reverse order: calls goes before runtime, so hooks that fire while
    // the runtime takes its scenes down would write into a dead vector. Clearing the pointer first
    // makes Note skip them.
    ~Scenes() override { g_calls = nullptr; }
};

} // namespace

TEST_F(Scenes, CurrentSceneIsTheLastCreatedAndHooksFollowItsLife) {
    SceneManager::LoadScene("A");
    EXPECT_EQ(calls, (std::vector<std::string>{"A:Awake"}));
    ASSERT_NE(M::MSceneManager::CurrentScene(), nullptr);
    EXPECT_EQ(M::MSceneManager::CurrentScene()->GetGameObject()->Name(), "A");
    runtime.Frame();
    EXPECT_EQ(calls.back(), "A:Show") << "shown when first active";

    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    EXPECT_EQ(M::MSceneManager::CurrentScene()->GetGameObject()->Name(), "B");
    // Emptied so that the hooks found below come from this load; they are searched for one by one,
    // which leaves their order open.
    calls.clear();
    SceneManager::LoadScene("A", LoadSceneMode::Single);
    runtime.Frame();
    // Both old scenes are destroyed; the fresh A is current.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "A:Destroy"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "B:Destroy"), calls.end());
    // The old A and B end in the course of this load, and their end must not clear or replace the
    // current scene.
    EXPECT_EQ(M::MSceneManager::CurrentScene()->GetGameObject()->Name(), "A");
}

TEST_F(Scenes, AsyncLoadsCallBackOnceTheSceneIsIn) {
    SceneManager::LoadScene("A");
    int called = 0;
    bool sawB = false;
    M::MSceneManager::instance()->AddSceneAsync("B", [&] {
        ++called;
        sawB = SceneManager::GetSceneByName("B") != nullptr && SceneManager::GetSceneByName("A") != nullptr;
    });
    EXPECT_EQ(called, 0);
    runtime.RunFrames(4);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(sawB) << "additive keeps A";

    M::MSceneManager::instance()->LoadSceneAsync("A", [&] { ++called; });
    runtime.RunFrames(4);
    EXPECT_EQ(called, 2);
    // LoadSceneAsync replaces: the old A and the added B are gone and only the fresh A is left.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}
