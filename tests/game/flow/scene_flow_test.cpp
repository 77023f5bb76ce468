// The scene flow frame by frame on the virtual clock: loads begin inside the
// call, the loading screen stays until the view-model's start routine has
// ended, then plays "End" and closes one second later.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialize.h"
#include "engine/input/UIInputModule.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/MObjectPool.h"
#include "framework/core/MSceneManager.h"
#include "framework/ui/MUIManager.h"
#include "game/common/IViewModel.h"
#include "game/common/SceneActiveManager.h"
#include "game/control/SceneControl.h"
#include "game/manager/ApplicationManager.h"
#include "game/manager/GameSetup.h"
#include "game/view/LoadingUI.h"

#include <gtest/gtest.h>

using namespace Engine;
using Kelvo::Control::SceneControl;
using Kelvo::Control::SceneType;
using Kelvo::View::LoadingUI;

namespace {

// A view-model whose start routine takes a set number of frames.
class SlowViewModel : public Behaviour, public Kelvo::Common::IViewModel {
    VW_COMPONENT(SlowViewModel)
public:
    static inline int framesToInit = 10;
    static inline int started = 0;
    static inline int finished = 0;
    Routine IInit() override {
        ++started;
        for (int i = 0; i < framesToInit; ++i) co_yield nullptr;
        ++finished;
    }
};

// Notes, late in every frame, whether its object's UI input module is off.
class ModuleProbe : public Behaviour {
    VW_COMPONENT(ModuleProbe)
public:
    static inline bool sawDisabled = false;
protected:
    void LateUpdate() override {
        if (auto* m = GetGameObject()->GetComponent<UIInputModule>(); m && !m->Enabled()) sawDisabled = true;
    }
};

struct SceneFlow : ::testing::Test {
    Runtime runtime;
    GameObject* mainTemplate = nullptr;
    GameObject* gameTemplate = nullptr;

    SceneFlow() {
        Kelvo::Manager::RegisterGame();
        ComponentRegistry::Register<SlowViewModel>();
        SlowViewModel::started = SlowViewModel::finished = 0;
        SlowViewModel::framesToInit = 10;
        // Stand-in templates, kept in the surviving scene and inactive, so
        // the flow finds its slots filled and spawns copies of them.
        mainTemplate = MakeTemplate("MainViewModel");
        gameTemplate = MakeTemplate("GameViewModel");
        SceneControl::m_mainViewModel = Ref<GameObject>(mainTemplate);
        SceneControl::m_gameViewModel = Ref<GameObject>(gameTemplate);
    }
    static GameObject* MakeTemplate(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<SlowViewModel>();
        go->SetActive(false);
        DontDestroyOnLoad(go);
        return go;
    }
    LoadingUI* ShowLoading() {
        LoadingUI* ui = LoadingUI::Instantiate();
        SceneControl::LoadingUI = Ref<LoadingUI>(ui);
        return ui;
    }
    static bool Ended(LoadingUI* ui) {
        auto info = ui->m_aniamtor->GetCurrentAnimatorStateInfo(0);
        return info.IsName("End") || ui->m_aniamtor->IsTriggerSet("End");
    }
};

} // namespace

TEST_F(SceneFlow, SingleLoadBeginsInsideTheCallAndKeepsTheScreenUntilTheViewModelIsReady) {
    LoadingUI* ui = ShowLoading();
    ASSERT_NE(ui, nullptr) << "the loading screen template is part of the game";
    Ref<GameObject> screen(ui->GetGameObject());
    runtime.Frame();

    SceneControl::LoadScene(SceneType::MainScene);
    EXPECT_EQ(SceneControl::CurrentScene(), SceneType::MainScene);
    runtime.Frame();  // the scene is built at the end of this frame
    ASSERT_NE(SceneManager::GetSceneByName("MainScene"), nullptr);

    int frames = 0;
    while (SlowViewModel::finished == 0 && frames < 100) {
        EXPECT_TRUE(screen->ActiveInHierarchy()) << "frame " << frames;
        EXPECT_FALSE(Ended(ui)) << "End before the view-model was ready, frame " << frames;
        runtime.Frame();
        ++frames;
    }
    ASSERT_EQ(SlowViewModel::finished, 1);
    EXPECT_GE(frames, SlowViewModel::framesToInit);
    // "End" comes on the next scheduler pass, the close a second later.
    runtime.RunFrames(2);
    EXPECT_TRUE(Ended(ui));
    EXPECT_TRUE(screen->ActiveInHierarchy());
    runtime.RunFrames(55);
    EXPECT_TRUE(screen->ActiveInHierarchy()) << "closed before a second had passed";
    runtime.RunFrames(10);
    EXPECT_FALSE(screen && screen->ActiveInHierarchy()) << "the loading screen is closed";
    EXPECT_EQ(M::MUIManager::PopupCount(), 0);
}

TEST_F(SceneFlow, AdditiveGameLoadHidesTheMainSceneShowsTheTextAndReusesTheTemplate) {
    SceneManager::LoadScene("MainScene");
    runtime.Frame();
    auto* mainScene = dynamic_cast<Kelvo::Common::SceneActiveManager*>(M::MSceneManager::CurrentScene());
    ASSERT_NE(mainScene, nullptr);
    Ref<GameObject> mainVisuals = mainScene->VisualGroupGO;
    ASSERT_TRUE(mainVisuals && mainVisuals->ActiveInHierarchy());

    for (int visit = 0; visit < 2; ++visit) {
        LoadingUI* ui = ShowLoading();
        ASSERT_NE(ui, nullptr);
        SceneControl::LoadAddtiveScene(SceneType::GameScene);
        EXPECT_EQ(SceneControl::CurrentScene(), SceneType::GameScene);
        EXPECT_FALSE(mainVisuals->ActiveInHierarchy()) << "the main scene hides at once";
        runtime.RunFrames(3);
        ASSERT_NE(SceneManager::GetSceneByName("GameScene"), nullptr);
        EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "GameScene");
        EXPECT_TRUE(ui->m_text->ActiveSelf()) << "the text shows while the game is prepared";
        runtime.RunFrames(SlowViewModel::framesToInit + 3);
        EXPECT_FALSE(ui->m_text->ActiveSelf()) << "End hides the text";
        runtime.RunFrames(70);
        EXPECT_EQ(M::MUIManager::PopupCount(), 0);
        EXPECT_EQ(SceneControl::m_gameViewModel.Get(), gameTemplate) << "the kept template is reused";

        // Back to the menu's state for the next visit: recycle the view-model
        // and drop the game scene, as leaving the game does.
        MObjectPool::RecycleAll(gameTemplate);
        SceneManager::UnloadSceneAsync("GameScene");
        runtime.RunFrames(2);
    }
    EXPECT_EQ(SlowViewModel::started, 2);
    EXPECT_EQ(MObjectPool::CountSpawned(gameTemplate) + MObjectPool::CountPooled(gameTemplate), 1)
        << "the second visit took the pooled copy";
}

TEST_F(SceneFlow, ALoadBegunWithoutALoadingScreenStillBringsTheSceneUp) {
    SceneControl::LoadingUI = Ref<LoadingUI>();
    LogCapture log;
    SceneControl::LoadScene(SceneType::MainScene);
    runtime.RunFrames(SlowViewModel::framesToInit + 90);
    EXPECT_EQ(SlowViewModel::finished, 1);
    EXPECT_NE(SceneManager::GetSceneByName("MainScene"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SceneFlow, ViewModelTemplateThatCannotStartFailsTheStepInTheLogAndTheScreenStays) {
    // A template without a view-model: the load step that spawns it fails.
    GameObject* broken = GameObject::Create("MainViewModel");
    broken->SetActive(false);
    DontDestroyOnLoad(broken);
    SceneControl::m_mainViewModel = Ref<GameObject>(broken);
    LogCapture log;
    LoadingUI* ui = ShowLoading();
    Ref<GameObject> screen(ui->GetGameObject());
    SceneControl::LoadScene(SceneType::MainScene);
    runtime.RunFrames(120);
    EXPECT_GE(log.Count(LogLevel::Error, "Prefabs/ViewModel/MainViewModel"), 1);
    EXPECT_TRUE(screen->ActiveInHierarchy()) << "nothing dismisses the screen after a failed step";
}

// The shipped start scene, and one whose event system has no UI input
// module: both come up the same way; only a module that is there is switched
// off, before the start scene goes.
TEST(StartUp, StartSceneLoadsTheMainSceneBehindTheLoadingScreen) {
    for (bool withModule : {true, false}) {
        SCOPED_TRACE(withModule ? "shipped start scene" : "event system without an input module");
        Runtime runtime;
        Kelvo::Manager::RegisterGame();
        const char* start = Kelvo::Manager::kStartScene;
        if (!withModule) {
            start = "StartSceneWithoutInput";
            SceneManager::RegisterScene(start, [](Scene&) {
                GameObject* events = GameObject::Create("EventSystem");
                events->AddComponent<EventSystem>();
                auto* app = GameObject::Create("ApplicationManager")->AddComponent<Kelvo::Manager::ApplicationManager>();
                app->m_event = Ref<GameObject>(events);
            });
        }
        LogCapture log;
        SceneManager::LoadScene(start);
        runtime.Frame();
        auto* app = FindObjectOfType<Kelvo::Manager::ApplicationManager>();
        ASSERT_TRUE(app && app->m_event);
        if (!withModule) DestroyImmediate(app->m_event->GetComponent<UIInputModule>());
        Ref<UIInputModule> module(app->m_event->GetComponent<UIInputModule>());
        ASSERT_EQ(static_cast<bool>(module), withModule);
        // The start scene goes at the end of the frame that loads the main
        // scene, so look at the module late in each frame.
        ModuleProbe::sawDisabled = false;
        app->m_event->AddComponent<ModuleProbe>();
        int frames = 0;
        while (!SceneControl::LoadingUI && frames < 60) runtime.Frame(), ++frames;
        ASSERT_NE(SceneControl::LoadingUI.Get(), nullptr) << "the loading screen is up after the data load";
        EXPECT_EQ(SceneManager::GetSceneByName("MainScene"), nullptr) << "one second passes first";
        runtime.RunFrames(62);
        EXPECT_EQ(ModuleProbe::sawDisabled, withModule);
        EXPECT_NE(SceneManager::GetSceneByName("MainScene"), nullptr);
        EXPECT_EQ(SceneManager::GetSceneByName(start), nullptr) << "single mode replaced it";
        EXPECT_FALSE(module) << "the start scene's objects went with it";
        SceneControl::LoadingUI = {};
    }
}
