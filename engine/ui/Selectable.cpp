/*
 * Turns pointer events into presses, clicks and slider values. Presses and clicks are ignored
 * unless the control is interactable, but releases are always handled, so a control switched off
 * in mid-press still lets go. A slider's pointer position becomes a fraction, then a cleaned
 * value, then new anchors for fill and handle, and last an event.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool Selectable::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && CanvasGroup::Interactable(GetGameObject());
}

namespace {
// Kept in the Runtime instead of a static, so each Runtime has its own listeners.
struct ClickFeedback : Subsystem {
    Event<Selectable*> clicked;
};
} // namespace

Event<Selectable*>& Selectable::AnyClicked() { return Runtime::Current().System<ClickFeedback>().clicked; }
void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    // A repeated down event must not add the id twice.
    if (std::find(m_pressers.begin(), m_pressers.end(), e.pointerId) == m_pressers.end()) m_pressers.push_back(e.pointerId);
}

void Selectable::OnPointerUp(PointerEventData& e) { std::erase(m_pressers, e.pointerId); }

void Button::Press() {
    if (!IsInteractable()) return;
    m_onClick.Invoke();
    AnyClicked().Invoke(this);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn) return;
    // Stored before the event, so listeners read the new state, and one that sets the same value
    // again stops at the check above.
    m_isOn = on;
    m_onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!m_isOn);
    AnyClicked().Invoke(this);
}

float Slider::Clean(float v) const {
    // Sorted because std::clamp needs lo <= hi; a slider running from 10 down to 0 still works.
    float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    v = std::clamp(v, lo, hi);
    if (m_wholeNumbers) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const {
    if (m_maxValue == m_minValue) return 0.0f;
    return Mathf::Clamp01((m_value - m_minValue) / (m_maxValue - m_minValue));
}

void Slider::SetValueWithoutNotify(float v) {
    m_value = Clean(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = m_value;
    SetValueWithoutNotify(v);
    // Compares the cleaned value: with whole numbers, going from 3 to 3.2 rounds back to 3 and
    // notifies nobody.
    if (m_value != before) m_onValueChanged.Invoke(m_value);
}

void Slider::UpdateVisuals() {
    bool vertical = m_direction == SliderDirection::BottomToTop || m_direction == SliderDirection::TopToBottom;
    bool reversed = m_direction == SliderDirection::RightToLeft || m_direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    float t = NormalizedValue();
    if (RectTransform* f = m_fillRect.Get()) {
        // Only the slider's axis is touched. At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1
        // when reversed.
        if (reversed) { f->m_anchorMin[axis] = 1 - t; f->m_anchorMax[axis] = 1; }
        else { f->m_anchorMin[axis] = 0; f->m_anchorMax[axis] = t; }
    }
    if (RectTransform* h = m_handleRect.Get()) h->m_anchorMin[axis] = h->m_anchorMax[axis] = reversed ? 1 - t : t;
}

void Slider::SetFromPointer(Vector2 screen) {
    auto* rt = dynamic_cast<RectTransform*>(GetTransform());
    if (!rt) return;
    Rect r = rt->ScreenRect();
    bool vertical = m_direction == SliderDirection::BottomToTop || m_direction == SliderDirection::TopToBottom;
    bool reversed = m_direction == SliderDirection::RightToLeft || m_direction == SliderDirection::TopToBottom;
    float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    float t = Mathf::Clamp01(vertical ? (screen.y - r.y) / len : (screen.x - r.x) / len);
    // Mirrors what UpdateVisuals does, so the handle lands under the pointer: x 150 on a rectangle
    // from 100 to 300 is 0.25, or 0.75 from right to left.
    SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(e);
    if (m_owner >= 0 && m_owner != e.pointerId && IsPressed()) return;
    m_owner = e.pointerId;
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable() || e.pointerId != m_owner) return;
    SetFromPointer(e.position);
}

// Once the owner lifts, a finger still resting on the slider does not take over; it must press
// again.
void Slider::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    if (e.pointerId == m_owner) m_owner = -1;
}

} // namespace Engine
