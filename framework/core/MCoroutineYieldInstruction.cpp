/*
 * Waits for scaled seconds or for the end of the frame, starting at construction. Seconds are
 * compared with a target time, while the end of the frame is reported through a shared flag by a
 * small routine on the manager's object.
 */
#include "framework/core/MCoroutineYieldInstruction.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "framework/core/MCoroutineManager.h"

namespace M {

namespace {
// Holds its own share of the flag, so writing it stays valid after the waiting object is gone.
Engine::Routine WaitForTheEnd(std::shared_ptr<bool> done) {
    Engine::WaitForEndOfFrame end;
    co_yield end;
    *done = true;
}
} // namespace

MCoroutineYieldInstruction::MCoroutineYieldInstruction(WaitObject coroutine)
    : _coroutine(coroutine), _isDone(std::make_shared<bool>(false)) {
    if (auto* seconds = std::get_if<Engine::WaitForSeconds>(&coroutine)) {
        _targetTime = Engine::Time::GetTimeAsDouble() + seconds->seconds;
        return;
    }
    _internalEnumerator = MCoroutineManager::instance()->StartCoroutine(WaitForTheEnd(_isDone));
}

MCoroutineYieldInstruction::~MCoroutineYieldInstruction() { StopInternal(); }

bool MCoroutineYieldInstruction::Passed() {
    // Once set, the flag stays set and the clock is not read again.
    if (!*_isDone && _coroutine && std::holds_alternative<Engine::WaitForSeconds>(*_coroutine))
        *_isDone = Engine::Time::TimeReached(_targetTime);
    return *_isDone;
}

void MCoroutineYieldInstruction::StopInternal() {
    if (_internalEnumerator == 0) return;
    // This also runs from the destructor, possibly with no Runtime left; Existing() avoids making
    // a manager just to stop a routine.
    if (Engine::Runtime::CurrentOrNull())
        if (MCoroutineManager* manager = MCoroutineManager::Existing()) manager->StopCoroutine(_internalEnumerator);
    _internalEnumerator = 0;
}

void MCoroutineYieldInstruction::Dispose() {
    MCoroutine::Dispose();
    StopInternal();
    _coroutine.reset();
}

} // namespace M
