#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(Parent())) {
        // The root of a canvas is as big as the canvas.
        if (auto* c = p->GetGameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas()) {
            Vector2 size = c->CanvasSize();
            return {-size.x * p->m_pivot.x, -size.y * p->m_pivot.y, size.x, size.y};
        }
        return p->GetRect();
    }
    return {};
}

Rect RectTransform::GetRect() const {
    if (auto* c = GetGameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        Vector2 size = c->CanvasSize();
        return {-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y};
    }
    Rect p = ParentRect();
    Vector2 size = Vector2(p.width, p.height) * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y};
}

RectTransform::Map RectTransform::ToScreen() const {
    Vector2 s(LocalScale().x, LocalScale().y);
    if (auto* c = GetGameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        // A root canvas covers the screen; its units are scaled pixels.
        float k = c->ScaleFactor();
        Vector2 screen = c->ScreenSize();
        return {Vector2(k, k), screen * m_pivot};
    }
    auto* p = dynamic_cast<const RectTransform*>(Parent());
    if (!p) return {s, m_anchoredPosition};
    Rect pr = ParentRect();
    Vector2 anchorRef = pr.Min() + pr.Size() * (m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot);
    Vector2 pivotInParent = anchorRef + m_anchoredPosition;
    Map pm = p->ToScreen();
    return {pm.scale * s, pm.offset + pm.scale * pivotInParent};
}

Rect RectTransform::ScreenRect() const {
    Map m = ToScreen();
    Rect r = GetRect();
    Vector2 a = m.offset + m.scale * r.Min(), b = m.offset + m.scale * r.Max();
    Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    Map m = ToScreen();
    return m.offset + m.scale * local;
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    Map m = ToScreen();
    Vector2 s(m.scale.x != 0 ? m.scale.x : 1.0f, m.scale.y != 0 ? m.scale.y : 1.0f);
    return (screen - m.offset) / s;
}

void RectTransform::Stretch() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_sizeDelta = {0, 0};
    m_anchoredPosition = {0, 0};
    m_pivot = {0.5f, 0.5f};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Rect p = ParentRect();
    int i = horizontal ? 0 : 1;
    float parent = horizontal ? p.width : p.height;
    m_sizeDelta[i] = size - parent * (m_anchorMax[i] - m_anchorMin[i]);
}

} // namespace Engine
