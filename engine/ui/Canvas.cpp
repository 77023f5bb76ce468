/*
 * Answers questions about canvases and groups by walking up the transform tree. Sorting order,
 * sorting layer and scale factor are read from the topmost canvas, so a nested canvas's own values
 * are not used. The scale factor comes from an enabled scaler on that root, fed with the root's
 * screen size. Group settings are combined from the object upwards on each call and nothing is
 * cached.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace Engine {

bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (t->GetGameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    // The walk does not stop at the first canvas found: each higher one replaces the last, so the
    // topmost wins.
    Canvas* root = this;
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

Vector2 Canvas::ScreenSize() const {
    if (m_renderMode == RenderMode::ScreenSpaceCamera && m_worldCamera)
        return Vector2(m_worldCamera->PixelWidth(), m_worldCamera->PixelHeight());
    return Vector2(Screen::Width(), Screen::Height());
}

float Canvas::ScaleFactor() const {
    // This recurses one level at most, since the root has no canvas above it.
    if (!IsRootCanvas()) return const_cast<Canvas*>(this)->RootCanvas()->ScaleFactor();
    auto* s = GetGameObject()->GetComponent<CanvasScaler>();
    float k = s && s->Enabled() ? s->ScaleFactorFor(ScreenSize()) : 1.0f;
    // CanvasSize() divides by this value, so a zero or negative factor becomes 1.
    return k > 0 ? k : 1.0f;
}

int32_t Canvas::SortingOrder() const {
    return IsRootCanvas() ? m_sortingOrder : const_cast<Canvas*>(this)->RootCanvas()->m_sortingOrder;
}

bool Canvas::OnSystemOverlayLayer() const {
    const Canvas* root = IsRootCanvas() ? this : const_cast<Canvas*>(this)->RootCanvas();
    return root->m_sortingLayerName == kSystemOverlayLayer;
}

void Canvas::OnEnable() { UISystem::Get().AddCanvas(this); }
void Canvas::OnDisable() {
    if (auto* rt = Runtime::CurrentOrNull())
        if (auto* ui = rt->FindSystem<UISystem>()) ui->RemoveCanvas(this);
}

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    if (m_uiScaleMode == ScaleMode::ConstantPixelSize) return m_scaleFactor;
    // Keeps zero out of the divisions below and zero or negative ratios out of the logarithms.
    if (m_referenceResolution.x <= 0 || m_referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float rw = screen.x / m_referenceResolution.x, rh = screen.y / m_referenceResolution.y;
    switch (m_screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
        float m = Mathf::Clamp01(m_matchWidthOrHeight);
        // With ratios 2 and 0.5 and m = 0.5 the logarithms 1 and -1 cancel and the result is 1; a
        // plain average would give 1.25.
        return std::pow(2.0f, std::log2(rw) * (1 - m) + std::log2(rh) * m);
    }
    }
}

namespace {
// Walks the enabled groups from the object up; `visit` returns false to stop.
template <class F>
void ForEachGroup(const GameObject* go, F visit) {
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        for (auto* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!visit(*g)) return;
            // Tested after the visit, so the group that cuts off its parents still counts itself.
            // A disabled group is skipped before this and cuts off nothing.
            if (g->m_ignoreParentGroups) return;
        }
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1.0f;
    ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.m_alpha; return true; });
    return a;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* go) {
    bool b = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { b = b && g.m_blocksRaycasts; return b; });
    return b;
}

bool CanvasGroup::Interactable(const GameObject* go) {
    bool b = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { b = b && g.m_interactable; return b; });
    return b;
}

} // namespace Engine
