#pragma once
// Observer<T>: the receiving end of a stream. It has three channels: values
// (OnNext), an error and completion. After an error or completion, or once
// its subscription is disposed, it is stopped and ignores everything.
// Copies share one state, so a routine can keep the observer it was given.
//
// An error that reaches an observer without an error handler is written to
// the engine log (never dropped silently).
#include "engine/rx/Disposable.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Engine {

// The value of streams that only signal.
struct Unit {
    bool operator==(const Unit&) const = default;
};

namespace detail {
void ReportUnhandledStreamError(std::exception_ptr e);
std::exception_ptr MakeStreamError(const std::string& message);
} // namespace detail

template <class T>
class Observer {
public:
    using NextFn = std::function<void(const T&)>;
    using ErrorFn = std::function<void(std::exception_ptr)>;
    using CompletedFn = std::function<void()>;

    // An inert observer: receives nothing.
    Observer() = default;
    explicit Observer(NextFn onNext, ErrorFn onError = {}, CompletedFn onCompleted = {})
        : m_state(std::make_shared<State>()) {
        m_state->next = std::move(onNext);
        m_state->error = std::move(onError);
        m_state->completed = std::move(onCompleted);
    }

    void OnNext(const T& value) const {
        // No owning copy on this hot path: whoever delivers holds an owner
        // of this state (a source's list snapshot, a frame-loop entry, a
        // routine), so a handler that ends its own subscription is safe.
        State* s = m_state.get();
        if (s && !s->stopped && s->next) s->next(value);
    }
    void OnError(std::exception_ptr e) const {
        auto s = m_state;
        if (!s || s->stopped) return;
        s->stopped = true;
        Disposable up = std::exchange(s->upstream, Disposable());
        if (s->error) s->error(e);
        else detail::ReportUnhandledStreamError(e);
        up.Dispose();
    }
    void OnError(const std::string& message) const { OnError(detail::MakeStreamError(message)); }
    void OnCompleted() const {
        auto s = m_state;
        if (!s || s->stopped) return;
        s->stopped = true;
        Disposable up = std::exchange(s->upstream, Disposable());
        if (s->completed) s->completed();
        up.Dispose();
    }

    bool IsStopped() const { return !m_state || m_state->stopped; }

    // ---- used by Observable::Subscribe ----
    // Ties the source's registration to this observer: it is disposed when
    // the observer stops (at once if it already has).
    void AttachUpstream(Disposable up) const {
        if (!m_state || m_state->stopped) { up.Dispose(); return; }
        m_state->upstream = std::move(up);
    }
    // A handle that stops this observer and ends its source registration.
    // It holds the observer weakly: the source owns its observers.
    Disposable StopHandle() const {
        std::weak_ptr<State> w = m_state;
        return Disposable([w] {
            auto s = w.lock();
            if (!s || s->stopped) return;
            s->stopped = true;
            Disposable up = std::exchange(s->upstream, Disposable());
            up.Dispose();
        });
    }

private:
    struct State {
        NextFn next;
        ErrorFn error;
        CompletedFn completed;
        bool stopped = false;
        Disposable upstream;
    };
    std::shared_ptr<State> m_state;
};

} // namespace Engine
