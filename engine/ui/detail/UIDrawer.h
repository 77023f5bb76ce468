#pragma once
// UIDrawer: turns canvases into the renderer's screen overlay: textured
// quads in pixels (each graphic's rectangle turned, mirrored and scaled as
// its transforms say), one draw per run of graphics that share a texture
// and a clip rectangle. Used by UISystem only.
//
// Glyphs are baked at the canvas's scale, whatever scale the text's own
// objects add (a popup scaling in bakes nothing new); the quads carry the
// rest. Atlas pages that gained glyphs are uploaded once, at the end of the
// build; a page filling up mid-build opens another instead of overwriting
// what earlier texts point at.
#include "engine/render/Overlay.h"
#include "engine/ui/RectTransform.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class Canvas;
class Font;
class GameObject;
class Graphic;
class Image;
class Text;

namespace detail {

class UIDrawer {
public:
    void Build(const std::vector<Canvas*>& canvases, Font* font, std::vector<OverlayDraw>& out);
    // Atlas pages a font may use before it starts over between two builds.
    static constexpr int kMaxAtlasPages = 4;

private:
    void Walk(GameObject* go, const RectTransform::Placement* parent, Font* font);
    void DrawGraphic(Graphic& g, const RectTransform::Placement& placed, Font* font);
    void DrawText(Text& text, const RectTransform::ScreenMap& map, Font& font, const Color& c);
    // A quad of the graphic's own space (lo, hi) mapped onto the screen.
    void Quad(const std::shared_ptr<Texture2D>& tex, const RectTransform::ScreenMap& map, Vector2 lo, Vector2 hi,
              Vector4 uv, const Color& c);
    // The texture of an atlas page: white, coverage in alpha (filled at upload).
    const std::shared_ptr<Texture2D>& PageTexture(Font& f, int page);
    void Upload(Font& f);
    void Sliced(const Image& img, const RectTransform::ScreenMap& map, const Rect& r, const Color& c);

    std::vector<OverlayDraw>* m_out = nullptr;
    RectInt m_clip;
    struct Page {
        std::shared_ptr<Texture2D> texture;
        uint64_t version = 0;  // of the pixels uploaded
    };
    struct Atlas {
        std::vector<Page> pages;
    };
    std::map<const Font*, Atlas> m_atlases;
};

} // namespace detail
} // namespace Engine
