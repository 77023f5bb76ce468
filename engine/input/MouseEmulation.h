#pragma once
// MouseEmulation: makes every gesture of the game reachable with a mouse.
//   - the left button is a finger: a left-button drag is a one-finger drag;
//   - wheel steps (a trackpad's two-finger scroll arrives as fractional
//     steps) pinch two virtual fingers placed either side of the cursor:
//     they go down with the first step, spread by kPixelsPerStep per step
//     up (and close per step down) from the next frame on, and lift
//     kPinchRelease seconds after the last step. A wheel turned with the
//     cursor over the UI pinches nothing: it scrolls the UI there instead
//     (a Scroll event; with Shift a vertical wheel scrolls sideways). The
//     pinch fingers belong to the gestures even where one lands on the UI
//     (a wheel near a button must not press it);
//   - Shift+Space held puts a second finger down at the cursor where it
//     stays until the chord is let go (repeated fire from several fingers).
// Fed by the window's input source and by scripts; emits pointer events
// when polled.
#include "engine/input/InputSource.h"

#include <vector>

namespace Engine {

class MouseEmulation {
public:
    static constexpr float kPinchRadius = 80.0f;     // pixels from the cursor
    static constexpr float kPixelsPerStep = 16.0f;  // radius change per wheel step
    static constexpr double kPinchRelease = 0.3;     // seconds after the last step

    // Keys of the emitted events (kept clear of touch and script keys).
    static constexpr int64_t kMouseKey = -1, kChordKey = -2, kPinchKeyA = -3, kPinchKeyB = -4;

    void ButtonDown(Vector2 pos);
    void ButtonUp(Vector2 pos);
    void CursorMoved(Vector2 pos);
    // steps: the vertical wheel (up: away from the user); horizontal: a
    // sideways wheel or trackpad scroll (right); shift: Shift is held.
    void Wheel(Vector2 cursor, float steps, double now, float horizontal = 0, bool shift = false);
    void ChordDown(Vector2 cursor);
    void ChordUp();

    Vector2 Cursor() const { return m_cursor; }
    bool Pinching() const { return m_pinch != Pinch::None; }

    void Poll(double now, std::vector<PointerEvent>& out);

private:
    void Emit(PointerEvent::Type t, int64_t key, Vector2 pos, PointerKind kind);
    std::vector<PointerEvent> m_queue;
    Vector2 m_cursor{0, 0};
    bool m_button = false, m_chord = false;
    enum class Pinch { None, Pressing, Down } m_pinch = Pinch::None;
    Vector2 m_pinchCentre{0, 0};
    float m_radius = kPinchRadius;
    float m_pendingSteps = 0;
    double m_lastStep = 0;
};

} // namespace Engine
