/*
 * Decides whether a graphic is hit at a screen point and what colour it draws with, and works out
 * the clip rectangle that masks above an object impose. A hit must pass the graphic's own flags,
 * its rectangle, that clip, the raycasters and the canvas groups, in that order.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

Canvas* Graphic::GetCanvas() const { return GetGameObject()->GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vector2 screenPos) const {
    if (!m_raycastTarget || !IsActiveAndEnabled()) return false;
    RectTransform* rt = GetRectTransform();
    if (!rt || !rt->ContainsScreenPoint(screenPos)) return false;
    if (auto clip = RectMask2D::ClipOf(GetGameObject()); clip && !clip->Contains(screenPos)) return false;
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* r = t->GetGameObject()->GetComponent<GraphicRaycaster>(); r && !r->Enabled()) return false;
    return CanvasGroup::BlocksRaycasts(GetGameObject());
}

Color Graphic::EffectiveColor() const {
    Color c = m_color;
    c.a *= CanvasGroup::EffectiveAlpha(GetGameObject());
    return c;
}

} // namespace Engine

namespace Engine {

std::optional<Rect> RectMask2D::ClipOf(const GameObject* go) {
    std::optional<Rect> clip;
    // Starts at the parent, so a mask does not clip its own object. With no active mask the result
    // stays empty, meaning unclipped.
    for (Transform* t = go->GetTransform()->Parent(); t; t = t->Parent()) {
        auto* m = t->GetGameObject()->GetComponent<RectMask2D>();
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!m || !m->IsActiveAndEnabled() || !rt) continue;
        Rect r = rt->ScreenRect();
        if (clip) {
            Vector2 lo = glm::max(clip->Min(), r.Min()), hi = glm::min(clip->Max(), r.Max());
            // Spans 0 to 10 and 20 to 30 give lo 20 and hi 10; raising hi to 20 makes the width 0,
            // not -10.
            hi = glm::max(hi, lo);
            r = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        }
        clip = r;
    }
    return clip;
}

} // namespace Engine
