#pragma once
// RectTransform: the transform of UI objects, a rectangle placed inside its
// parent's rectangle by anchors (fractions of the parent), a pivot
// (fraction of its own size), an anchored position (pivot offset from the
// anchor reference point) and a size delta (size beyond the anchor box).
// The local scale scales it about its pivot; rotation and the local
// position of the plain transform take no part in UI layout.
//
// Rectangles are in the canvas's units; ScreenRect() is in screen pixels
// with the origin at the bottom-left. A RectTransform under no canvas
// measures itself against a 0 x 0 parent at the origin.
#include "engine/core/Transform.h"

namespace Engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    // Edges included on the low side, excluded on the high side.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
    VW_COMPONENT(RectTransform)
public:
    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_anchoredPosition{0, 0};
    Vector2 m_sizeDelta{100, 100};
    Vector2 m_pivot{0.5f, 0.5f};

    // Its rectangle relative to its own pivot, in its own units (before its scale).
    Rect GetRect() const;
    // Its rectangle on the screen.
    Rect ScreenRect() const;
    // Maps a point of its own space (relative to its pivot) to the screen, and back.
    Vector2 LocalToScreen(Vector2 local) const;
    Vector2 ScreenToLocal(Vector2 screen) const;

    // Fills the parent: anchors 0..1, no size delta, centred.
    void Stretch();
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    template <class V> void Reflect(V& v) {
        v("m_anchorMin", m_anchorMin);
        v("m_anchorMax", m_anchorMax);
        v("m_anchoredPosition", m_anchoredPosition);
        v("m_sizeDelta", m_sizeDelta);
        v("m_pivot", m_pivot);
    }

private:
    // Screen = local * scale + offset (no rotation in UI layout).
    struct Map {
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
    };
    Map ToScreen() const;
    Rect ParentRect() const;  // the parent's GetRect() (its space), or its canvas
};

} // namespace Engine
