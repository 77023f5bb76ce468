#pragma once
// RectTransform: the transform of UI objects, a rectangle placed inside its
// parent's rectangle by anchors (fractions of the parent), a pivot
// (fraction of its own size), an anchored position (pivot offset from the
// anchor reference point) and a size delta (size beyond the anchor box).
// The local scale (a negative one mirrors) and the local rotation turn it
// about its pivot, for drawing and for pointers alike; layout itself (sizes,
// anchors) ignores them, and the local position of the plain transform
// takes no part at all. Rotations about x or y show as the flat projection
// of the turned rectangle.
//
// Rectangles are in the canvas's units; ScreenRect() is in screen pixels
// with the origin at the bottom-left (for a turned rectangle, the box around
// it). A RectTransform under no canvas measures itself against a 0 x 0
// parent at the origin.
#include "engine/core/Transform.h"

#include <glm/mat2x2.hpp>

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
    // Its rectangle on the screen (the box around it when turned).
    Rect ScreenRect() const;
    // Maps a point of its own space (relative to its pivot) to the screen, and back.
    Vector2 LocalToScreen(Vector2 local) const;
    Vector2 ScreenToLocal(Vector2 screen) const;
    // The screen position lies on the rectangle as turned, mirrored and
    // scaled (false when it is squashed to nothing).
    bool ContainsScreenPoint(Vector2 screen) const;

    // Its own space to the screen: screen = linear * local + offset.
    struct ScreenMap {
        glm::mat2 linear{1.0f};
        Vector2 offset{0, 0};
        Vector2 operator()(Vector2 local) const { return linear * local + offset; }
    };
    ScreenMap ToScreenMap() const { return ToScreen(); }
    // Its rectangle (GetRect) and its map to the screen, found together.
    struct Placement {
        Rect rect;
        ScreenMap map;
    };
    Placement Place() const;
    // The same, given its parent's placement (null when its parent is no
    // RectTransform): for walks down a tree that place each level once.
    Placement PlaceUnder(const Placement* parent) const;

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
    ScreenMap ToScreen() const;
    // Its scale and rotation as seen on the screen plane.
    glm::mat2 OwnLinear() const;
    Rect ParentRect() const;  // the parent's GetRect() (its space), or its canvas
};

} // namespace Engine
