#pragma once
// MainBlock: the component on every vehicle model template. It says which
// vehicle the model is, repaints the body, and lifts the model onto the
// showroom floor. The body paint is the renderer's first material slot.
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "game/common/Define.h"

namespace Kelvo::View {

class MainBlock : public Engine::Behaviour {
    VW_COMPONENT(MainBlock)
public:
    Define::CarType CarType() const { return m_type; }

    // Slot 0 of the renderer's materials becomes the car paint of `color`;
    // the other slots keep theirs. A renderer without materials gets the
    // paint as its only one.
    void SetColor(Define::ColorType color);
    // Raises the model by 0.4 of its world height; every call raises it again.
    void PositionSync();

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_type", m_type);
        v("m_renderer", m_renderer);
    }

    Define::CarType m_type = Define::CarType::NONE;
    Engine::Ref<Engine::MeshRenderer> m_renderer;
};

} // namespace Kelvo::View
