#pragma once
// Subject<T>: a stream that the owner pushes values into. Observers get what
// is pushed after they subscribe, synchronously and in subscription order.
// After OnError or OnCompleted the subject is finished: pushes are ignored
// and a new subscriber gets the same ending at once.
// Not copyable; hand out AsObservable() (it keeps the subject's observers
// alive, not the subject's owner).
#include "engine/rx/Observable.h"
#include "engine/rx/detail/ObserverList.h"

#include <exception>
#include <memory>
#include <string>

namespace Engine {

template <class T>
class Subject {
public:
    Subject() : m_state(std::make_shared<State>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) {
        if (m_state->finished) return;
        for (auto& o : m_state->observers->Snapshot()) o.OnNext(value);
    }
    void OnError(std::exception_ptr e) {
        if (m_state->finished) return;
        m_state->finished = true;
        m_state->error = e;
        for (auto& o : m_state->observers->Snapshot()) o.OnError(e);
    }
    void OnError(const std::string& message) { OnError(detail::MakeStreamError(message)); }
    void OnCompleted() {
        if (m_state->finished) return;
        m_state->finished = true;
        for (auto& o : m_state->observers->Snapshot()) o.OnCompleted();
    }

    bool HasObservers() const { return !m_state->observers->Empty(); }
    bool IsFinished() const { return m_state->finished; }

    Observable<T> AsObservable() const {
        std::shared_ptr<State> s = m_state;
        return Observable<T>([s](const Observer<T>& o) -> Disposable {
            if (s->finished) {
                if (s->error) o.OnError(s->error);
                else o.OnCompleted();
                return Disposable();
            }
            return s->observers->Add(o);
        });
    }
    Disposable Subscribe(const Observer<T>& o) const { return AsObservable().Subscribe(o); }
    Disposable Subscribe(typename Observer<T>::NextFn onNext, typename Observer<T>::ErrorFn onError = {},
                         typename Observer<T>::CompletedFn onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onError), std::move(onCompleted));
    }

private:
    struct State {
        std::shared_ptr<detail::ObserverList<T>> observers = std::make_shared<detail::ObserverList<T>>();
        bool finished = false;
        std::exception_ptr error;
    };
    std::shared_ptr<State> m_state;
};

} // namespace Engine
