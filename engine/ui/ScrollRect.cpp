/*
 * Scrolls by shifting the content's anchored position, while measuring in screen pixels. Drags and
 * wheel steps each produce a wanted bottom-left corner; MoveContentTo turns it into a normalized
 * position, and SetNormalizedPosition clamps that, moves the content and raises the event. The
 * drag handlers share the owning pointer and the two start points.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = m_viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(GetTransform());
}

Vector2 ScrollRect::Slack() const {
    RectTransform* c = m_content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return {0, 0};
    Rect cs = c->ScreenRect(), vs = v->ScreenRect();
    return glm::max(Vector2(cs.width - vs.width, cs.height - vs.height), Vector2(0, 0));
}

// Positions are measured on the screen, so any anchors and scales of the
// content work.
Vector2 ScrollRect::NormalizedPosition() const {
    RectTransform* c = m_content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return {0, 0};
    Rect cs = c->ScreenRect(), vs = v->ScreenRect();
    Vector2 slack = Slack();
    Vector2 out;
    out.x = slack.x > 0 ? Mathf::Clamp01((vs.x - cs.x) / slack.x) : 0.0f;
    // Content 1000 high in a viewport 400 high at y 0 has slack 600: its bottom at -600 gives 1,
    // at 0 gives 0. Without slack the top counts as shown.
    out.y = slack.y > 0 ? Mathf::Clamp01((vs.y - cs.y) / slack.y) : 1.0f;
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = m_content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return;
    Vector2 before = NormalizedPosition();
    Rect cs = c->ScreenRect(), vs = v->ScreenRect();
    Vector2 slack = Slack();
    Vector2 wantMin(vs.x - Mathf::Clamp01(p.x) * slack.x, vs.y - Mathf::Clamp01(p.y) * slack.y);
    Vector2 moveScreen = wantMin - cs.Min();
    Vector2 perUnit = c->LocalToScreen({1, 1}) - c->LocalToScreen({0, 0});
    // The anchored position is in the parent's units, so the content's own scale is divided out:
    // canvas scale 2 and content scale 0.5 give 1 / 0.5 = 2, and 100 pixels become 50 units.
    Vector2 scale = perUnit / Vector2(c->LocalScale().x, c->LocalScale().y);  // the parent's pixels per unit
    if (!m_horizontal) moveScreen.x = 0;
    if (!m_vertical) moveScreen.y = 0;
    if (scale.x != 0) c->m_anchoredPosition.x += moveScreen.x / scale.x;
    if (scale.y != 0) c->m_anchoredPosition.y += moveScreen.y / scale.y;
    // Measured again instead of compared with p, so a request along a locked axis raises no event.
    Vector2 after = NormalizedPosition();
    if (after != before) m_onValueChanged.Invoke(after);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (m_dragging && e.pointerId != m_dragPointer) return;
    m_dragging = true;
    m_dragPointer = e.pointerId;
    m_pointerStart = e.pressPosition;
    if (RectTransform* c = m_content.Get()) m_contentStart = c->ScreenRect().Min();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.pointerId != m_dragPointer) return;
    // Counts from the start points, not from the last event, so a finger that overshot an edge and
    // returns finds the content at its old offset.
    MoveContentTo(m_contentStart + (e.position - m_pointerStart));
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.pointerId == m_dragPointer) m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = m_content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    auto* canvas = GetGameObject()->GetComponentInParent<Canvas>();
    float pixels = m_scrollSensitivity * (canvas ? canvas->ScaleFactor() : 1.0f);
    // Content moves against the view: wheel up shows what is above.
    MoveContentTo(c->ScreenRect().Min() - e.scrollDelta * pixels);
}

void ScrollRect::MoveContentTo(Vector2 want) {
    RectTransform* c = m_content.Get();
    RectTransform* v = Viewport();
    if (!c || !v || !IsActiveAndEnabled()) return;
    Vector2 slack = Slack();
    Rect vs = v->ScreenRect();
    // Starts from the current position so that a locked axis, or one without slack, keeps its
    // value. The division undoes the wantMin formula in SetNormalizedPosition.
    Vector2 p = NormalizedPosition();
    if (m_horizontal && slack.x > 0) p.x = (vs.x - want.x) / slack.x;
    if (m_vertical && slack.y > 0) p.y = (vs.y - want.y) / slack.y;
    SetNormalizedPosition(p);
}

} // namespace Engine
