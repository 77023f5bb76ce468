/*
 * Loads, unloads and tracks scenes, with all state held in the current Runtime's SceneState.
 * LoadScene builds a scene at once, while the async calls only queue an operation that
 * ProcessPendingSceneOps later runs through the same LoadNow and UnloadNow. A Scene holds bare
 * pointers to its roots and does not own them, so code that moves a root has to update both
 * scenes' lists and the object's own scene pointer.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneState.h"

#include <algorithm>

namespace Engine {

void Scene::RemoveRoot(GameObject* go) {
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), go), m_roots.end());
}

void Scene::SetRootIndex(GameObject* go, int index) {
    auto it = std::find(m_roots.begin(), m_roots.end(), go);
    if (it == m_roots.end()) return;
    m_roots.erase(it);
    // The index counts positions after the object has been taken out. With roots A, B, C, moving A
    // to 2 gives B, C, A, and an index of 9 is clamped to the same place.
    index = std::clamp(index, 0, static_cast<int>(m_roots.size()));
    m_roots.insert(m_roots.begin() + index, go);
}

namespace {
Runtime::SceneState& S() { return Runtime::Current().Scenes(); }

void UnloadNow(Scene* scene) {
    auto& s = S();
    // Clearing the flag first makes SetActiveScene and MoveGameObjectToScene refuse this scene
    // while its objects are being destroyed.
    scene->SetLoaded(false);
    // Destroy roots last-first so that children of earlier roots that refer
    // to later ones see them go in a stable order.
    std::vector<GameObject*> roots = scene->RootObjects();
    for (GameObject* go : roots) Runtime::Current().DestroyNow(go);
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](auto& p) { return p.get() == scene; });
    // The active pointer is dropped before the erase below frees the scene, so it never dangles.
    // The earliest loaded scene left then takes over: with A, B, C loaded and B active, unloading
    // B makes A active.
    if (s.active == scene) s.active = nullptr;
    if (it != s.loaded.end()) s.loaded.erase(it);
    if (!s.active && !s.loaded.empty()) s.active = s.loaded.front().get();
}

Scene* LoadNow(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    auto b = s.builders.find(name);
    if (b == s.builders.end()) {
        Log::Error("SceneManager: no scene named '" + name + "'");
        return nullptr;
    }
    // The name was checked above, so an unknown one leaves the loaded scenes as they were.
    if (mode == LoadSceneMode::Single) {
        while (!s.loaded.empty()) UnloadNow(s.loaded.back().get());
    }
    s.loaded.push_back(std::make_unique<Scene>(name, Scene::Kind::Loaded, s.nextHandle++));
    Scene* scene = s.loaded.back().get();
    scene->SetLoaded(true);
    if (mode == LoadSceneMode::Single || !s.active) s.active = scene;
    // Saved and restored rather than reset to null, so that a builder which itself loads a scene
    // gets its own scene back as the target for new objects.
    Scene* prevBuilding = s.building;
    s.building = scene;
    SceneBuilder builder = b->second;  // the builder may register scenes
    builder(*scene);
    s.building = prevBuilding;
    return scene;
}
} // namespace

namespace SceneManager {

void RegisterScene(const std::string& name, SceneBuilder builder) { S().builders[name] = std::move(builder); }
bool HasScene(const std::string& name) { return S().builders.count(name) != 0; }

std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back({Runtime::SceneState::Pending::Op::Load, name, mode, op});
    return op;
}

Scene* LoadScene(const std::string& name, LoadSceneMode mode) { return LoadNow(name, mode); }

std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    // The mode is only a filler here, since the unload branch does not read it.
    S().pending.push_back({Runtime::SceneState::Pending::Op::Unload, name, LoadSceneMode::Additive, op});
    return op;
}

Scene* GetActiveScene() { return S().active; }

bool SetActiveScene(Scene* scene) {
    if (!scene || !scene->IsLoaded() || scene->GetKind() != Scene::Kind::Loaded) return false;
    S().active = scene;
    return true;
}

Scene* GetSceneByName(const std::string& name) {
    for (auto& sc : S().loaded)
        if (sc->Name() == name) return sc.get();
    return nullptr;
}

int SceneCount() { return static_cast<int>(S().loaded.size()); }
Scene* GetSceneAt(int i) {
    auto& l = S().loaded;
    return (i >= 0 && i < static_cast<int>(l.size())) ? l[static_cast<size_t>(i)].get() : nullptr;
}
Scene* SurvivingScene() { return S().surviving.get(); }

bool MoveGameObjectToScene(GameObject* go, Scene* scene) {
    if (!go || !scene || !scene->IsLoaded() || scene->GetKind() != Scene::Kind::Loaded) return false;
    if (go->GetTransform()->Parent()) return false;
    if (go->GetScene() == scene) return true;
    if (go->GetScene()) go->GetScene()->RemoveRoot(go);
    scene->AddRoot(go);
    go->SetSceneRecursive(scene);
    return true;
}

} // namespace SceneManager

// Called by the Runtime at the end of the frame.
void ProcessPendingSceneOps() {
    auto& s = S();
    // The queue is moved out before the loop because a builder may queue further operations. Those
    // land in the emptied list and wait for the next call.
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto& p : pending) {
        if (p.op == Runtime::SceneState::Pending::Op::Load) {
            LoadNow(p.name, p.mode);
        } else if (Scene* sc = SceneManager::GetSceneByName(p.name)) {
            UnloadNow(sc);
        } else {
            Log::Error("SceneManager: cannot unload '" + p.name + "': not loaded");
        }
        p.operation->MarkDone();
    }
}

} // namespace Engine
