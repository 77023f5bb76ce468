/*
 * Measures UI objects and writes the results into RectTransforms. Measuring recurses: a group asks
 * for the preferred size of each child, which may be a group itself. Measuring and placing share
 * one child filter, so both see the same list. Arrange reads its own rectangle and writes its
 * children's, so outer groups must go before inner ones.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine {

// Each axis is decided by itself: an element with width 80 and height -1 fixes the width and
// leaves the height to the later sources.
float PreferredSize(const RectTransform& rt, int axis) {
    GameObject* go = rt.GetGameObject();
    if (auto* e = go->GetComponent<LayoutElement>(); e && e->Enabled()) {
        float p = axis == 0 ? e->m_preferredWidth : e->m_preferredHeight;
        if (p >= 0) return p;
    }
    if (auto* g = go->GetComponent<LayoutGroup>(); g && g->Enabled()) return g->PreferredSize(axis);
    if (auto* t = go->GetComponent<Text>(); t && t->Enabled()) return axis == 0 ? t->PreferredWidth() : t->PreferredHeight();
    return rt.GetRect().Size()[axis];
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : GetTransform()->Children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || !rt->GetGameObject()->ActiveSelf()) continue;
        if (auto* e = rt->GetGameObject()->GetComponent<LayoutElement>(); e && e->Enabled() && e->m_ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Sums along the layout direction, takes the largest across it. Heights 30 and 50, spacing 10 and
// padding 5 on both sides need 100 in a column, 60 in a row.
float LayoutGroup::PreferredSize(int axis) const {
    auto kids = LaidOutChildren();
    int along = Vertical() ? 1 : 0;
    float pad = axis == 0 ? float(m_padding.left + m_padding.right) : float(m_padding.top + m_padding.bottom);
    float size = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        float s = Engine::PreferredSize(*kids[i], axis);
        size = axis == along ? size + s : std::max(size, s);
    }
    if (axis == along && kids.size() > 1) size += m_spacing * float(kids.size() - 1);
    return size + pad;
}

void LayoutGroup::Arrange() {
    auto* self = dynamic_cast<RectTransform*>(GetTransform());
    if (!self) return;
    auto kids = LaidOutChildren();
    Rect r = self->GetRect();
    const int along = Vertical() ? 1 : 0, across = 1 - along;
    const bool control[2] = {m_childControlWidth, m_childControlHeight};
    const bool expand[2] = {m_childForceExpandWidth, m_childForceExpandHeight};
    const float inner[2] = {r.width - float(m_padding.left + m_padding.right),
                            r.height - float(m_padding.top + m_padding.bottom)};
    // Alignment as fractions: 0 = left / top, 1 = right / bottom.
    int a = static_cast<int>(m_childAlignment);
    // The value is a cell of a 3 x 3 grid counted row by row: 5 gives 1.0 across (5 % 3 = 2) and
    // 0.5 down (5 / 3 = 1).
    const float align[2] = {float(a % 3) * 0.5f, float(a / 3) * 0.5f};

    std::vector<Vector2> size(kids.size());
    float total = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        for (int ax = 0; ax < 2; ++ax)
            size[i][ax] = control[ax] ? Engine::PreferredSize(*kids[i], ax) : kids[i]->GetRect().Size()[ax];
        total += size[i][along];
    }
    if (kids.size() > 1) total += m_spacing * float(kids.size() - 1);
    float extra = inner[along] - total;
    // Only spare room is shared out; a shortage shrinks nobody. Inner size 300 with children of
    // 100 and 50 and spacing 10 leaves 140, so they become 170 and 120.
    if (expand[along] && control[along] && extra > 0 && !kids.empty()) {
        for (auto& s : size) s[along] += extra / float(kids.size());
        extra = 0;
    }
    float pos = std::max(0.0f, extra) * align[along];
    for (size_t i = 0; i < kids.size(); ++i) {
        if (expand[across] && control[across]) size[i][across] = inner[across];
        Vector2 offset{0, 0};  // of the child's top-left corner from the group's top-left inner corner, y down
        offset[along] = pos;
        offset[across] = std::max(0.0f, inner[across] - size[i][across]) * align[across];
        pos += size[i][along] + m_spacing;

        RectTransform* c = kids[i];
        // With both anchors on one point the parent's size drops out, so the size delta is the
        // whole size. Offsets count down but rectangles count up: top 10, height 40, pivot 0.5
        // give y = -30.
        c->m_anchorMin = c->m_anchorMax = Vector2(0, 1);
        c->m_sizeDelta = size[i];
        float left = float(m_padding.left) + offset.x, top = float(m_padding.top) + offset.y;
        c->m_anchoredPosition = Vector2(left + size[i].x * c->m_pivot.x, -(top + size[i].y * (1 - c->m_pivot.y)));
    }
}

void ContentSizeFitter::Fit() {
    auto* rt = dynamic_cast<RectTransform*>(GetTransform());
    if (!rt) return;
    if (m_horizontalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(true, PreferredSize(*rt, 0));
    if (m_verticalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(false, PreferredSize(*rt, 1));
}

} // namespace Engine
