#pragma once
// Object: the base of everything the engine names and can destroy (game
// objects, components, assets such as meshes and materials).
// Ref<T>: a weak handle to an Object. It tests empty once its target has been
// destroyed; this is the engine's null test.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

namespace detail {
struct Lifeline {
    bool alive = true;
};
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }
    uint64_t InstanceId() const { return m_id; }

    // True from creation until the object is really destroyed (the end of the
    // frame for Destroy, at once for DestroyImmediate).
    bool Alive() const { return m_life->alive; }
    // Destroy has been asked for; the object is still alive until the end of the frame.
    bool PendingDestroy() const { return m_pendingDestroy; }

    const std::shared_ptr<detail::Lifeline>& Life() const { return m_life; }

protected:
    // Called by owners when the object really goes away.
    void MarkDead() { m_life->alive = false; }
    friend class Runtime;
    friend class GameObject;
    bool m_pendingDestroy = false;

private:
    std::string m_name;
    uint64_t m_id;
    std::shared_ptr<detail::Lifeline> m_life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) { m_ptr = p; m_life = static_cast<const Object*>(p)->Life(); }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    // Same target (two empty refs are equal, as are two refs to dead objects).
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    void Reset() { m_ptr = nullptr; m_life.reset(); }
    // The pointer the ref was made from, even when the target is gone. Only
    // for identity (maps keyed by object); never dereference it.
    const void* Identity() const { return m_ptr; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<detail::Lifeline> m_life;
};

// dynamic_cast for refs.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

} // namespace Engine
