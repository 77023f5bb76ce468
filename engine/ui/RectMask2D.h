#pragma once
// RectMask2D: clips everything below it to its rectangle, for drawing and
// for pointers (a list's rows outside its viewport are neither drawn nor hit).
// A turned mask clips to the upright box around it.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <optional>

namespace Engine {

class GameObject;

class RectMask2D : public Behaviour {
    VW_COMPONENT(RectMask2D)
public:
    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }
    // The screen rectangle the masks above an object (itself excluded) leave
    // visible; empty when no mask is above it.
    static std::optional<Rect> ClipOf(const GameObject* go);
};

} // namespace Engine
