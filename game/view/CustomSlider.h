#pragma once
// CustomSlider: a slider that tells whether a finger is on it. RxDrag turns
// true when a finger presses or drags it and false when the finger lets
// go, after the slider has taken the finger's value, so a subscriber that
// acts on false sees the value the player left it at.
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/Selectable.h"

namespace Kelvo {

class CustomSlider : public Engine::Slider {
    VW_COMPONENT(CustomSlider)
public:
    Engine::ReactiveProperty<bool>& RxDrag() { return m_rxDrag; }

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

    template <class V> void Reflect(V& v) { Slider::Reflect(v); }

protected:
    // A slider switched off under the finger gets no pointer-up.
    void OnDisable() override;

private:
    Engine::ReactiveProperty<bool> m_rxDrag{false};
};

} // namespace Kelvo
