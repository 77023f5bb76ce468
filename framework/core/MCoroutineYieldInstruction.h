#pragma once
// MCoroutineYieldInstruction: finishes once an engine wait object (scaled
// seconds, end of frame) has passed, counted from its construction.
//
// A timed wait is tested by this routine itself against scaled game time
// (Engine::Time::TimeReached), so the scheduler's pass of the frame in which
// the time is up already sees it finished: a parent yielding
// WaitForSeconds(x) resumes one pass after that, like one yielding
// MCoroutineTime(x). The end of a frame is only known to the engine's
// runner: that wait runs there, as a routine of the scheduler's object, and
// this routine watches its flag (set at the end of the frame it was made in,
// seen by the next pass).
#include "framework/core/MCoroutine.h"

#include <optional>
#include <variant>

namespace M {

class MCoroutineYieldInstruction : public MCoroutine {
public:
    using WaitObject = std::variant<Engine::WaitForSeconds, Engine::WaitForEndOfFrame>;

    explicit MCoroutineYieldInstruction(WaitObject coroutine);
    ~MCoroutineYieldInstruction() override;

    bool MoveNext() override {
        return StepUntil([this] { return Passed(); });
    }
    // Also drops the wait object and stops its engine routine.
    void Dispose() override;
    std::string ToString() const override { return "[MCoroutineYieldInstruction]"; }

private:
    bool Passed();
    void StopInternal();

    std::optional<WaitObject> _coroutine;
    uint64_t _internalEnumerator = 0;  // id on the engine's routine runner (end of frame)
    std::shared_ptr<bool> _isDone;     // shared with that routine, which may outlive this
    double _targetTime = 0;            // a timed wait: scaled seconds
};

} // namespace M
