#pragma once
// MSingletonWithMono<T>: the one component of type T, found or made on first
// access.
//
//   class MUIManager : public M::MSingletonWithMono<MUIManager> { VW_COMPONENT(MUIManager) ... };
//
// instance() returns the remembered component while it is alive (the engine's
// Ref null test, so a component whose object was destroyed is looked up
// again). Otherwise, under a per-type lock, it takes the first active T in the
// loaded scenes; when there is more than one it logs an error and keeps that
// first one; when there is none it makes an object named "[Namespace.Class]",
// adds a T, keeps it across scene loads and calls InternalInit() on it.
// A T found in a scene is neither kept across loads nor given InternalInit().
// Main thread only (objects can only be made there); the lock keeps two
// callers from making two instances.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/core/detail/TypeName.h"

#include <mutex>

namespace M {

template <class T>
class MSingletonWithMono : public Engine::Behaviour {
public:
    static T* instance() {
        if (T* t = _instance.Get()) return t;
        std::lock_guard<std::recursive_mutex> lock(_lock);
        if (!_instance) {
            _instance = Engine::FindObjectOfType<T>();
            if (Engine::FindObjectsOfType<T>().size() > 1) {
                Engine::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
            } else if (!_instance) {
                Engine::GameObject* go =
                    Engine::GameObject::Create("[" + detail::DottedTypeName(typeid(T)) + "]");
                T* made = go->AddComponent<T>();
                _instance = made;
                Engine::DontDestroyOnLoad(go);
                static_cast<MSingletonWithMono*>(made)->InternalInit();
            }
        }
        return _instance.Get();
    }

    virtual void Init() {}

protected:
    virtual void InternalInit() {}

private:
    inline static std::recursive_mutex _lock;
    inline static Engine::Ref<T> _instance;
};

} // namespace M
