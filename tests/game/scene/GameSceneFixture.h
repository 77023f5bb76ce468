#pragma once
// The game on its shipped content, its save store in a folder of its own,
// with the main menu's view-model stood in by an empty one: a test enters
// "GameScene" through the scene flow and leaves it through the view-model.
#include "engine/core/Runtime.h"
#include "engine/core/Serialize.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/save/SaveStore.h"
#include "framework/core/MObjectPool.h"
#include "game/common/IViewModel.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/control/SceneControl.h"
#include "game/generator/VoxelGenerator.h"
#include "game/manager/GameSetup.h"
#include "game/model/BlockController.h"
#include "game/view/LoadingUI.h"
#include "game/viewmodel/GameViewModel.h"
#include "tests/engine/save/TempDir.h"
#include "voxels/VoxelHost.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace GameSceneTest {

class Host : public Engine::Behaviour {
    VW_COMPONENT(Host)
};

// The main menu's place in the flow; it has nothing to build.
class MenuStandIn : public Engine::Behaviour, public Kelvo::Common::IViewModel {
    VW_COMPONENT(MenuStandIn)
public:
    Engine::Routine IInit() override { co_return; }
};

inline Engine::Routine Flagged(Engine::Routine inner, bool& done) {
    co_yield std::move(inner);
    done = true;
}

struct Selection {
    Kelvo::Define::CarType car = Kelvo::Define::CarType::Car1;
    Kelvo::Define::ColorType color = Kelvo::Define::ColorType::Red;
    int32_t level = 1;
    bool fill = false;
    Kelvo::Define::MapType map = Kelvo::Define::MapType::Defalut;
};

template <class Base = ::testing::Test>
struct GameRun : Base {
    TempDir saves;
    Engine::Runtime runtime;

    explicit GameRun(Engine::RuntimeConfig config = {}) : runtime(config) {
        Kelvo::Manager::RegisterGame();
        Engine::ComponentRegistry::Register<Host>();
        Engine::ComponentRegistry::Register<MenuStandIn>();
        Engine::SaveStore::SetFolder(saves.path.string());
        Run(Kelvo::Control::DataControl::ILoadData());
        Engine::GameObject* menu = Engine::GameObject::Create("MainViewModel");
        menu->AddComponent<MenuStandIn>();
        menu->SetActive(false);
        Engine::DontDestroyOnLoad(menu);
        Kelvo::Control::SceneControl::m_mainViewModel = Engine::Ref<Engine::GameObject>(menu);
        Kelvo::Control::SceneControl::m_gameViewModel = nullptr;
        Engine::SceneManager::LoadScene("MainScene");
        runtime.Frame();
    }
    ~GameRun() override {
        Kelvo::Control::SceneControl::m_mainViewModel = nullptr;
        Kelvo::Control::SceneControl::m_gameViewModel = nullptr;
        Kelvo::Control::SceneControl::LoadingUI = nullptr;
        Kelvo::Generator::VoxelGenerator::m_voxelGO = nullptr;
        Kelvo::Model::BlockController::ColorVoxelList().clear();
        Kelvo::Model::BlockController::ActiveVoxelList().clear();
        Kelvo::Model::BlockController::ActiveVoxelCountList().clear();
        Kelvo::Model::BlockController::IsBlockChanged = false;
        MVoxels::VoxelHost::Install(nullptr);
    }

    // Runs a routine on the engine's runner until it ends.
    void Run(Engine::Routine routine, int maxFrames = 600) {
        bool done = false;
        Engine::GameObject::Create("host")->AddComponent<Host>()->StartCoroutine(Flagged(std::move(routine), done));
        for (int f = 0; !done && f < maxFrames; ++f) runtime.Frame();
        ASSERT_TRUE(done) << "the routine did not end";
    }
    static void Select(const Selection& s) {
        auto& m = Kelvo::Control::DataStorageControl::MainRP().MutableValue();
        m.CarType = s.car;
        m.CurrentCarIndex = static_cast<int32_t>(s.car);
        m.ColorType = s.color;
        m.VoxelLevel = s.level;
        m.VoxelFill = s.fill;
        m.MapType = s.map;
    }
    // As the main menu's play button: a loading screen, then the additive
    // game load; returns once the game runs (null when it did not start).
    Kelvo::ViewModel::GameViewModel* EnterGame(int maxFrames = 900) {
        using Kelvo::Control::SceneControl;
        SceneControl::LoadingUI = Engine::Ref<Kelvo::View::LoadingUI>(Kelvo::View::LoadingUI::Instantiate());
        SceneControl::LoadAddtiveScene(Kelvo::Control::SceneType::GameScene);
        for (int f = 0; f < maxFrames; ++f) {
            runtime.Frame();
            auto* vm = Kelvo::ViewModel::GameViewModel::Instance();
            if (vm && vm->IsRunning() && vm->GetGameObject()->ActiveInHierarchy()) return vm;
        }
        return nullptr;
    }
    // Plays finger lines ("T command args", T in seconds from now).
    void Fingers(const std::string& script) {
        const double t0 = Engine::Time::UnscaledTimeAsDouble();
        std::string error;
        auto input = Engine::ScriptedInput::Parse(script, error, t0);
        ASSERT_TRUE(input) << error;
        Engine::InputSystem::Get().AddSource(std::move(input));
    }
    void RunSeconds(double s) {
        const double end = Engine::Time::UnscaledTimeAsDouble() + s;
        while (Engine::Time::UnscaledTimeAsDouble() < end - 1e-9) runtime.Frame();
    }
};

} // namespace GameSceneTest
