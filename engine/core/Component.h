#pragma once
// Component and Behaviour: the parts of a game object.
//
// Lifecycle (called by the engine, never by game code):
//   Awake      once, when the object is first active in the hierarchy
//              (at creation when it is created active);
//   OnEnable   each time the component becomes effectively enabled
//              (object active in hierarchy and, for behaviours, enabled);
//   Start      once, before the first Update of an enabled behaviour;
//   Update / FixedUpdate / LateUpdate   per frame / fixed step / late pass;
//   OnTriggerEnter(other)   in the fixed step, when a trigger overlap begins;
//              the fixed steps run before Start in the frame, so a behaviour
//              activated in frame N may get FixedUpdate and trigger calls in
//              frame N + 1 before its Start: set up in Awake (or OnEnable)
//              whatever those handlers need, not in Start;
//   OnDisable  each time it stops being effectively enabled, and before destruction;
//   OnDestroy  once, when destroyed, if Awake ran.
// Components are owned by their GameObject.
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

#include <cstdint>
#include <memory>

namespace Engine {

class GameObject;
class Transform;
class Collider;

// Gives a component class its registered type name.
#define VW_COMPONENT(T)                                  \
public:                                                  \
    static constexpr const char* TypeName() { return #T; } \
    const char* GetTypeName() const override { return #T; } \
                                                         \
private:

class Behaviour;

class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return m_gameObject; }
    Transform* GetTransform() const;
    virtual const char* GetTypeName() const = 0;

    // Shorthands that forward to the game object.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // True when the component takes part in the frame: its object is active
    // in the hierarchy and (for behaviours) it is enabled.
    bool IsActiveAndEnabled() const;

    template <class V> void Reflect(V&) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The object's transform parent changed (after the change).
    virtual void OnTransformParentChanged() {}
    // Whether Awake has run (engine bookkeeping).
    bool Awakened() const { return m_awakened; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Transform;
    friend class ComponentRegistry;
    friend class Behaviour;
    // The behaviour this component is, or null; the engine's hot paths ask
    // it for every component they enable or disable (cheaper than a cast).
    Behaviour* AsBehaviour();
    const Behaviour* AsBehaviour() const;
    GameObject* m_gameObject = nullptr;
    bool m_awakened = false;
    bool m_enabledState = false;  // last state reported through OnEnable/OnDisable
    bool m_isBehaviour = false;   // set by Behaviour's constructor
};

class Behaviour : public Component {
public:
    Behaviour() { m_isBehaviour = true; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // The engine's own routine runner. The routine runs to its first yield
    // at once, then once per frame in the routine pass. It stops when this
    // behaviour's object is destroyed or deactivated.
    // Returns an id for StopCoroutine (0 when it ended in its first step).
    uint64_t StartCoroutine(Routine routine);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();

    template <class V> void Reflect(V& v) { v("m_Enabled", m_enabled); }

protected:
    // The base versions of the per-frame hooks take the behaviour off that
    // hook's list the first time they run, so classes that do not override a
    // hook cost nothing per frame. Overrides must not call them.
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();

public:
    virtual void OnTriggerEnter(Collider& other) {}

    enum Hook : uint32_t { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };

private:
    friend class GameObject;
    friend class Runtime;
    friend class ComponentRegistry;
    bool m_enabled = true;
    bool m_started = false;
    uint32_t m_hooks = kUpdate | kFixedUpdate | kLateUpdate;
    int32_t m_listIndex[3] = {-1, -1, -1};  // slots in the runtime's hook lists
};

inline Behaviour* Component::AsBehaviour() { return m_isBehaviour ? static_cast<Behaviour*>(this) : nullptr; }
inline const Behaviour* Component::AsBehaviour() const {
    return m_isBehaviour ? static_cast<const Behaviour*>(this) : nullptr;
}

} // namespace Engine
