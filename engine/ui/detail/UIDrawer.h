#pragma once
// UIDrawer: turns canvases into the renderer's screen overlay: textured
// quads in pixels, one draw per run of graphics that share a texture and a
// clip rectangle. Used by UISystem only.
#include "engine/render/Overlay.h"
#include "engine/ui/RectTransform.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class Canvas;
class Font;
class Graphic;
class Image;

namespace detail {

class UIDrawer {
public:
    void Build(const std::vector<Canvas*>& canvases, Font* font, std::vector<OverlayDraw>& out);

private:
    void DrawGraphic(Graphic& g, Font* font);
    void Sliced(const Image& img, const Rect& r, Vector2 unit, const Color& c);
    void Quad(const std::shared_ptr<Texture2D>& tex, Vector2 lo, Vector2 hi, Vector4 uv, const Color& c);
    // The font's glyph atlas as a texture: white, coverage in alpha.
    std::shared_ptr<Texture2D> AtlasOf(Font& f);

    std::vector<OverlayDraw>* m_out = nullptr;
    RectInt m_clip;
    struct Atlas {
        std::shared_ptr<Texture2D> texture;
        uint64_t version = 0;
    };
    std::map<const Font*, Atlas> m_atlases;
};

} // namespace detail
} // namespace Engine
