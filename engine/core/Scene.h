#pragma once
// Scene: a named set of root game objects. Scenes are built by registered
// scene builders and loaded through the SceneManager.
#include "engine/routine/Waits.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    enum class Kind { Loaded, Surviving, Templates };
    Scene(std::string name, Kind kind, int handle) : m_name(std::move(name)), m_kind(kind), m_handle(handle) {}

    const std::string& Name() const { return m_name; }
    Kind GetKind() const { return m_kind; }
    bool IsLoaded() const { return m_loaded; }
    // A number unique to this load of the scene.
    int Handle() const { return m_handle; }
    const std::vector<GameObject*>& RootObjects() const { return m_roots; }
    int RootCount() const { return static_cast<int>(m_roots.size()); }

    // Engine internals.
    void AddRoot(GameObject* go) { m_roots.push_back(go); }
    void RemoveRoot(GameObject* go);
    void SetRootIndex(GameObject* go, int index);
    void SetLoaded(bool l) { m_loaded = l; }

private:
    std::string m_name;
    Kind m_kind;
    int m_handle;
    bool m_loaded = false;
    std::vector<GameObject*> m_roots;
};

enum class LoadSceneMode { Single, Additive };

// Builds a scene's objects. Objects created inside go to the scene being built.
using SceneBuilder = std::function<void(Scene&)>;

namespace SceneManager {
// Registers (or replaces) the builder of the scene of that name.
void RegisterScene(const std::string& name, SceneBuilder builder);
bool HasScene(const std::string& name);
// Starts loading; the scene is built at the end of this frame, and the
// returned operation reports done from the next frame's passes on. Single
// mode first unloads every loaded scene (not the surviving one). An unknown
// name logs an error and the operation completes with nothing loaded, so
// waiting routines move on.
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
// Loads at once (tests and start-up).
Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

Scene* GetActiveScene();
bool SetActiveScene(Scene* scene);
// The first loaded scene of that name, or null.
Scene* GetSceneByName(const std::string& name);
int SceneCount();
Scene* GetSceneAt(int index);
// The scene of objects kept across loads.
Scene* SurvivingScene();
// Makes a root object (with its children) part of a loaded scene, so that it
// goes when that scene is unloaded. False, changing nothing, for a child
// object or a scene that is not loaded.
bool MoveGameObjectToScene(GameObject* go, Scene* scene);
} // namespace SceneManager

} // namespace Engine
