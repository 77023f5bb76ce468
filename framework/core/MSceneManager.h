#pragma once
// MSceneManager: the current MScene, and scene loads that report through the
// framework scheduler. The game uses only CurrentScene().
#include "engine/core/Object.h"
#include "framework/core/MScene.h"
#include "framework/core/MSingleton.h"

#include <functional>
#include <string>

namespace M {

class MSceneManager : public MSingleton<MSceneManager> {
public:
    using LoadCallback = std::function<void()>;

    // The MScene created last; empty once it is destroyed.
    static MScene* CurrentScene() { return currentScene.Get(); }
    static void SetCurrentScene(MScene* scene) { currentScene = Engine::Ref<MScene>(scene); }

    // Immediate single-mode load.
    void LoadScene(const std::string& sceneName);
    // Asynchronous single-mode and additive loads; callback (if any) runs on
    // the scheduler pass after the load has finished.
    void LoadSceneAsync(const std::string& sceneName, LoadCallback callback = nullptr);
    void AddSceneAsync(const std::string& sceneName, LoadCallback callback = nullptr);

    inline static Engine::Ref<MScene> currentScene;
};

} // namespace M
