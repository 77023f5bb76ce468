#pragma once
// MCoroutineYieldInstruction: finishes once an engine wait object (scaled
// seconds, end of frame) has passed. The wait itself runs on the engine's
// routine runner of the scheduler's object, from construction on; this
// routine only watches its flag.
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
        return StepUntil([this] { return _isDone && *_isDone; });
    }
    // Also drops the wait object and stops its engine routine.
    void Dispose() override;
    std::string ToString() const override { return "[MCoroutineYieldInstruction]"; }

private:
    void StopInternal();

    std::optional<WaitObject> _coroutine;
    uint64_t _internalEnumerator = 0;  // id on the engine's routine runner
    std::shared_ptr<bool> _isDone;     // shared with that routine, which may outlive this
};

} // namespace M
