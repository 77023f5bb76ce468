#pragma once
// GraphicRaycaster: marks a canvas as taking pointers. Canvases take
// pointers with or without one; a disabled raycaster on a canvas's object
// makes that canvas (and the canvases nested in it) transparent to pointers
// while it still draws.
#include "engine/core/Component.h"

namespace Engine {

class GraphicRaycaster : public Behaviour {
    VW_COMPONENT(GraphicRaycaster)
public:
    bool m_ignoreReversedGraphics = true;
    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_ignoreReversedGraphics", m_ignoreReversedGraphics);
    }
};

} // namespace Engine
