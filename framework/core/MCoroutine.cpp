/*
 * Holds the state changes shared by the routine kinds, which supply MoveNext. Start makes the
 * first step itself; later steps come from the manager for a registered routine, or from
 * KeepWaiting for an unregistered one. A kind whose condition is met calls Complete, which runs
 * the handler.
 */
#include "framework/core/MCoroutine.h"

#include "framework/core/MCoroutineManager.h"

#include <stdexcept>

namespace M {

std::shared_ptr<MCoroutine> MCoroutine::Self() {
    auto self = weak_from_this().lock();
    if (!self) throw std::logic_error("[MCoroutine] a routine must be owned by a std::shared_ptr (std::make_shared)");
    return self;
}

std::shared_ptr<IMCoroutine> MCoroutine::OnComplete(MCoroutineHandler handler) {
    DoneHandler = std::move(handler);
    return Self();
}

std::shared_ptr<IMCoroutine> MCoroutine::Start(bool isRegist) {
    auto self = Self();
    if (_state == COROUTINE_STATE::PROCESSING) return self;
    // Set before the first step, because StepUntil tests its condition only while PROCESSING. That
    // step may already finish the routine, so the handler can run before Start returns.
    _state = COROUTINE_STATE::PROCESSING;
    if (isRegist) {
        MCoroutineManager::AddCoroutiner(self);
        _isRegisted = true;
    }
    StartAdditional();
    MoveNext();
    return self;
}

std::shared_ptr<IMCoroutine> MCoroutine::ReStart() {
    Stop();
    return Start(true);
}

void MCoroutine::Stop() {
    if (_state == COROUTINE_STATE::PROCESSING) {
        if (_isRegisted) {
            MCoroutineManager::RemoveCoroutine(Self());
            _isRegisted = false;
        }
        StopAdditional();
    }
    _state = COROUTINE_STATE::STOP;
}

void MCoroutine::Dispose() {
    Stop();
    DoneHandler = nullptr;
}

bool MCoroutine::MoveNext() { throw std::logic_error("[MCoroutine] MoveNext is not implemented by " + ToString()); }

std::string MCoroutine::ToString() const { return "[MCoroutine]"; }

bool MCoroutine::Complete() {
    _state = COROUTINE_STATE::DONE;
    if (DoneHandler) {
        // A copy: the handler may replace or clear DoneHandler while it runs.
        MCoroutineHandler handler = DoneHandler;
        handler(Self());
    }
    return _state != COROUTINE_STATE::DONE;
}

bool MCoroutine::KeepWaiting() {
    if (_state == COROUTINE_STATE::NONE && IsAutoStart()) Start(false);
    // A registered routine is left to the manager; stepping it here too would advance it twice a
    // frame.
    if (_state == COROUTINE_STATE::PROCESSING && !_isRegisted) MoveNext();
    return _state == COROUTINE_STATE::PROCESSING;
}

} // namespace M
