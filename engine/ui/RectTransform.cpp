/*
 * Turns anchors, pivot, size delta, scale and rotation into a rectangle around the pivot and a
 * linear map to the screen. Place climbs to the root canvas or the topmost RectTransform, and
 * PlaceUnder then composes the levels on the way back down. Nothing is cached: each query walks up
 * again and sees changed fields at once.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace Engine {

// One walk up the parents gives both the rectangle and the map to the
// screen, each level looking for a canvas once.
RectTransform::Placement RectTransform::Place() const {
    auto* p = dynamic_cast<const RectTransform*>(Parent());
    if (!p) return PlaceUnder(nullptr);
    // A root canvas ends the climb even below another RectTransform, because PlaceUnder takes its
    // placement from the canvas alone.
    if (auto* c = GetGameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas()) return PlaceUnder(nullptr);
    Placement parent = p->Place();
    return PlaceUnder(&parent);
}

RectTransform::Placement RectTransform::PlaceUnder(const Placement* parent) const {
    if (auto* c = GetGameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        // A root canvas covers the screen; its units are scaled pixels.
        Vector2 size = c->CanvasSize();
        // The offset is where the pivot lands: the same fraction of the screen as of the canvas.
        return {{-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y},
                {glm::mat2(c->ScaleFactor()), c->ScreenSize() * m_pivot}};
    }
    const Rect pr = parent ? parent->rect : Rect{};
    // A parent 800 wide, anchors 0.25 to 0.75 and a delta of 20 give 800 * 0.5 + 20 = 420.
    Vector2 size = Vector2(pr.width, pr.height) * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    Placement out;
    out.rect = {-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y};
    if (!parent) {
        out.map = {OwnLinear(), m_anchoredPosition};
        return out;
    }
    Vector2 anchorRef = pr.Min() + pr.Size() * (m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot);
    // The pivot's position goes through the parent's map only, so the object's own scale and
    // rotation leave its pivot in place.
    out.map = {parent->map.linear * OwnLinear(), parent->map(anchorRef + m_anchoredPosition)};
    return out;
}

Rect RectTransform::ParentRect() const {
    auto* p = dynamic_cast<const RectTransform*>(Parent());
    return p ? p->GetRect() : Rect{};
}

Rect RectTransform::GetRect() const { return Place().rect; }

glm::mat2 RectTransform::OwnLinear() const {
    const Vector3& s = LocalScale();
    const Quaternion& q = LocalRotation();
    if (q == Quaternion(1, 0, 0, 0)) return glm::mat2(s.x, 0, 0, s.y);
    glm::mat3 r = glm::mat3_cast(q);
    // Columns: where its x and y axes point, scaled, seen flat on the screen.
    return glm::mat2(r[0][0] * s.x, r[0][1] * s.x, r[1][0] * s.y, r[1][1] * s.y);
}

RectTransform::ScreenMap RectTransform::ToScreen() const { return Place().map; }

Rect RectTransform::ScreenRect() const {
    Placement pl = Place();
    const ScreenMap& m = pl.map;
    const Rect& r = pl.rect;
    // All four corners are needed, since a turn or mirror can make any of them the extreme one:
    // 100 x 40 turned by 90 degrees is boxed as 40 x 100.
    Vector2 c[4] = {m(r.Min()), m({r.x + r.width, r.y}), m(r.Max()), m({r.x, r.y + r.height})};
    Vector2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    Vector2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const { return ToScreen()(local); }

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    ScreenMap m = ToScreen();
    // A map squashed to almost no area has no usable inverse, so the plain offset from the pivot
    // is returned.
    if (std::fabs(glm::determinant(m.linear)) < 1e-12f) return screen - m.offset;
    return glm::inverse(m.linear) * (screen - m.offset);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Placement pl = Place();
    if (std::fabs(glm::determinant(pl.map.linear)) < 1e-12f) return false;
    return pl.rect.Contains(glm::inverse(pl.map.linear) * (screen - pl.map.offset));
}

void RectTransform::Stretch() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_sizeDelta = {0, 0};
    m_anchoredPosition = {0, 0};
    m_pivot = {0.5f, 0.5f};
}

// Solves the size formula of PlaceUnder for the delta: size 420 in a parent 800 wide with anchors
// 0.25 to 0.75 gives 20. On a root canvas this has no visible effect, as its size comes from the
// canvas.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Rect p = ParentRect();
    int i = horizontal ? 0 : 1;
    float parent = horizontal ? p.width : p.height;
    m_sizeDelta[i] = size - parent * (m_anchorMax[i] - m_anchorMin[i]);
}

} // namespace Engine
