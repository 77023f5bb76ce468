#pragma once
// ParticleLightDisable: when its object first becomes active, switches off
// every active light component on the object and below it, so that a
// visual effect never adds a scene light of its own (the lit shader takes
// only four point lights; effects glow through vertex lights instead).
#include "engine/core/Component.h"

namespace Kelvo::Model {

class ParticleLightDisable : public Engine::Behaviour {
    VW_COMPONENT(ParticleLightDisable)
public:
    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

protected:
    void Awake() override;
};

} // namespace Kelvo::Model
