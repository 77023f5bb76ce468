#pragma once
// Observable<T>: a stream of values that observers subscribe to. A value
// type: copies describe the same stream. Each Subscribe makes an
// independent subscription (operators keep their state per subscription).
//
// Operators (each returns a new stream):
//   Where(pred)                 passes the values pred accepts
//   Select(f)                   passes f(value)
//   DistinctUntilChanged()      passes a value when it differs from the one
//                               before; the first always passes
//   Delay(ms)                   passes each value and the completion ms
//                               later in scaled game time (errors at once)
//   ThrottleFirst(ms)           passes a value, then drops values for ms
//                               of unscaled time (a paused game must not
//                               lock its buttons)
//   ThrottleFirstFrames(n)      passes a value, then drops values for the
//                               next n - 1 frames
//
// Delivery is synchronous: a source calls its observers in the call that
// produces the value. Time-based operators need a current Runtime; their
// pending work is dropped when the subscription is disposed.
#include "engine/core/Time.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observer.h"
#include "engine/rx/detail/RxLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace Engine {

template <class T>
class Observable {
public:
    // Connects an observer to the source; returns what ends the connection.
    using SubscribeFn = std::function<Disposable(const Observer<T>&)>;

    // An empty stream: never delivers anything.
    Observable() = default;
    explicit Observable(SubscribeFn fn) : m_fn(std::make_shared<const SubscribeFn>(std::move(fn))) {}

    Disposable Subscribe(const Observer<T>& observer) const {
        if (!m_fn) return Disposable();
        observer.AttachUpstream((*m_fn)(observer));
        return observer.StopHandle();
    }
    // With no handlers the stream just runs (a routine stream, for instance).
    Disposable Subscribe(typename Observer<T>::NextFn onNext = {}, typename Observer<T>::ErrorFn onError = {},
                         typename Observer<T>::CompletedFn onCompleted = {}) const {
        return Subscribe(Observer<T>(std::move(onNext), std::move(onError), std::move(onCompleted)));
    }

    template <class P>
    Observable<T> Where(P pred) const {
        Observable src = *this;
        return Observable<T>([src, pred](const Observer<T>& down) {
            return src.Subscribe(Forward(down, [down, pred](const T& v) {
                if (pred(v)) down.OnNext(v);
            }));
        });
    }

    template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
    Observable<U> Select(F f) const {
        Observable src = *this;
        return Observable<U>([src, f](const Observer<U>& down) {
            return src.Subscribe(Observer<T>(
                [down, f](const T& v) { down.OnNext(f(v)); },
                [down](std::exception_ptr e) { down.OnError(e); }, [down] { down.OnCompleted(); }));
        });
    }

    Observable<T> DistinctUntilChanged() const {
        Observable src = *this;
        return Observable<T>([src](const Observer<T>& down) {
            auto last = std::make_shared<std::optional<T>>();
            return src.Subscribe(Forward(down, [down, last](const T& v) {
                if (*last && **last == v) return;
                *last = v;
                down.OnNext(v);
            }));
        });
    }

    Observable<T> Delay(std::chrono::milliseconds delay) const {
        Observable src = *this;
        double seconds = static_cast<double>(delay.count()) / 1000.0;
        return Observable<T>([src, seconds](const Observer<T>& down) {
            // Pending deliveries check this flag instead of being tracked
            // one by one; a disposed subscription just lets them lapse.
            auto live = std::make_shared<bool>(true);
            Disposable up = src.Subscribe(Observer<T>(
                [down, seconds, live](const T& v) {
                    detail::RxLoop::Current().After(seconds, [down, live, v] {
                        if (*live) down.OnNext(v);
                    });
                },
                [down](std::exception_ptr e) { down.OnError(e); },
                [down, seconds, live] {
                    detail::RxLoop::Current().After(seconds, [down, live] {
                        if (*live) down.OnCompleted();
                    });
                }));
            return Disposable([up, live]() mutable {
                *live = false;
                up.Dispose();
            });
        });
    }

    Observable<T> ThrottleFirst(std::chrono::milliseconds window) const {
        Observable src = *this;
        double seconds = static_cast<double>(window.count()) / 1000.0;
        return Observable<T>([src, seconds](const Observer<T>& down) {
            auto last = std::make_shared<std::optional<double>>();
            return src.Subscribe(Forward(down, [down, last, seconds](const T& v) {
                double now = Time::UnscaledTimeAsDouble();
                if (*last && now - **last + 1e-7 < seconds) return;
                *last = now;
                down.OnNext(v);
            }));
        });
    }

    Observable<T> ThrottleFirstFrames(int frames) const {
        Observable src = *this;
        return Observable<T>([src, frames](const Observer<T>& down) {
            auto last = std::make_shared<std::optional<int>>();
            return src.Subscribe(Forward(down, [down, last, frames](const T& v) {
                int now = Time::FrameCount();
                if (*last && now - **last < frames) return;
                *last = now;
                down.OnNext(v);
            }));
        });
    }

private:
    // An observer that hands values to onNext and passes error and
    // completion straight down.
    template <class F>
    static Observer<T> Forward(const Observer<T>& down, F onNext) {
        return Observer<T>(std::move(onNext), [down](std::exception_ptr e) { down.OnError(e); },
                           [down] { down.OnCompleted(); });
    }

    std::shared_ptr<const SubscribeFn> m_fn;
};

} // namespace Engine
