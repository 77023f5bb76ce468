#pragma once
// Graphic: a UI element that draws and that pointers can hit. Its
// rectangle is its RectTransform's; a graphic is hit where its rectangle,
// as turned, mirrored and scaled on the screen, contains the pointer, if it is a raycast target, active and
// enabled, and no canvas group above it stops raycasts (alpha plays no part:
// an invisible graphic still catches pointers).
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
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

enum class ImageType : int32_t { Simple = 0, Sliced = 1 };

// A sprite (tinted by the colour), or a plain coloured rectangle.
// Sliced: a nine-patch. The sprite's border (m_border: left, bottom, right,
// top in sprite pixels) keeps its size, m_borderScale canvas units per
// sprite pixel, while the middle stretches; so one small rounded sprite
// makes panels of any size with the same corners. Borders that do not fit
// the rectangle shrink together until they do.
class Image : public Graphic {
    VW_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> m_sprite;  // none: a plain rectangle
    bool m_preserveAspect = false;
    ImageType m_type = ImageType::Simple;
    Vector4 m_border{0, 0, 0, 0};
    float m_borderScale = 1.0f;

    template <class V> void Reflect(V& v) {
        Graphic::Reflect(v);
        v("m_sprite", m_sprite);
        v("m_preserveAspect", m_preserveAspect);
        v("m_type", m_type);
        v("m_border", m_border);
        v("m_borderScale", m_borderScale);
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

VW_ENUM_NAMES(Engine::ImageType, {Engine::ImageType::Simple, "Simple"}, {Engine::ImageType::Sliced, "Sliced"});
