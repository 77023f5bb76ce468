#include "framework/core/MCoroutineYieldInstruction.h"

#include "engine/core/Runtime.h"
#include "framework/core/MCoroutineManager.h"

namespace M {

namespace {
Engine::Routine WaitOnce(MCoroutineYieldInstruction::WaitObject wait, std::shared_ptr<bool> done) {
    if (auto* seconds = std::get_if<Engine::WaitForSeconds>(&wait)) co_yield *seconds;
    else co_yield std::get<Engine::WaitForEndOfFrame>(wait);
    *done = true;
}
} // namespace

MCoroutineYieldInstruction::MCoroutineYieldInstruction(WaitObject coroutine)
    : _coroutine(coroutine), _isDone(std::make_shared<bool>(false)) {
    _internalEnumerator = MCoroutineManager::instance()->StartCoroutine(WaitOnce(coroutine, _isDone));
}

MCoroutineYieldInstruction::~MCoroutineYieldInstruction() { StopInternal(); }

void MCoroutineYieldInstruction::StopInternal() {
    if (_internalEnumerator == 0) return;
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
