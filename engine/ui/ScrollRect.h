#pragma once
// ScrollRect: drags move its content inside its viewport (itself unless
// m_viewport is set) along the enabled axes. The content never leaves a
// gap: it stays between "its top-left at the viewport's top-left" and "its
// bottom-right at the viewport's bottom-right" (movement is clamped; no
// elastic overshoot, no inertia). While dragged, the content keeps the
// offset to the finger it had where the finger went down; the finger that
// began the drag owns it until it lifts, and other fingers are ignored. A
// press on a button inside the list that turns into a drag scrolls and does
// not click. A mouse wheel over it scrolls m_scrollSensitivity canvas units
// per step (vertical wheel: up shows what is above; sideways: right shows
// what is to the right).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventData.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    VW_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = false;
    bool m_vertical = true;
    float m_scrollSensitivity = 60.0f;  // canvas units per wheel step

    // 0..1 along each axis: x 0 = left edge shown, y 1 = top edge shown.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    Event<Vector2>& OnValueChanged() { return m_onValueChanged; }
    bool Dragging() const { return m_dragging; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_content", m_content);
        v("m_viewport", m_viewport);
        v("m_horizontal", m_horizontal);
        v("m_vertical", m_vertical);
        v("m_scrollSensitivity", m_scrollSensitivity);
    }

protected:
    // A drag cut off by disabling never sees its end: forget it.
    void OnDisable() override { m_dragging = false; }

private:
    RectTransform* Viewport() const;
    // How far the content can move on each axis (its size beyond the viewport's, >= 0).
    Vector2 Slack() const;
    // Moves the content so that its bottom-left corner is at `screenMin`, within its limits.
    void MoveContentTo(Vector2 screenMin);
    Event<Vector2> m_onValueChanged;
    bool m_dragging = false;
    int32_t m_dragPointer = 0;
    Vector2 m_pointerStart{0, 0}, m_contentStart{0, 0};  // screen pixels
};

} // namespace Engine
