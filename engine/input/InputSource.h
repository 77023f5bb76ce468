#pragma once
// InputSource: where pointer events come from. The window's SDL events and
// a scripted timeline are the two sources; the input system polls every
// source once per frame at the input step.
#include "engine/input/Pointer.h"

#include <vector>

namespace Engine {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events that happened up to `now` (unscaled seconds of the
    // runtime's clock), in the order they happened.
    virtual void Poll(double now, std::vector<PointerEvent>& out) = 0;
};

} // namespace Engine
