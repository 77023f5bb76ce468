#include "game/control/SceneControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/routine/Waits.h"
#include "framework/core/MCoroutiner.h"
#include "framework/core/MObjectPool.h"
#include "framework/core/MSceneManager.h"
#include "framework/core/ResourceCache.h"
#include "game/common/IViewModel.h"
#include "game/view/LoadingUI.h"

#include <stdexcept>

namespace Kelvo::Control {

using Engine::GameObject;

void SceneControl::LoadScene(SceneType scene) {
    M::MCoroutiner::StartCoroutine(ILoadActiveScene(scene), nullptr, true);
}

void SceneControl::LoadAddtiveScene(SceneType scene) {
    M::MCoroutiner::StartCoroutine(ILoadAddtiveActionScene(scene), nullptr, true);
}

// Loads the template once, spawns a copy from the pool and hands back its
// start routine. A plain call, not a nested routine: a missing template
// fails the load routine's own step, which then ends there.
Engine::Routine SceneControl::SpawnViewModel(Engine::Ref<GameObject>& slot, const char* path, bool ready) {
    if (!slot) slot = Engine::Ref<GameObject>(ResourceCache::Load<GameObject>(path));
    if (ready && LoadingUI) LoadingUI->SetReady();
    GameObject* instance = MObjectPool::Spawn(slot.Get());
    Common::IViewModel* viewModel = nullptr;
    for (auto& c : instance->Components())
        if ((viewModel = dynamic_cast<Common::IViewModel*>(c.get()))) break;
    if (!viewModel) throw std::runtime_error(std::string("no view-model on ") + path);
    return viewModel->IInit();
}

Engine::Routine SceneControl::ILoadActiveScene(SceneType scene) {
    _currentScene = scene;
    co_yield Engine::SceneManager::LoadSceneAsync(Engine::EnumName(scene), Engine::LoadSceneMode::Single);

    co_yield SpawnViewModel(m_mainViewModel, kMainViewModelPath, false);

    // The transition's loading screen plays its end and closes a second
    // later; a load begun without one (a caller that showed none) just ends.
    if (Engine::Ref<View::LoadingUI> ui = LoadingUI) {
        ui->SetTrigger();
        co_yield Engine::WaitForSeconds(1.0f);
        if (ui) ui->Close();
    }
}

Engine::Routine SceneControl::ILoadAddtiveActionScene(SceneType scene) {
    if (M::MScene* current = M::MSceneManager::CurrentScene()) current->HideScene();
    _currentScene = scene;
    std::string name(Engine::EnumName(scene));
    co_yield Engine::SceneManager::LoadSceneAsync(name, Engine::LoadSceneMode::Additive);

    Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneByName(name));
    if (scene == SceneType::GameScene)
        co_yield SpawnViewModel(m_gameViewModel, kGameViewModelPath, true);
    else
        co_yield SpawnViewModel(m_mainViewModel, kMainViewModelPath, false);

    // The transition's loading screen plays its end and closes a second
    // later; a load begun without one (a caller that showed none) just ends.
    if (Engine::Ref<View::LoadingUI> ui = LoadingUI) {
        ui->SetTrigger();
        co_yield Engine::WaitForSeconds(1.0f);
        if (ui) ui->Close();
    }
}

} // namespace Kelvo::Control
