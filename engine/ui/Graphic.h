#pragma once
// Graphic: a UI element that draws and that pointers can hit. Its
// rectangle is its RectTransform's; a graphic is hit where its rectangle,
// as turned, mirrored and scaled on the screen, contains the pointer, if it is a raycast target, active and
// enabled, and no canvas group above it stops raycasts (alpha plays no part:
// an invisible graphic still catches pointers).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>

namespace Engine {

class RectTransform;
class Canvas;

class Graphic : public Behaviour {
public:
    Color m_color = Color::White();
    bool m_raycastTarget = true;

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;  // the nearest canvas above (or on) it
    virtual bool Raycast(Vector2 screenPos) const;
    // Its colour with the alpha of the canvas groups above it.
    Color EffectiveColor() const;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_color", m_color);
        v("m_raycastTarget", m_raycastTarget);
    }
};

// A sprite (tinted by the colour), or a plain coloured rectangle.
class Image : public Graphic {
    VW_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> m_sprite;  // none: a plain rectangle
    bool m_preserveAspect = false;

    template <class V> void Reflect(V& v) {
        Graphic::Reflect(v);
        v("m_sprite", m_sprite);
        v("m_preserveAspect", m_preserveAspect);
    }
};

// A whole texture (or the part m_uvRect gives: x, y, width, height in 0..1).
class RawImage : public Graphic {
    VW_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture2D> m_texture;
    Vector4 m_uvRect{0, 0, 1, 1};

    template <class V> void Reflect(V& v) {
        Graphic::Reflect(v);
        v("m_texture", m_texture);
        v("m_uvRect", m_uvRect);
    }
};

} // namespace Engine
