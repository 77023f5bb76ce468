#pragma once
// Streams driven by the frame loop. They need a current Runtime and deliver
// in the frame's stream pass, right after the engine's routines (see
// Runtime.h for the frame order).
//
//   Rx::EveryFrame()              the frame count, once per frame
//   Rx::EveryFrameChanges(get)    get() checked at subscription and then once
//                                 per frame; passes the first value and every
//                                 value that differs from the one before
//   Rx::Timer(ms)                 one Unit after ms of scaled game time, then
//                                 completes
//   Rx::FromRoutine(routine)      runs the routine; one Unit when it has
//                                 ended, then completes (an exception in it
//                                 becomes the stream's error)
//   Rx::FromRoutine<T>(body)      runs body(observer); the routine pushes
//                                 values, errors and completion itself
//
// A routine started by a stream runs to its first wait during Subscribe and
// then with the engine's wait rules; disposing the subscription stops it.
// A factory or body may be a capturing lambda that calls a coroutine, but
// must not itself be a capturing coroutine lambda: its captures would be
// gone when the routine resumes.
#include "engine/routine/Routine.h"
#include "engine/rx/Observable.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Engine::Rx {

Observable<int> EveryFrame();
Observable<Unit> Timer(std::chrono::milliseconds delay);
// Each subscription calls factory() for a routine of its own.
Observable<Unit> FromRoutine(std::function<Routine()> factory);
// One routine for one subscription; a second subscriber gets an error.
Observable<Unit> FromRoutine(Routine routine);

template <class T>
Observable<T> FromRoutine(std::function<Routine(Observer<T>)> body) {
    return Observable<T>([body](const Observer<T>& o) {
        return detail::RxLoop::Current().Run(body(o), [o](std::exception_ptr e) {
            if (e) o.OnError(e);
        });
    });
}

template <class F, class T = std::decay_t<std::invoke_result_t<F&>>>
Observable<T> EveryFrameChanges(F getter) {
    return Observable<T>([getter](const Observer<T>& o) {
        // The last value lives in the check itself: it runs every frame for
        // every observer, so it keeps its state close.
        auto check = [getter, last = std::optional<T>(), o]() mutable {
            std::optional<T> v;
            try {
                v.emplace(getter());
            } catch (...) {
                o.OnError(std::current_exception());
                return;
            }
            if (last && *last == *v) return;
            last = std::move(v);
            o.OnNext(*last);
        };
        check();
        if (o.IsStopped()) return Disposable();
        return detail::RxLoop::Current().EveryFrame(std::move(check));
    });
}

} // namespace Engine::Rx
