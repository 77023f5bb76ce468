#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

Canvas* Graphic::GetCanvas() const { return GetGameObject()->GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vector2 screenPos) const {
    if (!m_raycastTarget || !IsActiveAndEnabled()) return false;
    RectTransform* rt = GetRectTransform();
    if (!rt || !rt->ScreenRect().Contains(screenPos)) return false;
    return CanvasGroup::BlocksRaycasts(GetGameObject());
}

Color Graphic::EffectiveColor() const {
    Color c = m_color;
    c.a *= CanvasGroup::EffectiveAlpha(GetGameObject());
    return c;
}

} // namespace Engine
