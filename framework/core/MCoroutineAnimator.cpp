/*
 * Polls an animator layer through StepUntil, so the routine completes at the first check that
 * finds the state played out.
 */
#include "framework/core/MCoroutineAnimator.h"

#include "engine/core/Log.h"
#include "framework/core/detail/Format.h"

namespace M {

std::shared_ptr<MCoroutineAnimator> MCoroutineAnimator::StartCoroutine(Engine::Animator* animator, int32_t index,
                                                                       MCoroutineHandler handler, bool isRegist) {
    if (!animator) {
        Engine::Log::Warning("[MCoroutineAnimator] StartCoroutine() animator is null");
        return nullptr;
    }
    auto r = std::make_shared<MCoroutineAnimator>(animator, index);
    // Set before Start, whose first step can already complete the routine and call the handler.
    r->DoneHandler = std::move(handler);
    r->Start(isRegist);
    return r;
}

bool MCoroutineAnimator::MoveNext() {
    return StepUntil([this] {
        Engine::Animator* a = _animator.Get();
        if (!a) return true;
        float t = a->GetCurrentAnimatorStateInfo(_index).normalizedTime;
        Engine::Log::Info("now : " + detail::ShortFloat(t));
        // A time of 0.98 waits for another step; 1.0 or more finishes.
        return t >= 1.0f;
    });
}

} // namespace M
