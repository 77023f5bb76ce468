/*
 * Scene start-up and destruction are passed on to the overridable hooks, and scene loads to
 * Engine::SceneManager. Both asynchronous loads go through LoadAsync, which starts the engine
 * operation and hands it to a scheduler coroutine whose completion runs the caller's callback.
 */
#include "framework/core/MScene.h"

#include "engine/core/Scene.h"
#include "framework/core/MCoroutiner.h"
#include "framework/core/MSceneManager.h"

namespace M {

void MScene::Awake() {
    // Set before the hook, so AwakeScene already gets this scene from CurrentScene().
    MSceneManager::SetCurrentScene(this);
    AwakeScene();
}

// Start runs once, before the first update of the active component: that is
// "when first active".
void MScene::Start() { ShowScene(); }

void MScene::OnDestroy() { DestroyScene(); }

void MSceneManager::LoadScene(const std::string& sceneName) {
    Engine::SceneManager::LoadScene(sceneName, Engine::LoadSceneMode::Single);
}

namespace {
void LoadAsync(const std::string& name, Engine::LoadSceneMode mode, MSceneManager::LoadCallback callback) {
    auto op = Engine::SceneManager::LoadSceneAsync(name, mode);
    MCoroutiner::StartCoroutine(op, [callback](const std::shared_ptr<IMCoroutine>&) {
        // Calling an empty std::function throws std::bad_function_call, and nullptr is the default
        // callback.
        if (callback) callback();
    }, true);
}
} // namespace

void MSceneManager::LoadSceneAsync(const std::string& sceneName, LoadCallback callback) {
    LoadAsync(sceneName, Engine::LoadSceneMode::Single, std::move(callback));
}

void MSceneManager::AddSceneAsync(const std::string& sceneName, LoadCallback callback) {
    LoadAsync(sceneName, Engine::LoadSceneMode::Additive, std::move(callback));
}

} // namespace M
