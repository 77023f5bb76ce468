/*
 * Turns a delay in seconds into a wall-clock deadline at each start and finishes once the clock
 * reaches it.
 */
#include "framework/core/MCoroutineRealtime.h"

#include <chrono>

namespace M {

int64_t MCoroutineRealtime::NowTicks() {
    using namespace std::chrono;
    return duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(system_clock::now().time_since_epoch()).count();
}

void MCoroutineRealtime::StartAdditional() {
    // One second is 10000000 ticks, so a delay of 1.5 adds 15000000.
    _targetTime = NowTicks() + static_cast<int64_t>(_delayTime * 10000000.0f);
}

bool MCoroutineRealtime::MoveNext() {
    return StepUntil([this] { return NowTicks() >= _targetTime; });
}

} // namespace M
