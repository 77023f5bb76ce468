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
// Every-frame checks. In each stream pass every EveryFrameChanges check
// first reads its value, all of them before any delivers; then they deliver
// in subscription order. So a change that a handler makes during the pass
// (to a value another check watches) is seen by every other check alike, in
// the next pass, whatever the order they subscribed in. This is what makes a
// one-frame state last a frame: if one check's handler sets a reactive
// property to a short-lived state and another check resets it when it sees
// it, the state holds from this pass to the next one; subscribers of the
// property are told of both changes at once, during the assignments, and
// every once-per-frame check of it sees the short-lived state exactly once.
// Handlers of Rx::EveryFrame() that read values themselves read them when
// they run.
//
// A routine started by a stream runs to its first wait during Subscribe and
// then with the engine's wait rules; disposing the subscription stops it.
// A factory or body may be a capturing lambda that calls a coroutine, but
// must not itself be a capturing coroutine lambda: its captures would be
// gone when the routine resumes.
#include "engine/routine/Routine.h"
#include "engine/rx/Observable.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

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
        // Read and delivered in two steps (see "Every-frame checks" above).
        // The last value lives in the check itself: it runs every frame for
        // every observer, so it keeps its state close.
        struct Check {
            F getter;
            Observer<T> o;
            std::optional<T> last, seen;
            std::exception_ptr error;
            void Sample() {
                try {
                    seen.emplace(getter());
                } catch (...) {
                    seen.reset();
                    error = std::current_exception();
                }
            }
            void Deliver() {
                if (error) {
                    o.OnError(std::exchange(error, nullptr));
                    return;
                }
                if (!seen) return;
                if (last && *last == *seen) {
                    seen.reset();
                    return;
                }
                last = std::move(seen);
                seen.reset();
                o.OnNext(*last);
            }
        };
        auto check = std::make_shared<Check>(Check{getter, o, {}, {}, {}});
        check->Sample();
        check->Deliver();
        if (o.IsStopped()) return Disposable();
        return detail::RxLoop::Current().EveryFrame([check] { check->Deliver(); }, [check] { check->Sample(); });
    });
}

} // namespace Engine::Rx
