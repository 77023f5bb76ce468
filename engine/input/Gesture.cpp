/*
 * Routes pointers to a gesture and drives its state. Each RunStep refreshes the pointers already
 * held, takes or refuses newly pressed ones, drops lifted ones and then calls OnStep, where the
 * derived gesture reacts. m_ignored remembers refused or given-up pointer ids until they lift, so
 * they are not taken in between.
 */
#include "engine/input/Gesture.h"

#include "engine/input/InputSystem.h"

#include <algorithm>

namespace Engine {

void Gesture::SetState(GestureState s) {
    if (s == m_state) return;
    GestureState previous = m_state;
    // Stored before the event is raised, so a listener that asks State() gets the new value.
    m_state = s;
    StateChanged.Invoke(s, previous);
}

float Gesture::Pixels(float points) { return InputSystem::Get().PointsToPixels(points); }

void Gesture::Finish(GestureState terminal, const std::function<void()>& during) {
    SetState(terminal);
    if (during) during();
    SetState(GestureState::Idle);
}

void Gesture::IgnoreActivePointers() {
    for (auto& p : m_active) m_ignored.push_back(p.id);
    m_active.clear();
}

void Gesture::Cancel() {
    // First, so listeners to the Cancelled change already see no active pointers.
    IgnoreActivePointers();
    if (Running()) Finish(GestureState::Cancelled);
}

void Gesture::OnEnable() { InputSystem::Get().AddGesture(this); }

void Gesture::OnDisable() {
    Cancel();
    m_ignored.clear();
    if (auto* rt = Runtime::CurrentOrNull())
        if (auto* in = rt->FindSystem<InputSystem>()) in->RemoveGesture(this);
}

void Gesture::RunStep(const std::vector<Pointer>& pointers, double now) {
    Step step;
    step.now = now;
    for (const Pointer& p : pointers) {
        auto mine = std::find_if(m_active.begin(), m_active.end(), [&](const Pointer& a) { return a.id == p.id; });
        if (mine != m_active.end()) {
            *mine = p;
            if (p.releasedThisFrame) step.removed.push_back(p);
            continue;
        }
        if (!p.pressedThisFrame || p.ownedByUI) continue;
        if (std::find(m_ignored.begin(), m_ignored.end(), p.id) != m_ignored.end()) continue;
        bool take = static_cast<int>(m_active.size()) < MaxPointers() && TakesNewPointers() &&
                    (!m_hitTest || m_hitTest(p.pressPosition));
        if (!take) {
            // Refused once, refused for the pointer's whole life.
            if (!p.releasedThisFrame) m_ignored.push_back(p.id);
            continue;
        }
        m_active.push_back(p);
        step.added.push_back(p);
        if (p.releasedThisFrame) step.removed.push_back(p);
    }
    // Done after the loop, so a pointer stays refused through its last frame, and its id may be
    // taken again later.
    for (const Pointer& p : pointers)
        if (p.releasedThisFrame) std::erase(m_ignored, p.id);
    // A pointer pressed and released in one frame was added above; it goes here, and OnStep sees
    // it only in added and removed.
    for (const Pointer& r : step.removed)
        std::erase_if(m_active, [&](const Pointer& a) { return a.id == r.id; });
    OnStep(step);
}

} // namespace Engine
