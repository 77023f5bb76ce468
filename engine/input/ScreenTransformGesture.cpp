/*
 * Follows the centroid of the held pointers and their spread, the mean distance from it, and
 * reports how both change. OnStep() measures first, then starts, fails, ends or advances the
 * gesture. Until it begins, movement is judged against a stored reference; afterwards the deltas
 * compare this step with the one before. State changes can run handlers that cancel the gesture,
 * so the state is checked again after them.
 */
#include "engine/input/ScreenTransformGesture.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Pointers taken in this step count as not having moved, so that a finger
// joining a running gesture never makes it jump.
void ScreenTransformGesture::Measure(const Step& step, Vector2& prevCentroid, Vector2& centroid, float& prevSpread,
                                     float& spread) const {
    const auto& ps = ActivePointers();
    auto isNew = [&](int32_t id) {
        return std::any_of(step.added.begin(), step.added.end(), [id](const Pointer& a) { return a.id == id; });
    };
    prevCentroid = centroid = Vector2(0, 0);
    for (auto& p : ps) {
        centroid += p.position;
        // With one finger resting at x = 100 and another joining at 300, both centroids are 200,
        // so the delta is 0.
        prevCentroid += isNew(p.id) ? p.position : p.previousPosition;
    }
    // With no pointers held, dividing by 1 leaves the sums at zero.
    float n = static_cast<float>(std::max<size_t>(ps.size(), 1));
    centroid /= n;
    prevCentroid /= n;
    prevSpread = spread = 0;
    for (auto& p : ps) {
        // Two fingers 160 pixels apart have a spread of 80; moving each 16 outwards gives 96, a
        // scale of 1.2.
        spread += glm::length(p.position - centroid);
        prevSpread += glm::length((isNew(p.id) ? p.position : p.previousPosition) - prevCentroid);
    }
    spread /= n;
    prevSpread /= n;
}

void ScreenTransformGesture::OnStep(const Step& step) {
    const int n = NumPointers();
    Vector2 prevC, c;
    float prevS, s;
    Measure(step, prevC, c, prevS, s);
    if (n > 0) m_screenPosition = c;

    const int minimum = std::max(m_minPointers, 1);
    if (!Running()) {
        // Fingers that came and went within this one step still count.
        int brief = 0;
        for (auto& a : step.added)
            for (auto& r : step.removed) brief += a.id == r.id;
        // When brief fingers alone reach the minimum, the gesture still becomes Possible, then
        // falls through to the check below and fails in the same step.
        if (n + brief < minimum) return;
        m_deltaPosition = Vector2(0, 0);
        m_deltaScale = 1.0f;
        m_previousScreenPosition = m_screenPosition;
        m_refCentroid = c;
        m_refSpread = s;
        SetState(GestureState::Possible);
        // A handler may have cancelled it: then nothing more happens this step.
        if (!Running() || n >= minimum) return;
    }
    if (n < minimum) {
        if (State() == GestureState::Possible) Finish(GestureState::Failed);
        else Finish(GestureState::Ended, [this] { TransformCompleted.Invoke(); });
        return;
    }
    bool setChanged = !step.added.empty() || !step.removed.empty();
    if (State() == GestureState::Possible) {
        // A changed set of fingers restarts the measure of "far enough".
        if (setChanged) { m_refCentroid = c; m_refSpread = s; return; }
        float moved = m_translation ? glm::length(c - m_refCentroid) : 0.0f;
        float spreadChange = (m_scaling && n >= 2) ? std::fabs(s - m_refSpread) : 0.0f;
        float far = std::max(moved, spreadChange);
        // The test for zero matters when the threshold is 0: without it the gesture would begin
        // with no movement at all.
        if (far <= 0 || far < Pixels(m_screenTransformThreshold)) return;
        SetState(GestureState::Began);
        if (!Running()) return;
    } else {
        bool anyMoved = false;
        // A finger added in this step may already have moved since its press; it is left out, as
        // Measure() treats it as still.
        for (auto& p : ActivePointers())
            if (p.Moved() && std::none_of(step.added.begin(), step.added.end(),
                                          [&](const Pointer& a) { return a.id == p.id; }))
                anyMoved = true;
        if (!anyMoved) return;
    }
    m_previousScreenPosition = prevC;
    // Travel spent reaching the threshold is not paid back: with a threshold of 5 pixels and two
    // moves of 3, the first delta is 3, not 6.
    m_deltaPosition = m_translation ? c - prevC : Vector2(0, 0);
    // Fingers that shared one point have a previous spread of 0; the factor is then 1 instead of a
    // division by zero.
    m_deltaScale = (m_scaling && n >= 2 && prevS > 0) ? s / prevS : 1.0f;
    SetState(GestureState::Changed);
    if (State() == GestureState::Changed) Transformed.Invoke();
}

} // namespace Engine
