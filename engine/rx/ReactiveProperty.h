#pragma once
// ReactiveProperty<T>: a value that tells its observers when it changes.
//
// - Subscribing delivers the current value first, during the Subscribe call.
// - Assigning a different value notifies every observer synchronously,
//   during the assignment, in subscription order. Assigning an equal value
//   notifies nobody (types without == notify on every assignment).
// - An assignment made by a handler while observers are being notified
//   notifies everyone of the newer value at once; the older value is then
//   not delivered to the observers it had not reached yet, so each
//   observer's last value is always the current one.
//
// ReadOnlyReactiveProperty<T> is the view to hand out: it can be read and
// observed, not assigned. Not copyable (observers belong to one property).
#include "engine/rx/Observable.h"
#include "engine/rx/detail/ObserverList.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>

namespace Engine {

template <class T>
class ReadOnlyReactiveProperty {
public:
    ReadOnlyReactiveProperty(const ReadOnlyReactiveProperty&) = delete;
    ReadOnlyReactiveProperty& operator=(const ReadOnlyReactiveProperty&) = delete;

    const T& Value() const { return m_state->value; }

    Observable<T> AsObservable() const {
        std::shared_ptr<State> s = m_state;
        return Observable<T>([s](const Observer<T>& o) {
            // Registered before the first delivery, so that an assignment
            // made by that first handler reaches this observer too.
            Disposable d = s->observers->Add(o);
            T current = s->value;
            o.OnNext(current);
            return d;
        });
    }
    Disposable Subscribe(const Observer<T>& o) const { return AsObservable().Subscribe(o); }
    Disposable Subscribe(typename Observer<T>::NextFn onNext, typename Observer<T>::ErrorFn onError = {},
                         typename Observer<T>::CompletedFn onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onError), std::move(onCompleted));
    }
    bool HasObservers() const { return !m_state->observers->Empty(); }

protected:
    explicit ReadOnlyReactiveProperty(T initial) : m_state(std::make_shared<State>()) {
        m_state->value = std::move(initial);
    }
    ~ReadOnlyReactiveProperty() = default;

    void Assign(T v, bool force) {
        if constexpr (std::equality_comparable<T>) {
            if (!force && m_state->value == v) return;
        }
        m_state->value = std::move(v);
        Notify();
    }
    void Notify() {
        std::shared_ptr<State> s = m_state;  // a handler may destroy the property
        uint64_t version = ++s->version;
        T current = s->value;
        for (auto& o : s->observers->Snapshot()) {
            if (s->version != version) return;  // a handler assigned a newer value
            o.OnNext(current);
        }
    }
    T& Raw() { return m_state->value; }

private:
    struct State {
        T value{};
        uint64_t version = 0;
        std::shared_ptr<detail::ObserverList<T>> observers = std::make_shared<detail::ObserverList<T>>();
    };
    std::shared_ptr<State> m_state;
};

template <class T>
class ReactiveProperty : public ReadOnlyReactiveProperty<T> {
public:
    ReactiveProperty() : ReadOnlyReactiveProperty<T>(T{}) {}
    explicit ReactiveProperty(T initial) : ReadOnlyReactiveProperty<T>(std::move(initial)) {}

    void SetValue(T v) { this->Assign(std::move(v), false); }
    ReactiveProperty& operator=(T v) {
        SetValue(std::move(v));
        return *this;
    }
    // Notifies even when the value is equal to the current one.
    void SetValueAndForceNotify(T v) { this->Assign(std::move(v), true); }
    // Changes the value in place without notifying anyone: observers that
    // poll it see the change, subscribers are not told.
    T& MutableValue() { return this->Raw(); }
};

} // namespace Engine
