#pragma once
// Runtime: the engine instance. It owns every game object, the scenes, the
// clock and the subsystems (physics, rendering, input, ...), and runs the
// frame. Exactly one Runtime is current at a time; tests make a fresh one
// per test.
//
// The frame, in order:
//   1 input            subsystems' Input()
//   2 fixed steps      none, one or several (by accumulator, see RuntimeConfig);
//                      per step: FixedUpdate of behaviours, subsystems'
//                      FixedStep() (the physics step and its trigger callbacks)
//   3 Start, Update    Start of behaviours enabled since the last pass, then Update
//   4 routines         the engine's routine runner, then subsystems' AfterRoutines()
//                      (every-frame reactive streams)
//   5 tweens, late     subsystems' Tweens(), then LateUpdate of behaviours
//   6 render           subsystems' Render() (skipped when headless)
//   7 end of frame     end-of-frame waits (also of routines started earlier in
//                      this frame, in the routine phase or LateUpdate),
//                      subsystems' EndOfFrame(), pending scene loads, deferred
//                      destruction
//
// Because the fixed steps come before Start, a behaviour activated in one
// frame can get FixedUpdate and trigger calls early in the next frame before
// its Start has run (see Component.h).
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void Input() {}
    virtual void FixedStep(float dt) {}
    virtual void AfterRoutines() {}
    virtual void Tweens() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // Called when a game object is really destroyed (after its components' OnDestroy).
    virtual void ObjectDestroyed(GameObject*) {}
};

struct RuntimeConfig {
    // Virtual clock: every frame lasts frameDelta seconds. Real clock: wall
    // time. On both, fixed steps of fixedDelta follow scaled time by
    // accumulator (at most maxFixedStepsPerFrame per frame; time beyond that
    // is dropped), so 60 frames of 1/60 s at time scale 1 run 50 steps.
    bool virtualClock = true;
    double frameDelta = 1.0 / 60.0;
    float fixedDelta = 0.02f;
    int maxFixedStepsPerFrame = 4;
    bool headless = true;
    std::string assetRoot;  // empty: the build's assets folder
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* CurrentOrNull();

    const RuntimeConfig& Config() const { return m_config; }
    bool Headless() const { return m_config.headless; }

    // Runs one frame. Under the real clock the frame's delta is the wall time
    // since the previous frame.
    void Frame();
    void RunFrames(int n) { for (int i = 0; i < n; ++i) Frame(); }

    // A subsystem of that type, made on first use. Subsystems are called in
    // the order they were made and destroyed in reverse, after every object.
    template <class T> T& System();
    template <class T> T* FindSystem() const;

    // ---- engine internals (used by GameObject, Scene, routines) ----
    struct TimeState {
        double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
        float delta = 0, unscaledDelta = 0;
        float timeScale = 1.0f;
        int frameCount = 0;
        bool inFixedStep = false;
        int targetFrameRate = -1;
        double lastReal = -1;
    } time;
    bool quitRequested = false;

    GameObject* NewObject(std::string name, Scene* scene, bool constructing = false);
    void DestroyNow(Object* obj);
    void DestroyLater(Object* obj);
    void RefreshComponent(Component* c);
    void ComponentDestroyed(Component* c);
    uint64_t StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(Behaviour* owner);
    void StopRoutinesOf(GameObject* owner);
    void RemoveHook(Behaviour* b, int list);

    // Scenes.
    struct SceneState;
    SceneState& Scenes() { return *m_scenes; }
    Scene* TemplateScene() { return m_templates.get(); }
    void ForEachLiveObject(const std::function<bool(GameObject*)>& fn);

private:
    struct RoutineTask;
    void RunRoutines(bool endOfFrame);
    bool StepTask(RoutineTask& t);
    void StartAndUpdate();
    void CallHookList(int list);
    void ProcessDestroyQueue();
    void AddHook(Behaviour* b, int list);

    RuntimeConfig m_config;
    Runtime* m_previous = nullptr;
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> m_objects;
    std::unique_ptr<Scene> m_templates;
    std::unique_ptr<SceneState> m_scenes;

    std::vector<Behaviour*> m_hookLists[3];
    std::vector<Ref<Behaviour>> m_startQueue;
    std::vector<Ref<Object>> m_destroyQueue;
    std::vector<std::unique_ptr<RoutineTask>> m_routines;
    std::vector<std::unique_ptr<RoutineTask>> m_newRoutines;
    uint64_t m_nextRoutineId = 1;
    bool m_inRoutinePass = false;

    // Keyed by SystemKey<T>(): an address per type, compared without the
    // name comparison a type_index may fall back to.
    template <class T> static const void* SystemKey() {
        static const char key = 0;
        return &key;
    }
    std::vector<std::pair<const void*, std::unique_ptr<Subsystem>>> m_systems;
};

template <class T>
T& Runtime::System() {
    for (auto& [t, s] : m_systems)
        if (t == SystemKey<T>()) return static_cast<T&>(*s);
    auto s = std::make_unique<T>();
    T& ref = *s;
    m_systems.emplace_back(SystemKey<T>(), std::move(s));
    return ref;
}

template <class T>
T* Runtime::FindSystem() const {
    for (auto& [t, s] : m_systems)
        if (t == SystemKey<T>()) return static_cast<T*>(s.get());
    return nullptr;
}

} // namespace Engine
