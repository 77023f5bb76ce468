#pragma once
// Engine::Routine: a resumable routine written as a C++20 coroutine.
//
//   Engine::Routine Foo::IInit() {
//       co_yield nullptr;                        // resume next pass
//       co_yield Engine::WaitForSeconds(1.0f);   // scaled seconds
//       co_yield Bar();                          // nested routine
//       co_yield asyncOp;                        // shared_ptr<AsyncOperation>
//       co_yield someTween;                      // shared_ptr<Yieldable>
//   }
//
// A Routine is a move-only handle that owns its coroutine frame. It is
// stepped like an enumerator: MoveNext() runs to the next yield (false once
// the body has returned) and Current() is what was yielded last. An
// exception thrown in the body escapes from MoveNext() to whoever stepped it.
//
// Beware g++ 12: a co_yield operand that brace-initialises a temporary with a
// std::string member is miscompiled; every yield type here has a
// user-declared constructor, and callers should yield named locals for their
// own types.
#include "engine/routine/Waits.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <variant>

namespace Engine {

class Routine;

// What a routine yielded. monostate means "nothing: resume next pass".
using RoutineYield = std::variant<std::monostate, std::shared_ptr<Routine>,
                                  WaitForSeconds, WaitForEndOfFrame,
                                  std::shared_ptr<Yieldable>>;

class Routine {
public:
    struct promise_type {
        RoutineYield current;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t) { current = std::monostate{}; return {}; }
        std::suspend_always yield_value(Routine&& r) {
            current = std::make_shared<Routine>(std::move(r));
            return {};
        }
        std::suspend_always yield_value(std::shared_ptr<Routine> r) { current = std::move(r); return {}; }
        std::suspend_always yield_value(WaitForSeconds w) { current = w; return {}; }
        std::suspend_always yield_value(WaitForEndOfFrame w) { current = w; return {}; }
        template <class Y>
            requires std::is_base_of_v<Yieldable, Y>
        std::suspend_always yield_value(std::shared_ptr<Y> y) {
            current = std::shared_ptr<Yieldable>(std::move(y));
            return {};
        }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); m_handle = std::exchange(o.m_handle, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // False for a default-constructed (empty) routine.
    bool Valid() const { return static_cast<bool>(m_handle); }
    explicit operator bool() const { return Valid(); }
    bool Done() const { return !m_handle || m_handle.done(); }

    // Runs the body to its next yield. Returns false when the body has ended
    // (or the routine is empty). Rethrows what the body threw.
    bool MoveNext() {
        if (!m_handle || m_handle.done()) return false;
        m_handle.promise().current = std::monostate{};
        m_handle.resume();
        if (m_handle.promise().error) {
            auto e = std::exchange(m_handle.promise().error, nullptr);
            std::rethrow_exception(e);
        }
        return !m_handle.done();
    }

    // The last yielded value; monostate before the first step and after the end.
    const RoutineYield& Current() const {
        static const RoutineYield empty;
        return m_handle ? m_handle.promise().current : empty;
    }
    RoutineYield TakeCurrent() {
        if (!m_handle) return {};
        return std::exchange(m_handle.promise().current, std::monostate{});
    }

private:
    void Reset() {
        if (m_handle) { m_handle.destroy(); m_handle = {}; }
    }
    std::coroutine_handle<promise_type> m_handle;
};

} // namespace Engine
