#pragma once
// SceneControl: moves the game between "MainScene" and "GameScene".
//
// Every load runs as a registered routine on the framework scheduler and its
// first step runs inside LoadScene / LoadAddtiveScene: when they return,
// CurrentScene already names the target and the engine load has begun.
// The party that begins a transition shows the loading screen and stores it
// in LoadingUI; the load routine ends it ("End", then closed 1 s later)
// once the scene's view-model has finished its start routine.
//
// Nothing here checks that a scene, template or loading screen exists: a
// missing one fails the step that uses it, and the scheduler logs that.
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

#include <cstdint>

namespace Engine { class GameObject; }
namespace Kelvo::View { class LoadingUI; }

namespace Kelvo::Control {

enum class SceneType : int32_t { MainScene = 0, GameScene = 1 };

class SceneControl {
public:
    static void LoadScene(SceneType scene);
    static void LoadAddtiveScene(SceneType scene);

    static Engine::Routine ILoadActiveScene(SceneType scene);
    static Engine::Routine ILoadAddtiveActionScene(SceneType scene);

    static SceneType CurrentScene() { return _currentScene; }

    // The loading screen of the transition under way.
    inline static Engine::Ref<View::LoadingUI> LoadingUI;

    // View-model templates, loaded on first use and kept for the process.
    inline static Engine::Ref<Engine::GameObject> m_mainViewModel;
    inline static Engine::Ref<Engine::GameObject> m_gameViewModel;

    static constexpr const char* kMainViewModelPath = "Prefabs/ViewModel/MainViewModel";
    static constexpr const char* kGameViewModelPath = "Prefabs/ViewModel/GameViewModel";

private:
    static Engine::Routine SpawnViewModel(Engine::Ref<Engine::GameObject>& slot, const char* path, bool ready);
    inline static SceneType _currentScene = SceneType::MainScene;
};

} // namespace Kelvo::Control

VW_ENUM_NAMES(Kelvo::Control::SceneType, {Kelvo::Control::SceneType::MainScene, "MainScene"},
              {Kelvo::Control::SceneType::GameScene, "GameScene"});
