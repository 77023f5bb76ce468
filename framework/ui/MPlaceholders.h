#pragma once
// Two empty components kept beside the manager for screens that want a
// layer or panel marker; nothing in the framework uses them.
#include "engine/core/Component.h"

#include <cstdint>

class MLayer : public Engine::Behaviour {
    VW_COMPONENT(MLayer)
public:
    void Show() {}
    void Hide() {}
    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }
};

class MPanel : public Engine::Behaviour {
    VW_COMPONENT(MPanel)
public:
    int32_t depth = 0;
    void Show() {}
    void Hide() {}
    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("depth", depth);
    }
};
