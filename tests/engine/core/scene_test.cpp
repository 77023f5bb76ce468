// Single and additive loads, the surviving scene and the async timing.
#include "engine/core/Runtime.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct Scenes : ::testing::Test {
    Runtime runtime;
    Scenes() {
        // Each scene builds one object with its own name, so finding that name tells whether the
        // scene is loaded.
        SceneManager::RegisterScene("Menu", [](Scene&) { GameObject::Create("menuThing"); });
        SceneManager::RegisterScene("Level", [](Scene&) { GameObject::Create("levelThing"); });
    }
};

} // namespace

TEST_F(Scenes, SingleUnloadsEverythingButTheSurvivorsAdditiveKeeps) {
    SceneManager::LoadScene("Menu");
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the unload, when a
    // raw pointer would dangle.
    Ref<GameObject> menuThing(FindGameObject("menuThing"));
    ASSERT_TRUE(menuThing);
    EXPECT_EQ(menuThing->GetScene()->Name(), "Menu");

    SceneManager::LoadScene("Level", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_TRUE(FindGameObject("menuThing"));
    EXPECT_EQ(FindGameObject("levelThing")->GetScene()->Name(), "Level");

    SceneManager::LoadScene("Menu", LoadSceneMode::Single);
    // What the single load removed is checked only after a frame has passed.
    runtime.Frame();
    // Only Menu is counted: the scene that holds the survivors is not part of SceneCount, although
    // keeper is in it.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_FALSE(menuThing) << "the old copy of the menu is gone";
    EXPECT_EQ(FindGameObject("levelThing"), nullptr);
    // Finds the object built by the second Menu load; the Ref above, to the first one, is already
    // false.
    EXPECT_NE(FindGameObject("menuThing"), nullptr);
    EXPECT_EQ(FindGameObject("keeper"), keeper);
    EXPECT_EQ(keeper->GetScene(), SceneManager::SurvivingScene());

    // Moved into a loaded scene, a survivor goes with it, children and all;
    // a child is not moved on its own.
    GameObject* child = GameObject::Create("child");
    child->GetTransform()->SetParent(keeper->GetTransform());
    // Refused because child has a parent. Moving it alone would leave parent and child in
    // different scenes.
    EXPECT_FALSE(SceneManager::MoveGameObjectToScene(child, SceneManager::GetActiveScene()));
    ASSERT_TRUE(SceneManager::MoveGameObjectToScene(keeper, SceneManager::GetActiveScene()));
    EXPECT_EQ(child->GetScene(), SceneManager::GetActiveScene());
    // Taken while both objects are alive, so that the checks after the load do not touch freed
    // memory.
    Ref<GameObject> keeperRef(keeper), childRef(child);
    SceneManager::LoadScene("Level", LoadSceneMode::Single);
    runtime.Frame();
    EXPECT_FALSE(keeperRef);
    EXPECT_FALSE(childRef);
}

TEST_F(Scenes, AsyncLoadBuildsAtFrameEndAndReportsDoneLater) {
    SceneManager::LoadScene("Menu");
    auto op = SceneManager::LoadSceneAsync("Level");
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(FindGameObject("levelThing"), nullptr);
    // The first frame builds the scene and makes it active; IsDone is checked after the second, so
    // a waiter finds the scene complete.
    runtime.Frame();
    EXPECT_NE(FindGameObject("levelThing"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Level");
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_EQ(fresh->GetScene()->Name(), "Level") << "new objects go to the active scene";
    runtime.Frame();
    EXPECT_TRUE(op->IsDone());
}

TEST_F(Scenes, UnknownSceneLogsAndCompletes) {
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    runtime.RunFrames(2);
    EXPECT_TRUE(op->IsDone());
    // Exactly one error over two frames. The operation still completes, so code waiting on it does
    // not hang.
    EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 1);
}
