/*
 * Turns the current RxLoop's frame callbacks, delayed calls and routines into streams. Nothing is
 * handed to the loop before Subscribe, and the Disposable it returns becomes the observer's
 * upstream, disposed when that observer stops.
 */
#include "engine/rx/Streams.h"

#include <stdexcept>

namespace Engine::Rx {

Observable<int> EveryFrame() {
    return Observable<int>([](const Observer<int>& o) {
        return detail::RxLoop::Current().EveryFrame([o] { o.OnNext(Time::FrameCount()); });
    });
}

Observable<Unit> Timer(std::chrono::milliseconds delay) {
    // Dividing as double keeps fractions: 250 ms gives 0.25 s.
    double seconds = static_cast<double>(delay.count()) / 1000.0;
    return Observable<Unit>([seconds](const Observer<Unit>& o) {
        return detail::RxLoop::Current().After(seconds, [o] {
            o.OnNext(Unit{});
            o.OnCompleted();
        });
    });
}

namespace {
Disposable RunToSignal(Routine routine, const Observer<Unit>& o) {
    return detail::RxLoop::Current().Run(std::move(routine), [o](std::exception_ptr e) {
        if (e) {
            o.OnError(e);
            return;
        }
        o.OnNext(Unit{});
        o.OnCompleted();
    });
}
} // namespace

Observable<Unit> FromRoutine(std::function<Routine()> factory) {
    return Observable<Unit>([factory](const Observer<Unit>& o) {
        return RunToSignal(factory ? factory() : Routine(), o);
    });
}

Observable<Unit> FromRoutine(Routine routine) {
    // Shared, so copies of the stream draw on one routine and the first subscriber takes it.
    auto held = std::make_shared<std::optional<Routine>>(std::move(routine));
    return Observable<Unit>([held](const Observer<Unit>& o) {
        if (!*held) {
            o.OnError("this routine stream was already subscribed; a routine runs once");
            return Disposable();
        }
        Routine r = std::move(**held);
        // A moved-from optional still holds a value; without the reset a second subscriber would
        // miss the error above.
        held->reset();
        return RunToSignal(std::move(r), o);
    });
}

} // namespace Engine::Rx
