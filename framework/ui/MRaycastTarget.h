#pragma once
// MRaycastTarget: a graphic that draws nothing and catches pointers over
// its whole rectangle (an empty text), for click areas such as the dim.
#include "engine/ui/Text.h"

namespace M {

class MRaycastTarget : public Engine::Text {
    VW_COMPONENT(MRaycastTarget)
public:
    template <class V> void Reflect(V& v) { Engine::Text::Reflect(v); }
};

} // namespace M
