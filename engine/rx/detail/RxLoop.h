#pragma once
// The frame-loop side of the reactive streams: one per Runtime, run in the
// frame's stream pass (after the engine's routines). Internal to engine/rx.
//
// Per pass, in order: routines started by streams, due timers (scaled game
// time, earliest first), then the every-frame entries: first every entry's
// sample (reading what it watches), then every entry's callback, both in
// the order they were added. Work added during a pass waits for the next
// pass; work cancelled during a pass is skipped at once. Routines waiting
// for the end of the frame resume in the end-of-frame pass.
//
// Handles returned here hold their entry weakly, so disposing one after
// its Runtime is gone is harmless.
#include "engine/core/Runtime.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Disposable.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine::detail {

class RxLoop : public Subsystem {
public:
    // The loop of the current Runtime (made on first use).
    static RxLoop& Current();

    // Calls fn once in every stream pass from the next one on. sample, if
    // given, runs before it in the same pass, before any entry's fn: what
    // an fn changes is seen by the samples of the next pass only.
    Disposable EveryFrame(std::function<void()> fn, std::function<void()> sample = {});
    // Calls fn once, in the first pass at which scaled game time has
    // reached now + seconds.
    Disposable After(double seconds, std::function<void()> fn);
    // Runs the routine to its first wait at once, then in the stream passes
    // with the engine's wait rules. onEnd gets nullptr when the routine
    // returns and the exception when it throws; it is not called when the
    // handle is disposed first.
    Disposable Run(Routine routine, std::function<void(std::exception_ptr)> onEnd);

    // Disposes d when owner is destroyed (see Disposable::AddTo).
    void Tie(const Object* owner, Disposable d);

    void AfterRoutines() override;
    void EndOfFrame() override;
    void ObjectDestroyed(GameObject* go) override;

    // Entries alive (for tests and benchmarks).
    size_t EveryFrameCount() const { return m_frame.size(); }

private:
    struct Entry {
        std::function<void()> fn;
        std::function<void()> sample;
        bool cancelled = false;
    };
    struct Timer {
        double due;
        uint64_t seq;
        std::shared_ptr<Entry> entry;
    };
    struct Task;

    static Disposable CancelHandle(const std::shared_ptr<Entry>& e);
    void StepRoutines(bool endOfFrame);
    bool Step(Task& t);  // false once the task has ended
    static void Finish(Task& t, std::exception_ptr e);

    std::vector<std::shared_ptr<Entry>> m_frame;
    std::vector<Timer> m_timers;
    uint64_t m_timerSeq = 0;
    std::vector<std::shared_ptr<Task>> m_tasks;

    struct Tied {
        std::shared_ptr<Engine::detail::Lifeline> owner;  // a component's own life, or null
        Disposable handle;
    };
    void SweepComponentTies();
    std::unordered_map<const GameObject*, std::vector<Tied>> m_tied;
    int m_componentTies = 0;
};

} // namespace Engine::detail
