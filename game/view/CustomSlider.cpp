/*
 * Lets the base slider handle each event first and then sets the drag flag; press and drag count
 * only while interactable, but release and disabling always clear it.
 */
#include "game/view/CustomSlider.h"

namespace Kelvo {

void CustomSlider::OnPointerDown(Engine::PointerEventData& e) {
    Slider::OnPointerDown(e);
    if (IsInteractable()) m_rxDrag.SetValue(true);
}

void CustomSlider::OnDrag(Engine::PointerEventData& e) {
    Slider::OnDrag(e);
    if (IsInteractable()) m_rxDrag.SetValue(true);
}

void CustomSlider::OnPointerUp(Engine::PointerEventData& e) {
    Slider::OnPointerUp(e);
    m_rxDrag.SetValue(false);
}

void CustomSlider::OnDisable() {
    Slider::OnDisable();
    m_rxDrag.SetValue(false);
}

} // namespace Kelvo
