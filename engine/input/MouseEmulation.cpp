/*
 * Turns mouse buttons, the wheel and a key chord into pointer events. The button, cursor and chord
 * calls queue their events at once, while Wheel() queues a scroll over the UI or else adds up
 * steps for a pinch. Poll() hands over the queue, then advances the pinch by at most one stage:
 * press, move or lift. A pinch therefore needs repeated polling to move and to end.
 */
#include "engine/input/MouseEmulation.h"

#include "engine/input/InputSystem.h"

#include <algorithm>

namespace Engine {

void MouseEmulation::Emit(PointerEvent::Type t, int64_t key, Vector2 pos, PointerKind kind) {
    PointerEvent e;
    e.type = t;
    e.key = key;
    e.position = pos;
    e.kind = kind;
    m_queue.push_back(e);
}

void MouseEmulation::ButtonDown(Vector2 pos) {
    m_cursor = pos;
    if (m_button) return;
    m_button = true;
    Emit(PointerEvent::Type::Down, kMouseKey, pos, PointerKind::Mouse);
}

void MouseEmulation::ButtonUp(Vector2 pos) {
    m_cursor = pos;
    if (!m_button) return;
    m_button = false;
    Emit(PointerEvent::Type::Up, kMouseKey, pos, PointerKind::Mouse);
}

void MouseEmulation::CursorMoved(Vector2 pos) {
    m_cursor = pos;
    if (m_button) Emit(PointerEvent::Type::Move, kMouseKey, pos, PointerKind::Mouse);
}

void MouseEmulation::Wheel(Vector2 cursor, float steps, double now, float horizontal, bool shift) {
    m_cursor = cursor;
    // The UI is asked only while no pinch runs, so a running pinch keeps the wheel even when the
    // cursor crosses a button.
    if (m_pinch == Pinch::None) {
        auto* rt = Runtime::CurrentOrNull();
        auto* input = rt ? rt->FindSystem<InputSystem>() : nullptr;
        if (input && input->OverUI(cursor)) {
            PointerEvent e;
            e.type = PointerEvent::Type::Scroll;
            e.position = cursor;
            e.kind = PointerKind::Mouse;
            // Shift turns a vertical step sideways with its sign flipped: one step down, -1,
            // becomes (1, 0), to the right. A real sideways scroll is left as it is.
            e.scroll = shift && horizontal == 0 ? Vector2(-steps, 0) : Vector2(horizontal, steps);
            if (e.scroll != Vector2(0, 0)) m_queue.push_back(e);
            return;
        }
    }
    if (steps == 0) return;
    if (m_pinch == Pinch::None) {
        m_pinch = Pinch::Pressing;
        // The centre stays fixed for the whole pinch; later steps change only the radius.
        m_pinchCentre = cursor;
        m_radius = kPinchRadius;
    }
    // Steps between two polls add up and become a single move; each one also restarts the release
    // delay.
    m_pendingSteps += steps;
    m_lastStep = now;
}

void MouseEmulation::ChordDown(Vector2 cursor) {
    m_cursor = cursor;
    if (m_chord) return;
    m_chord = true;
    Emit(PointerEvent::Type::Down, kChordKey, cursor, PointerKind::Virtual);
}

void MouseEmulation::ChordUp() {
    if (!m_chord) return;
    m_chord = false;
    Emit(PointerEvent::Type::Up, kChordKey, m_cursor, PointerKind::Virtual);
}

void MouseEmulation::Poll(double now, std::vector<PointerEvent>& out) {
    out.insert(out.end(), m_queue.begin(), m_queue.end());
    m_queue.clear();
    auto at = [this](float sign) { return m_pinchCentre + Vector2(sign * m_radius, 0); };
    auto event = [&](PointerEvent::Type t, int64_t key, Vector2 pos) {
        PointerEvent e;
        e.type = t;
        e.key = key;
        e.position = pos;
        e.kind = PointerKind::Virtual;
        e.gesturesOnly = true;
        out.push_back(e);
    };
    switch (m_pinch) {
    case Pinch::None:
        return;
    case Pinch::Pressing: {
        // The fingers land first; the steps move them from the next frame.
        event(PointerEvent::Type::Down, kPinchKeyA, at(-1));
        event(PointerEvent::Type::Down, kPinchKeyB, at(1));
        m_pinch = Pinch::Down;
        return;
    }
    case Pinch::Down:
        if (m_pendingSteps != 0) {
            // One step up widens the radius from 80 to 96. Five steps down from 80 would reach 0,
            // so the floor of 4 keeps the fingers apart and on their own sides.
            m_radius = std::max(4.0f, m_radius + m_pendingSteps * kPixelsPerStep);
            m_pendingSteps = 0;
            event(PointerEvent::Type::Move, kPinchKeyA, at(-1));
            event(PointerEvent::Type::Move, kPinchKeyB, at(1));
        } else if (now - m_lastStep >= kPinchRelease - 1e-9) {
            // Reached only with no steps waiting, so the fingers never lift before the last turn
            // is applied. The tiny tolerance absorbs rounding in the subtracted times.
            event(PointerEvent::Type::Up, kPinchKeyA, at(-1));
            event(PointerEvent::Type::Up, kPinchKeyB, at(1));
            m_pinch = Pinch::None;
        }
        return;
    }
}

} // namespace Engine
