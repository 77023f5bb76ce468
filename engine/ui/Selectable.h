#pragma once
// Selectable and the controls built on it. A control reacts to pointers
// only while it is interactable: its own flag, active and enabled, and every
// canvas group above it interactable.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/ui/EventData.h"

#include <vector>

namespace Engine {

class RectTransform;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool m_interactable = true;

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool IsInteractable() const;
    // Every click that a button or toggle of the current Runtime takes (for
    // feedback such as a click sound), after the control's own handlers.
    static Event<Selectable*>& AnyClicked();
    // A pointer that went down on it while it was interactable is still
    // down, and it is interactable now (with two fingers on it, it stays
    // pressed until both lift).
    bool IsPressed() const { return !m_pressers.empty() && IsInteractable(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_interactable", m_interactable);
    }

protected:
    void OnDisable() override { m_pressers.clear(); }

private:
    std::vector<int32_t> m_pressers;  // pointers down on it
};

// Raises OnClick when clicked while interactable.
class Button : public Selectable, public IPointerClickHandler {
    VW_COMPONENT(Button)
public:
    Event<>& OnClick() { return m_onClick; }
    // Clicks it from code; like a pointer's click, nothing happens while it is not interactable.
    void Press();
    void OnPointerClick(PointerEventData& e) override;

    template <class V> void Reflect(V& v) { Selectable::Reflect(v); }

private:
    Event<> m_onClick;
};

// On or off; a click flips it. OnValueChanged gets the new value.
class Toggle : public Selectable, public IPointerClickHandler {
    VW_COMPONENT(Toggle)
public:
    bool m_isOn = true;

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { m_isOn = on; }
    Event<bool>& OnValueChanged() { return m_onValueChanged; }
    void OnPointerClick(PointerEventData& e) override;

    template <class V> void Reflect(V& v) {
        Selectable::Reflect(v);
        v("m_isOn", m_isOn);
    }

private:
    Event<bool> m_onValueChanged;
};

enum class SliderDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between m_minValue and m_maxValue set by pressing or dragging
// across its rectangle (the fill and handle rectangles, when set, follow
// the value). The first finger down on it moves it until that finger
// lifts; other fingers meanwhile move nothing. The pointer handlers are
// virtual so that a slider can also report dragging.
class Slider : public Selectable, public IDragHandler {
    VW_COMPONENT(Slider)
public:
    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    float m_value = 0.0f;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;

    float Value() const { return m_value; }
    // Clamped (and rounded with m_wholeNumbers); notifies when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(m_minValue + (m_maxValue - m_minValue) * t); }
    Event<float>& OnValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    // The pointer that moves it (-1: none).
    int32_t DraggingPointer() const { return m_owner; }

    template <class V> void Reflect(V& v) {
        Selectable::Reflect(v);
        v("m_minValue", m_minValue);
        v("m_maxValue", m_maxValue);
        v("m_wholeNumbers", m_wholeNumbers);
        v("m_value", m_value);
        v("m_direction", m_direction);
        v("m_fillRect", m_fillRect);
        v("m_handleRect", m_handleRect);
    }

protected:
    void Awake() override { SetValueWithoutNotify(m_value); }
    void OnDisable() override {
        Selectable::OnDisable();
        m_owner = -1;
    }

private:
    float Clean(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    Event<float> m_onValueChanged;
    int32_t m_owner = -1;
};

} // namespace Engine

VW_ENUM_NAMES(Engine::SliderDirection, {Engine::SliderDirection::LeftToRight, "LeftToRight"},
              {Engine::SliderDirection::RightToLeft, "RightToLeft"}, {Engine::SliderDirection::BottomToTop, "BottomToTop"},
              {Engine::SliderDirection::TopToBottom, "TopToBottom"});
