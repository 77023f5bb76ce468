#pragma once
// Automatic layout: horizontal and vertical layout groups place their
// active children (those without LayoutElement::m_ignoreLayout) in a row or
// a column, a ContentSizeFitter sizes its object to what its content
// prefers, and a LayoutElement states a child's preferred size.
//
// Layout runs for the whole UI at the end of every frame and before the UI
// is drawn (UISystem::RebuildLayout), parents before children. Children of
// a group keep their pivot; their anchors become the group's top-left
// corner and their size delta their size.
//
// Preferred size of an object: its LayoutElement's (where >= 0), else what
// its layout group needs (padding, children, spacing), else its Text's,
// else its current size.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Engine {

class RectTransform;

struct RectOffset {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    template <class V> void Reflect(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

class LayoutElement : public Behaviour {
    VW_COMPONENT(LayoutElement)
public:
    bool m_ignoreLayout = false;
    float m_preferredWidth = -1;
    float m_preferredHeight = -1;
    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_ignoreLayout", m_ignoreLayout);
        v("m_preferredWidth", m_preferredWidth);
        v("m_preferredHeight", m_preferredHeight);
    }
};

class LayoutGroup : public Behaviour {
public:
    RectOffset m_padding;
    float m_spacing = 0;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    bool m_childControlWidth = false;
    bool m_childControlHeight = false;
    bool m_childForceExpandWidth = false;
    bool m_childForceExpandHeight = false;

    virtual bool Vertical() const = 0;
    // Places the children now (the layout pass calls this).
    void Arrange();
    // What the group needs along x (0) or y (1).
    float PreferredSize(int axis) const;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_padding", m_padding);
        v("m_spacing", m_spacing);
        v("m_childAlignment", m_childAlignment);
        v("m_childControlWidth", m_childControlWidth);
        v("m_childControlHeight", m_childControlHeight);
        v("m_childForceExpandWidth", m_childForceExpandWidth);
        v("m_childForceExpandHeight", m_childForceExpandHeight);
    }

private:
    std::vector<RectTransform*> LaidOutChildren() const;
};

class HorizontalLayoutGroup : public LayoutGroup {
    VW_COMPONENT(HorizontalLayoutGroup)
public:
    bool Vertical() const override { return false; }
    template <class V> void Reflect(V& v) { LayoutGroup::Reflect(v); }
};

class VerticalLayoutGroup : public LayoutGroup {
    VW_COMPONENT(VerticalLayoutGroup)
public:
    bool Vertical() const override { return true; }
    template <class V> void Reflect(V& v) { LayoutGroup::Reflect(v); }
};

enum class FitMode : int32_t { Unconstrained = 0, PreferredSize = 1 };

class ContentSizeFitter : public Behaviour {
    VW_COMPONENT(ContentSizeFitter)
public:
    FitMode m_horizontalFit = FitMode::Unconstrained;
    FitMode m_verticalFit = FitMode::Unconstrained;
    void Fit();
    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_horizontalFit", m_horizontalFit);
        v("m_verticalFit", m_verticalFit);
    }
};

// Preferred size of a UI object along x (0) or y (1), as described above.
float PreferredSize(const RectTransform& rt, int axis);

} // namespace Engine

VW_ENUM_NAMES(Engine::FitMode, {Engine::FitMode::Unconstrained, "Unconstrained"}, {Engine::FitMode::PreferredSize, "PreferredSize"});
