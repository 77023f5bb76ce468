// Runtime: object ownership, the frame, the routine runner and deferred
// destruction.
//
// Sections: construction; objects and components; the frame; routines.
#include "engine/core/Runtime.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneState.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Engine {

void ProcessPendingSceneOps();  // Scene.cpp
void RegisterCoreAssets();      // Prefab.cpp

namespace {
// The Runtime that Current() returns: the newest one, or the one whose Frame is running.
Runtime* g_current = nullptr;

double WallSeconds() {
    using namespace std::chrono;
    // Seconds count from the first call. The steady clock is used because it does not jump when
    // the system time is changed.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}
} // namespace

// ---------------------------------------------------------------- construction

Runtime::Runtime(RuntimeConfig config) : m_config(std::move(config)) {
    // Remembered so that Runtimes can nest. The destructor puts this pointer back, so they have to
    // be destroyed in the reverse order of their construction.
    m_previous = g_current;
    // Set before anything else is created, so that code called further down can already use
    // Current().
    g_current = this;
    m_templates = std::make_unique<Scene>("[Templates]", Scene::Kind::Templates, 0);
    m_scenes = std::make_unique<SceneState>();
    m_scenes->surviving = std::make_unique<Scene>("DontDestroyOnLoad", Scene::Kind::Surviving, -1);
    m_scenes->surviving->SetLoaded(true);
    RegisterCoreComponents();
    RegisterCoreAssets();
    // Starts the real clock here; otherwise the first frame would also count the time spent before
    // this Runtime existed.
    time.lastReal = WallSeconds();
}

Runtime::~Runtime() {
    // Scenes first (their components unregister from subsystems), then the
    // surviving scene, then templates, then subsystems in reverse order.
    while (!m_scenes->loaded.empty()) {
        Scene* sc = m_scenes->loaded.back().get();
        // A copy, because DestroyNow takes each root out of the scene's own list.
        std::vector<GameObject*> roots = sc->RootObjects();
        for (GameObject* go : roots) DestroyNow(go);
        m_scenes->loaded.pop_back();
    }
    for (Scene* sc : {m_scenes->surviving.get(), m_templates.get()}) {
        std::vector<GameObject*> roots = sc->RootObjects();
        for (GameObject* go : roots) DestroyNow(go);
    }
    m_routines.clear();
    m_newRoutines.clear();
    while (!m_systems.empty()) m_systems.pop_back();
    g_current = m_previous;
}

Runtime& Runtime::Current() {
    // Code that can run without a Runtime has to use CurrentOrNull.
    if (!g_current) throw std::logic_error("no Engine::Runtime exists");
    return *g_current;
}
Runtime* Runtime::CurrentOrNull() { return g_current; }

// ---------------------------------------------------- objects and components

GameObject* Runtime::NewObject(std::string name, Scene* scene, bool constructing) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    // The map owns the object and is keyed by its address; erasing the entry in DestroyNow is what
    // frees it.
    m_objects.emplace(go, std::move(owned));
    auto t = std::make_unique<Transform>();
    go->AttachTransform(std::move(t));
    // Without an explicit scene, one being built comes before the active one, so objects created
    // during a scene's construction land in that scene.
    if (!scene) scene = m_scenes->building ? m_scenes->building : m_scenes->active;
    if (!scene) scene = m_scenes->surviving.get();  // nothing loaded yet
    go->m_scene = scene;
    // While this flag is set, RefreshComponent treats the object's components as disabled, so
    // OnEnable waits until construction is over.
    go->m_constructing = constructing;
    scene->AddRoot(go);
    go->RefreshActive();
    return go;
}

// Visits a parent before its children, loaded scenes first and the surviving scene last; templates
// are left out. When fn returns false the whole walk ends, not just that branch.
void Runtime::ForEachLiveObject(const std::function<bool(GameObject*)>& fn) {
    std::function<bool(GameObject*)> walk = [&](GameObject* go) {
        if (!fn(go)) return false;
        for (Transform* c : go->GetTransform()->Children())
            if (!walk(c->GetGameObject())) return false;
        return true;
    };
    for (auto& sc : m_scenes->loaded)
        for (GameObject* r : std::vector<GameObject*>(sc->RootObjects()))
            if (!walk(r)) return;
    for (GameObject* r : std::vector<GameObject*>(m_scenes->surviving->RootObjects()))
        if (!walk(r)) return;
}

// Compares the state a component should have with the one it was last told about, and calls
// OnEnable or OnDisable only on a change. Calling it again without a change does nothing, so it
// can follow any change to the inputs of the test.
void Runtime::RefreshComponent(Component* c) {
    GameObject* go = c->m_gameObject;
    Behaviour* b = c->AsBehaviour();
    bool should = go && go->m_activeInHierarchy && !go->m_constructing && (!b || b->m_enabled);
    if (should == c->m_enabledState) return;
    // Stored before the callbacks run, so a nested refresh from inside OnEnable or OnDisable sees
    // the new state and does not repeat the call.
    c->m_enabledState = should;
    if (should) {
        if (b) {
            // List 0 is Update, 1 is FixedUpdate and 2 is LateUpdate, matching CallHookList. A
            // behaviour with m_hooks 5 (binary 101) joins lists 0 and 2.
            for (int l = 0; l < 3; ++l)
                if (b->m_hooks & (1u << l)) AddHook(b, l);
            // Being switched off and on before its Start can queue a behaviour twice;
            // StartAndUpdate skips the second entry by m_started.
            if (!b->m_started) m_startQueue.emplace_back(b);
        }
        c->OnEnable();
    } else {
        if (b)
            for (int l = 0; l < 3; ++l) RemoveHook(b, l);
        c->OnDisable();
    }
}

void Runtime::AddHook(Behaviour* b, int l) {
    // A negative index means not in the list; otherwise it is the behaviour's slot there, which
    // lets RemoveHook work without a search.
    if (b->m_listIndex[l] >= 0) return;
    b->m_listIndex[l] = static_cast<int32_t>(m_hookLists[l].size());
    m_hookLists[l].push_back(b);
}

void Runtime::RemoveHook(Behaviour* b, int l) {
    int32_t i = b->m_listIndex[l];
    if (i < 0) return;
    // Leave a hole; the list is compacted after each pass so that the order
    // of the others never changes.
    m_hookLists[l][static_cast<size_t>(i)] = nullptr;
    b->m_listIndex[l] = -1;
}

void Runtime::ComponentDestroyed(Component* c) {
    if (Behaviour* b = c->AsBehaviour()) {
        for (int l = 0; l < 3; ++l) RemoveHook(b, l);
        StopRoutinesOf(b);
    }
}

void Runtime::DestroyLater(Object* obj) {
    // The flag keeps an object from being queued twice. It stays alive and usable until the queue
    // is processed at the end of the frame.
    if (!obj->Alive() || obj->m_pendingDestroy) return;
    obj->m_pendingDestroy = true;
    m_destroyQueue.emplace_back(obj);
}

// Destroys at once. For a GameObject the order is children, OnDisable, OnDestroy, marking dead,
// telling the subsystems, unlinking and freeing. The pointer is invalid afterwards, so callers
// must not touch it.
void Runtime::DestroyNow(Object* obj) {
    if (!obj || !obj->Alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        // Children first, last to first.
        while (go->m_transform->ChildCount() > 0) {
            Transform* c = go->m_transform->Children().back();
            DestroyNow(c->GetGameObject());
            auto& v = go->m_transform->m_children;
            if (!v.empty() && v.back() == c) go->m_transform->DetachChild(c);  // defensive: child already gone
        }
        bool wasActive = go->m_activeInHierarchy;
        // Cleared before the refresh loop so that RefreshComponent finds each component should be
        // off. Enabled ones thus get OnDisable before the first OnDestroy on this object runs.
        go->m_activeInHierarchy = false;
        if (wasActive) StopRoutinesOf(go);
        for (size_t i = 0; i < go->m_components.size(); ++i) RefreshComponent(go->m_components[i].get());
        for (size_t i = go->m_components.size(); i-- > 0;) {
            Component* c = go->m_components[i].get();
            ComponentDestroyed(c);
            // A component that was never awakened gets no OnDestroy, which keeps the two calls
            // paired.
            if (c->m_awakened) c->OnDestroy();
            c->MarkDead();
        }
        go->MarkDead();
        // Subsystems hear of it while the memory is still valid but the object already counts as
        // dead, so they can drop entries by address.
        for (auto& [t, s] : m_systems) s->ObjectDestroyed(go);
        if (Transform* p = go->m_transform->m_parent) {
            p->DetachChild(go->m_transform);
        } else if (go->m_scene) {
            go->m_scene->RemoveRoot(go);
        }
        // Frees the object together with the components it owns; go must not be used past this
        // point.
        m_objects.erase(go);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(obj)) {
        GameObject* go = c->m_gameObject;
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Cannot destroy the Transform of '" + go->Name() + "'; destroy the object instead");
            return;
        }
        // For a behaviour this makes the refresh below switch it off, so OnDisable comes before
        // OnDestroy.
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->m_enabled = false;
        RefreshComponent(c);
        ComponentDestroyed(c);
        if (c->m_awakened) c->OnDestroy();
        c->MarkDead();
        auto& v = go->m_components;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
        // Erasing the owning pointer frees the component, so this has to come last.
        if (it != v.end()) v.erase(it);
        return;
    }
    // Assets (meshes, materials, ...) are owned by shared pointers; destroying
    // one marks it dead so that every Ref to it tests empty.
    obj->MarkDead();
}

void Runtime::ProcessDestroyQueue() {
    while (!m_destroyQueue.empty()) {
        // Works on a batch moved out of the member, since OnDestroy may queue more objects. The
        // outer loop repeats until none are left, so those go in the same frame.
        auto q = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        // Get() gives null for an entry already destroyed, such as a child that went with its
        // queued parent.
        for (auto& r : q)
            if (Object* o = r.Get()) DestroyNow(o);
    }
}

// ------------------------------------------------------------------ the frame

void Runtime::CallHookList(int l) {
    auto& list = m_hookLists[l];
    size_t n = list.size();  // behaviours enabled during the pass wait for the next one
    // Goes by index because a behaviour enabled by a callback appends to this list, which may move
    // its storage.
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        // A hole left by RemoveHook, possibly made earlier in this same pass.
        if (!b) continue;
        switch (l) {
        case 0: b->Update(); break;
        case 1: b->FixedUpdate(); break;
        case 2: b->LateUpdate(); break;
        }
    }
    // Compact, keeping order.
    size_t w = 0;
    // Moves the survivors down and updates their stored slots, or RemoveHook would clear the wrong
    // entry. [A, null, C] becomes [A, C], with C's index going from 2 to 1. The loop covers the
    // full list, including those added during the pass.
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[i]->m_listIndex[l] = static_cast<int32_t>(w);
        list[w++] = list[i];
    }
    list.resize(w);
}

void Runtime::StartAndUpdate() {
    // Start may enable further behaviours, which queue themselves again. Looping until the queue
    // is empty gives them their Start before this frame's Update.
    while (!m_startQueue.empty()) {
        auto q = std::move(m_startQueue);
        m_startQueue.clear();
        for (auto& r : q) {
            Behaviour* b = r.Get();
            // One disabled before its turn is dropped here; RefreshComponent queues it again when
            // it is next enabled.
            if (!b || b->m_started || !b->m_enabledState) continue;
            b->m_started = true;
            b->Start();
        }
    }
    CallHookList(0);
}

void Runtime::Frame() {
    // Saved and restored around the frame, so that several Runtimes can be stepped in turn.
    Runtime* prev = g_current;
    g_current = this;

    // Clock.
    double dt;
    double now = WallSeconds();
    if (m_config.virtualClock) {
        // Each frame counts as the same length however long it really took, so runs can be
        // repeated.
        dt = m_config.frameDelta;
    } else {
        // Caps a long stall: after a pause of 2 seconds the game moves on by only 0.25.
        dt = std::clamp(now - time.lastReal, 0.0, 0.25);
    }
    time.lastReal = now;
    // With the virtual clock the first frame runs at time 0, so after three frames of 1/60 s the
    // time is 2/60 s.
    if (time.frameCount > 0 || !m_config.virtualClock) {
        time.unscaledDelta = static_cast<float>(dt);
        time.delta = static_cast<float>(dt * time.timeScale);
        time.unscaledTime += dt;
        time.time += dt * time.timeScale;
        time.realtime += dt;
    }
    ++time.frameCount;

    // 1 input
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].second->Input();

    // 2 fixed steps
    // Both clocks step physics by the same accumulator over scaled time, so
    // a headless run is the same game as real play (at 60 fps: five steps
    // in six frames). The cap drops time a slow frame could not catch up.
    int steps = 0;
    // Takes whole steps while they fit and carries the rest over. With time 0.05, fixedTime 0 and
    // steps of 0.02 it counts two steps and leaves 0.01 for later. The tiny 1e-9 absorbs rounding
    // in the sums, which could otherwise delay a step by a frame.
    while (time.fixedTime + m_config.fixedDelta <= time.time + 1e-9 && steps < m_config.maxFixedStepsPerFrame) {
        ++steps;
        time.fixedTime += m_config.fixedDelta;
    }
    // After hitting the cap, fixedTime is pulled up to at most one step behind. With a cap of 5,
    // steps of 0.02 and time 0.25 the loop reaches 0.10, and this raises it to 0.23, dropping the
    // backlog.
    if (steps == m_config.maxFixedStepsPerFrame) time.fixedTime = std::max(time.fixedTime, time.time - m_config.fixedDelta);
    for (int s = 0; s < steps; ++s) {
        time.inFixedStep = true;
        CallHookList(1);
        // By index, so a subsystem added during the phase does not break the loop.
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].second->FixedStep(m_config.fixedDelta);
        time.inFixedStep = false;
    }

    // 3 Start, Update
    StartAndUpdate();

    // 4 routines, streams
    RunRoutines(false);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].second->AfterRoutines();

    // 5 tweens, late update
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].second->Tweens();
    CallHookList(2);

    // 6 render
    if (!m_config.headless)
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].second->Render();

    // 7 end of frame
    RunRoutines(true);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].second->EndOfFrame();
    ProcessPendingSceneOps();
    // Last in the frame, so objects queued in the phases above, scene operations included, are
    // gone before the next frame begins.
    ProcessDestroyQueue();

    g_current = prev;
}

// ------------------------------------------------------------------- routines

struct Runtime::RoutineTask {
    uint64_t id = 0;
    Ref<Behaviour> owner;
    // Nested routines, innermost at the back. Only that one runs; those below wait for it to
    // finish.
    std::vector<std::shared_ptr<Routine>> stack;
    enum class Wait { Next, Seconds, EndOfFrame, Object } wait = Wait::Next;
    // The value of time.time to wait for, used with Wait::Seconds.
    double until = 0;
    std::shared_ptr<Yieldable> object;
    // Only a mark: RunRoutines removes the task later, because it may be running right now.
    bool stopped = false;
    int startedFrame = 0;
};

// Runs the routine up to its first wait before returning. The result is 0 when it was refused or
// ended within that first step, so a nonzero id stands for a routine that is still waiting.
uint64_t Runtime::StartRoutine(Behaviour* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    if (!owner || !owner->GetGameObject() || !owner->GetGameObject()->ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (owner && owner->GetGameObject() ? owner->GetGameObject()->Name() : std::string("?")) +
                   "' is inactive");
        return 0;
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = m_nextRoutineId++;
    task->owner = owner;
    task->stack.push_back(std::make_shared<Routine>(std::move(routine)));
    task->startedFrame = time.frameCount;
    uint64_t id = task->id;
    RoutineTask* raw = task.get();
    // Listed before its first step so that a stop request made during the step can find it. It
    // goes to the separate list because a pass over m_routines may be under way. raw stays valid
    // if the list grows, since the task is held by pointer.
    m_newRoutines.push_back(std::move(task));
    if (!StepTask(*raw)) {
        raw->stopped = true;
        return 0;
    }
    return id;
}

// Searches both lists, since a routine started after the last pass is still in m_newRoutines. An
// unknown id does nothing.
void Runtime::StopRoutine(uint64_t id) {
    for (auto* list : {&m_routines, &m_newRoutines})
        for (auto& t : *list)
            if (t->id == id) t->stopped = true;
}

void Runtime::StopRoutinesOf(Behaviour* owner) {
    for (auto* list : {&m_routines, &m_newRoutines})
        for (auto& t : *list)
            if (t->owner.Identity() == owner) t->stopped = true;
}

void Runtime::StopRoutinesOf(GameObject* go) {
    for (auto* list : {&m_routines, &m_newRoutines})
        for (auto& t : *list) {
            Behaviour* b = t->owner.Get();
            // Tasks whose owner is already gone are stopped as well.
            if (!b || b->GetGameObject() == go) t->stopped = true;
        }
}

// Runs the top routine of the task until it waits. Returns false when the
// whole task has ended (or failed).
bool Runtime::StepTask(RoutineTask& t) {
    while (!t.stack.empty()) {
        // This copy keeps the routine alive through MoveNext, whatever happens to the stack
        // meanwhile.
        std::shared_ptr<Routine> top = t.stack.back();
        bool more;
        try {
            more = top->MoveNext();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in routine: ") + e.what());
            // An exception ends the whole task, including the outer routines waiting on this one.
            return false;
        } catch (...) {
            Log::Error("Exception in routine");
            return false;
        }
        // The routine, or code it called, asked for the stop during MoveNext, so whatever it
        // yielded is ignored.
        if (t.stopped) return false;
        if (!more) {
            t.stack.pop_back();
            if (t.stack.empty()) return false;
            t.wait = RoutineTask::Wait::Next;  // the parent resumes on the next pass
            return true;
        }
        RoutineYield y = top->TakeCurrent();
        if (auto* r = std::get_if<std::shared_ptr<Routine>>(&y)) {
            // A nested routine begins at once, within the same step. An empty or invalid one costs
            // one pass, like a plain yield.
            if (*r && (*r)->Valid()) { t.stack.push_back(*r); continue; }
            t.wait = RoutineTask::Wait::Next;
            return true;
        }
        if (auto* w = std::get_if<WaitForSeconds>(&y)) {
            t.wait = RoutineTask::Wait::Seconds;
            // Measured in scaled time, so it slows with timeScale: a wait of 1.5 seconds begun at
            // 2.0 ends at 3.5 on that clock.
            t.until = time.time + w->seconds;
        } else if (std::holds_alternative<WaitForEndOfFrame>(y)) {
            t.wait = RoutineTask::Wait::EndOfFrame;
        } else if (auto* o = std::get_if<std::shared_ptr<Yieldable>>(&y)) {
            t.wait = RoutineTask::Wait::Object;
            t.object = *o;
        } else {
            t.wait = RoutineTask::Wait::Next;
        }
        return true;
    }
    return false;
}

void Runtime::RunRoutines(bool endOfFrame) {
    // Routines started since the last pass join now (they already ran their
    // first step when started). The end-of-frame pass takes them in too: one
    // started in the routine phase or in LateUpdate that waits for the end
    // of the frame means this frame's end.
    for (auto& t : m_newRoutines) m_routines.push_back(std::move(t));
    m_newRoutines.clear();
    m_inRoutinePass = true;
    // m_routines does not grow during the loop, because routines started meanwhile go to
    // m_newRoutines.
    for (size_t i = 0; i < m_routines.size(); ++i) {
        RoutineTask& t = *m_routines[i];
        if (t.stopped) continue;
        Behaviour* owner = t.owner.Get();
        // Deactivating the object ends its routines for good; they do not resume when it is
        // activated again.
        if (!owner || !owner->GetGameObject()->ActiveInHierarchy()) { t.stopped = true; continue; }
        bool ready = false;
        switch (t.wait) {
        // The end-of-frame pass wakes only tasks waiting for it; the other kinds wait for the
        // earlier pass. A routine that yields WaitForEndOfFrame in that earlier pass therefore
        // resumes in the same frame.
        case RoutineTask::Wait::Next: ready = !endOfFrame; break;
        case RoutineTask::Wait::Seconds: ready = !endOfFrame && Time::TimeReached(t.until); break;
        case RoutineTask::Wait::EndOfFrame: ready = endOfFrame; break;
        case RoutineTask::Wait::Object:
            ready = !endOfFrame && (!t.object || !t.object->KeepWaiting());
            break;
        }
        if (!ready) continue;
        // Released before the step, because StepTask may store a new object to wait for.
        t.object.reset();
        if (!StepTask(t)) t.stopped = true;
    }
    m_inRoutinePass = false;
    // Removal waits until the loop is over, as it would shift the indices and free tasks still in
    // use. The second list can hold routines that ended in their first step.
    std::erase_if(m_routines, [](auto& t) { return t->stopped; });
    std::erase_if(m_newRoutines, [](auto& t) { return t->stopped; });
}

} // namespace Engine
