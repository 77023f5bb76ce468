/*
 * Measures a delay in scaled game time: starting fixes the target, and each step tests whether it
 * has been reached.
 */
#include "framework/core/MCoroutineTime.h"

#include "engine/core/Time.h"
#include "framework/core/detail/Format.h"

namespace M {

std::shared_ptr<MCoroutineTime> MCoroutineTime::StartCoroutine(float delay, MCoroutineHandler handler, bool isRegist) {
    auto r = std::make_shared<MCoroutineTime>(delay);
    // Set before Start, because a delay of 0 finishes inside Start and would miss a handler
    // attached later.
    r->DoneHandler = std::move(handler);
    r->Start(isRegist);
    return r;
}

void MCoroutineTime::StartAdditional() { targetTime = Engine::Time::GetTimeAsDouble() + delayTime; }

bool MCoroutineTime::MoveNext() {
    return StepUntil([this] { return Engine::Time::TimeReached(targetTime); });
}

std::string MCoroutineTime::ToString() const {
    return "[MCoroutineTime: delayTime=" + detail::ShortFloat(delayTime) + "]";
}

} // namespace M
