#pragma once
// MSingleton<T>: a lazily made, process-wide instance of a plain class.
//
//   class MSceneManager : public M::MSingleton<MSceneManager> { ... };
//   MSceneManager::instance()->Load(...);
//
// T derives from MSingleton<T> and has a public parameterless constructor.
// The instance is made on first access, under a per-type lock, and lives
// until the process ends. InternalInit() runs once on it right after it is
// made; Init() is for the derived class and is never called by the base.
#include <atomic>
#include <memory>
#include <mutex>

namespace M {

template <class T>
class MSingleton {
public:
    virtual ~MSingleton() = default;

    static T* instance() {
        if (T* t = _instance.load(std::memory_order_acquire)) return t;
        std::lock_guard<std::recursive_mutex> lock(_lock);
        if (!_instance.load(std::memory_order_relaxed)) {
            _owner = std::make_unique<T>();
            T* made = _owner.get();
            _instance.store(made, std::memory_order_release);
            static_cast<MSingleton*>(made)->InternalInit();
        }
        return _instance.load(std::memory_order_acquire);
    }

    virtual void Init() {}

protected:
    virtual void InternalInit() {}

private:
    // Recursive so that InternalInit may reach instance() again.
    inline static std::recursive_mutex _lock;
    inline static std::atomic<T*> _instance{nullptr};
    inline static std::unique_ptr<T> _owner;
};

} // namespace M
