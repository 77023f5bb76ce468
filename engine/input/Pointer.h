#pragma once
// Pointer: one finger on the touchscreen, the left mouse button, or a
// virtual finger of the desktop emulation. Positions are in pixels of the
// drawable with the origin at the bottom-left corner (the convention of
// screen-to-world conversions).
#include "engine/core/Math.h"

#include <cstdint>

namespace Engine {

enum class PointerKind : int32_t { Touch = 0, Mouse = 1, Virtual = 2, Scripted = 3 };

struct Pointer {
    // Unique for the whole run: a finger that lifts and comes down again is
    // a new pointer with a new id.
    int32_t id = 0;
    PointerKind kind = PointerKind::Touch;
    Vector2 position{0, 0};
    // Where it was at the end of the previous frame's input step (the press
    // position in the frame it went down).
    Vector2 previousPosition{0, 0};
    Vector2 pressPosition{0, 0};
    double pressTime = 0;  // unscaled seconds
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;  // lifted (or cancelled) in this frame's input step
    bool cancelled = false;          // taken away by the system rather than lifted
    // The UI took it when it went down; gestures never see it.
    bool ownedByUI = false;

    bool Moved() const { return position != previousPosition; }
};

// What an input source reports. `key` identifies the finger within its
// source (a source's own numbering; the input system maps it to a Pointer id).
struct PointerEvent {
    // Scroll: a mouse-wheel turn over the UI at `position`, by `scroll`
    // (no finger; `key` unused).
    enum class Type : int32_t { Down, Move, Up, Cancel, Scroll };
    Type type = Type::Down;
    int64_t key = 0;
    Vector2 position{0, 0};
    PointerKind kind = PointerKind::Touch;
    // A virtual finger of the mouse pinch: it belongs to the gestures even
    // where it lands on the UI (the cursor, not the finger, was aimed).
    bool gesturesOnly = false;
    // Scroll: wheel steps, y up (away from the user), x to the right.
    Vector2 scroll{0, 0};
};

// A scroll the input system hands to the UI.
struct ScrollEvent {
    Vector2 position{0, 0};  // pixels, origin bottom-left
    Vector2 delta{0, 0};     // wheel steps: y up (away from the user), x to the right
};

} // namespace Engine
