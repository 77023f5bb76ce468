/*
 * Follows pointers from the first press, which resets the counters, failing on any step where time
 * runs out or a pointer strays, until the step in which the last one lifts decides the result.
 */
#include "engine/input/TapGesture.h"

#include <algorithm>

namespace Engine {

void TapGesture::OnStep(const Step& step) {
    if (State() == GestureState::Idle) {
        if (step.added.empty()) return;
        m_start = step.now;
        m_seen = 0;
        m_pressSum = Vector2(0, 0);
        SetState(GestureState::Possible);
    }
    if (State() != GestureState::Possible) return;
    for (auto& p : step.added) {
        ++m_seen;
        m_pressSum += p.pressPosition;
    }
    const float limit = Pixels(m_distanceLimit);
    auto strayed = [limit](const Pointer& p) { return glm::length(p.position - p.pressPosition) > limit; };
    bool fail = step.now - m_start > static_cast<double>(m_timeLimit) + 1e-9;
    for (auto& p : ActivePointers()) fail = fail || strayed(p);
    // Lifted pointers are checked too, as one may stray and lift within a single step.
    for (auto& p : step.removed) fail = fail || strayed(p) || p.cancelled;
    if (fail) {
        IgnoreActivePointers();
        Finish(GestureState::Failed);
        return;
    }
    if (NumPointers() > 0) return;
    if (m_seen < std::max(m_numberOfPointersRequired, 1)) {
        Finish(GestureState::Failed);
        return;
    }
    // m_seen is at least 1 here. Presses at (100, 0) and (200, 0) give (150, 0).
    m_screenPosition = m_pressSum / static_cast<float>(m_seen);
    Finish(GestureState::Ended, [this] { Tapped.Invoke(); });
}

} // namespace Engine
