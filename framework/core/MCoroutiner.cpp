/*
 * Drives an enumerator step by step and waits for whatever it yields. MoveNext advances the
 * enumerator when there is no child, and AdoptYield turns the yielded value into one; while a
 * child exists, steps go to it instead. Handlers and routine bodies can stop or dispose the
 * routine in the middle of a step, so MoveNext keeps local owners and compares the members again
 * after each call that may change them.
 */
#include "framework/core/MCoroutiner.h"

#include "framework/core/MCoroutineAsync.h"
#include "framework/core/MCoroutineManager.h"
#include "framework/core/MCoroutineYieldInstruction.h"
#include "framework/core/detail/YieldAdapters.h"

namespace M {

namespace {
// Wraps the operation in a one-yield enumerator, so it goes through AdoptYield and becomes an
// MCoroutineAsync child.
Engine::Routine WaitForOperation(std::shared_ptr<Engine::AsyncOperation> operation) { co_yield operation; }

std::shared_ptr<Engine::Routine> Share(Engine::Routine r) {
    // An invalid routine becomes null, which MoveNext treats as nothing to run and answers with
    // Stop().
    if (!r.Valid()) return nullptr;
    return std::make_shared<Engine::Routine>(std::move(r));
}
} // namespace

MCoroutiner::MCoroutiner(Engine::Routine enumerator) : _enumerator(Share(std::move(enumerator))) {}
MCoroutiner::MCoroutiner(std::shared_ptr<Engine::Routine> enumerator) : _enumerator(std::move(enumerator)) {
    if (_enumerator && !_enumerator->Valid()) _enumerator.reset();
}

std::shared_ptr<MCoroutiner> MCoroutiner::StartCoroutine(Engine::Routine enumerator, MCoroutineHandler handler,
                                                         bool isRegist) {
    return StartCoroutine(Share(std::move(enumerator)), std::move(handler), isRegist);
}

std::shared_ptr<MCoroutiner> MCoroutiner::StartCoroutine(std::shared_ptr<Engine::Routine> enumerator,
                                                         MCoroutineHandler handler, bool isRegist) {
    auto r = std::make_shared<MCoroutiner>(std::move(enumerator));
    // Attached before Start, since a short routine may finish inside that call.
    r->DoneHandler = std::move(handler);
    r->Start(isRegist);
    return r;
}

std::shared_ptr<MCoroutiner> MCoroutiner::StartCoroutine(std::shared_ptr<Engine::AsyncOperation> operation,
                                                         MCoroutineHandler handler, bool isRegist) {
    return StartCoroutine(WaitForOperation(std::move(operation)), std::move(handler), isRegist);
}

std::shared_ptr<MCoroutiner> MCoroutiner::CreateCoroutine(Engine::Routine enumerator, MCoroutineHandler handler) {
    auto r = std::make_shared<MCoroutiner>(std::move(enumerator));
    r->DoneHandler = std::move(handler);
    return r;
}

bool MCoroutiner::AdoptYield(Engine::RoutineYield& value) {
    if (auto* routine = std::get_if<std::shared_ptr<Engine::Routine>>(&value)) {
        if (!*routine || !(*routine)->Valid()) return false;
        _childCoroutine = StartCoroutine(*routine, nullptr, false);
        return true;
    }
    if (auto* seconds = std::get_if<Engine::WaitForSeconds>(&value)) {
        auto child = std::make_shared<MCoroutineYieldInstruction>(*seconds);
        // Recorded before it is started, so that if its Start leads to this parent being stopped,
        // Stop finds the child and disposes it.
        _childCoroutine = child;
        child->Start(false);
        return true;
    }
    if (auto* end = std::get_if<Engine::WaitForEndOfFrame>(&value)) {
        auto child = std::make_shared<MCoroutineYieldInstruction>(*end);
        _childCoroutine = child;
        child->Start(false);
        return true;
    }
    auto* object = std::get_if<std::shared_ptr<Engine::Yieldable>>(&value);
    if (!object || !*object) return false;
    if (auto routine = std::dynamic_pointer_cast<MCoroutine>(*object)) {
        _childCoroutine = routine;
        // Other kinds are not started here: one still in NONE is not waited for, because MoveNext
        // drops a child that is not PROCESSING.
        if (routine->IsAutoStart()) routine->Start(false);
        return true;
    }
    if (auto operation = std::dynamic_pointer_cast<Engine::AsyncOperation>(*object)) {
        auto child = std::make_shared<MCoroutineAsync>(operation);
        _childCoroutine = child;
        child->Start(false);
        return true;
    }
    if (auto child = detail::AdaptYieldable(*object)) {
        _childCoroutine = child;
        child->Start(false);
        return true;
    }
    return false;
}

bool MCoroutiner::MoveNext() {
    // Nothing is stepped outside PROCESSING; the result is false for DONE and true for NONE or
    // STOP.
    if (_state != COROUTINE_STATE::PROCESSING) return _state != COROUTINE_STATE::DONE;
    if (!_enumerator) {
        Stop();
        return false;
    }
    auto self = Self();  // a handler or the body may drop the last other owner
    if (!_childCoroutine) {
        // Held here so that a body which disposes its own routine does not
        // destroy the coroutine frame it is running in.
        std::shared_ptr<Engine::Routine> enumerator = _enumerator;
        if (!enumerator->MoveNext()) {
            // The body may have put another enumerator in place while it ran; that one must be
            // kept.
            if (_enumerator == enumerator) _enumerator.reset();
            Complete();
            return false;
        }
        // The body dropped or replaced its enumerator during the step, so the value it yielded is
        // not adopted.
        if (_enumerator != enumerator) return false;
        Engine::RoutineYield value = enumerator->TakeCurrent();
        // With nothing to wait for, the enumerator resumes on the next step. Otherwise control
        // falls through and the new child is stepped at once.
        if (!AdoptYield(value)) return true;
    }
    std::shared_ptr<MCoroutine> child = _childCoroutine;
    switch (child->state()) {
    case COROUTINE_STATE::PROCESSING:
        // A registered child is stepped by the manager; stepping it here too would advance it
        // twice a frame.
        if (child->IsRegisted()) return true;
        // The child's step may have stopped this parent or changed its child, so only the same
        // child is cleared. If it ends in pass 10, the enumerator advances in pass 11.
        if (!child->MoveNext() && _childCoroutine == child) _childCoroutine.reset();
        return true;
    default:
        _childCoroutine.reset();
        return true;
    }
}

void MCoroutiner::Stop() {
    if (_state == COROUTINE_STATE::PROCESSING) {
        if (_isRegisted) {
            MCoroutineManager::RemoveCoroutine(Self());
            _isRegisted = false;
        }
        // The member is emptied before Dispose, so a nested Stop does not dispose the same child
        // twice.
        if (auto child = std::exchange(_childCoroutine, nullptr)) child->Dispose();
        StopAdditional();
    }
    // Set last, so StopAdditional still sees PROCESSING. A routine that was DONE also reads STOP
    // afterwards.
    _state = COROUTINE_STATE::STOP;
}

std::shared_ptr<IMCoroutine> MCoroutiner::ReStart() { return Self(); }

void MCoroutiner::Dispose() {
    Stop();
    _enumerator.reset();
    DoneHandler = nullptr;
}

std::string MCoroutiner::ToString() const { return "[MCoroutiner]"; }

} // namespace M
