/*
 * Walks the canvases depth first and appends textured quads to the caller's list. Build lends that
 * list through m_out for the length of the call, and DrawGraphic sets m_clip before emitting, so
 * Quad reads its output and clip from members and not from arguments. Text asks the font for
 * glyphs during the walk, which can bake new ones; the draws hold page textures whose pixels
 * Upload fills in once the walk is over. m_atlases keeps those textures from one build to the
 * next.
 */
#include "engine/ui/detail/UIDrawer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace Engine::detail {

// Grows the page list on demand and makes the texture at its first use. The reference points into
// a vector that a higher page number may reallocate, so use or copy it before asking for another
// page; Quad copies it into the draw.
const std::shared_ptr<Texture2D>& UIDrawer::PageTexture(Font& f, int page) {
    Atlas& a = m_atlases[&f];
    if (a.pages.size() <= static_cast<size_t>(page)) a.pages.resize(static_cast<size_t>(page) + 1);
    Page& p = a.pages[static_cast<size_t>(page)];
    if (!p.texture) {
        const int n = Font::kAtlasSize;
        p.texture = std::make_shared<Texture2D>(n, n);
        p.texture->SetFilterMode(FilterMode::Bilinear);
        p.texture->SetWrapMode(TextureWrapMode::Clamp);
    }
    return p.texture;
}

void UIDrawer::Upload(Font& f) {
    Atlas& a = m_atlases[&f];
    const int n = Font::kAtlasSize;
    // Looks only at pages that the font still has and that some quad has used. An equal version
    // means the texture already holds these pixels.
    for (size_t i = 0; i < a.pages.size() && i < static_cast<size_t>(f.PageCount()); ++i) {
        Page& p = a.pages[i];
        if (!p.texture || p.version == f.PageVersion(static_cast<int>(i))) continue;
        // The atlas keeps rows from the top, textures from the bottom.
        std::vector<Color32> px(static_cast<size_t>(n) * n);
        const auto& cov = f.PagePixels(static_cast<int>(i));
        for (int y = 0; y < n; ++y) {
            const uint8_t* row = &cov[static_cast<size_t>(y) * n];
            Color32* dst = &px[static_cast<size_t>(n - 1 - y) * n];
            for (int x = 0; x < n; ++x) dst[x] = Color32{255, 255, 255, row[x]};
        }
        p.texture->SetPixels32(std::move(px));
        p.texture->Apply();
        p.version = f.PageVersion(static_cast<int>(i));
    }
}

void UIDrawer::Quad(const std::shared_ptr<Texture2D>& tex, const RectTransform::ScreenMap& map, Vector2 lo, Vector2 hi,
                    Vector4 uv, const Color& c) {
    auto& out = *m_out;
    // Only the last draw can be extended: joining an earlier one would paint this quad beneath
    // whatever came between. Textures A, B, A therefore give three draws.
    bool sameClip = !out.empty() && out.back().clip.x == m_clip.x && out.back().clip.y == m_clip.y &&
                    out.back().clip.width == m_clip.width && out.back().clip.height == m_clip.height;
    if (out.empty() || out.back().texture != tex || !sameClip) {
        OverlayDraw d;
        d.texture = tex;
        d.clip = m_clip;
        d.vertices.reserve(64);
        out.push_back(std::move(d));
    }
    auto& v = out.back().vertices;
    v.push_back({map(lo), {uv.x, uv.y}, c});
    v.push_back({map({hi.x, lo.y}), {uv.z, uv.y}, c});
    v.push_back({map(hi), {uv.z, uv.w}, c});
    v.push_back({map({lo.x, hi.y}), {uv.x, uv.w}, c});
}

void UIDrawer::DrawText(Text& text, const RectTransform::ScreenMap& map, Font& font, const Color& c) {
    const Text::Layout& layout = text.LayoutText();
    Canvas* canvas = text.GetCanvas();
    float canvasScale = canvas ? canvas->ScaleFactor() : 1.0f;
    // With font size 20 and canvas scale 1.5, px is 30 and unit is 20/30, so a glyph baked 15
    // pixels wide covers 10 of the text's units. The minimum of 1 keeps the division below valid
    // at tiny scales.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.m_fontSize) * canvasScale)));
    // Baked pixels to the text's own units.
    const float unit = static_cast<float>(std::max(text.m_fontSize, 1)) / static_cast<float>(px);
    const float A = static_cast<float>(Font::kAtlasSize);
    for (auto& pg : layout.glyphs) {
        const Font::Glyph& gl = font.GetGlyph(pg.codepoint, px);
        // Glyphs without pixels, such as a space, need no quad; the pen positions come from the
        // layout, so skipping one shifts nothing.
        if (gl.width == 0 || gl.height == 0) continue;
        // With top 12 and height 15 the quad runs from 3 baked pixels below the pen to 12 above
        // it.
        Vector2 lo(pg.pen.x + gl.left * unit, pg.pen.y + (gl.top - static_cast<float>(gl.height)) * unit);
        Vector2 hi(lo.x + static_cast<float>(gl.width) * unit, pg.pen.y + gl.top * unit);
        // Texture rows run from the bottom: atlas row y is texture row A - 1 - y.
        Quad(PageTexture(font, gl.page), map, lo, hi,
             {gl.x / A, 1 - (gl.y + gl.height) / A, (gl.x + gl.width) / A, 1 - gl.y / A}, c);
    }
}

// Nine quads: corners at the border's size, edges stretched one way, the
// middle both ways. Borders are in the graphic's own units (sprite pixels
// times m_borderScale), so they scale and turn with it.
void UIDrawer::Sliced(const Image& img, const RectTransform::ScreenMap& map, const Rect& r, const Color& c) {
    const Sprite& sp = *img.m_sprite;
    Rect sr = sp.GetRect();
    Vector4 uv = sp.UV();
    Vector4 b = glm::max(img.m_border, Vector4(0));
    // Size of each border, then shrunk together where they overlap.
    float k = img.m_borderScale;
    float l = b.x * k, bo = b.y * k, ri = b.z * k, t = b.w * k;
    // Left and right shrink by one factor when they don't fit: 20 and 40 in a width of 30 become
    // 10 and 20, which leaves the middle column empty. The second test keeps the divisor above
    // zero.
    if (l + ri > r.width && l + ri > 0) { float f = r.width / (l + ri); l *= f; ri *= f; }
    if (bo + t > r.height && bo + t > 0) { float f = r.height / (bo + t); bo *= f; t *= f; }
    float du = (uv.z - uv.x) / std::max(sr.width, 1.0f), dv = (uv.w - uv.y) / std::max(sr.height, 1.0f);
    const float xs[4] = {r.x, r.x + l, r.x + r.width - ri, r.x + r.width};
    const float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
    // Taken from the border in sprite pixels, before scaling and shrinking, so a shrunk border
    // shows its whole piece of the sprite squeezed and not cut off.
    const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    const float vs[4] = {uv.y, uv.y + b.y * dv, uv.w - b.w * dv, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A zero border or a squeezed-out middle leaves a column or row without size.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Quad(sp.GetTexture(), map, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, c);
        }
}

void UIDrawer::DrawGraphic(Graphic& g, const RectTransform::Placement& placed, Font* font) {
    Color c = g.EffectiveColor();
    if (c.a <= 0) return;
    // Reset for each graphic, since m_clip still holds the rectangle of the one before.
    m_clip = {};
    if (auto clip = RectMask2D::ClipOf(g.GetGameObject())) {
        if (clip->width <= 0 || clip->height <= 0) return;  // masked away entirely
        // Rounded outwards so that partly covered edge pixels stay in: x 10.4 with width 5.2 ends
        // at 15.6 and becomes x 10, width 6.
        int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
        m_clip = {x0, y0, static_cast<int>(std::ceil(clip->x + clip->width)) - x0,
                  static_cast<int>(std::ceil(clip->y + clip->height)) - y0};
    }
    const RectTransform::ScreenMap& map = placed.map;
    Rect r = placed.rect;  // its own space
    if (auto* text = dynamic_cast<Text*>(&g)) {
        if (font && !text->m_text.empty()) DrawText(*text, map, *font, c);
        return;
    }
    if (auto* raw = dynamic_cast<RawImage*>(&g)) {
        if (!raw->m_texture) return;
        Vector4 u = raw->m_uvRect;
        Quad(raw->m_texture, map, r.Min(), r.Max(), {u.x, u.y, u.x + u.z, u.y + u.w}, c);
        return;
    }
    if (auto* img = dynamic_cast<Image*>(&g)) {
        if (img->m_sprite && img->m_sprite->GetTexture()) {
            Rect sr = img->m_sprite->GetRect();
            if (img->m_preserveAspect && sr.width > 0 && sr.height > 0) {
                // The smaller ratio makes the sprite fit both ways: 20 by 20 in 100 by 50 gives k
                // = 2.5 and a 50 by 50 rectangle, centred by moving it 25 to the right.
                float k = std::min(r.width / sr.width, r.height / sr.height);
                Vector2 size(sr.width * k, sr.height * k);
                Vector2 lo = r.Min() + (r.Size() - size) * 0.5f;
                r = {lo.x, lo.y, size.x, size.y};
            }
            if (img->m_type == ImageType::Sliced) {
                Sliced(*img, map, r, c);
            } else {
                Quad(img->m_sprite->GetTexture(), map, r.Min(), r.Max(), img->m_sprite->UV(), c);
            }
        } else {
            Quad(nullptr, map, r.Min(), r.Max(), {0, 0, 1, 1}, c);
        }
    }
}

// In drawing order (UISystem::GraphicsOf), placing each level once.
void UIDrawer::Walk(GameObject* go, const RectTransform::Placement* parent, Font* font) {
    if (!go->ActiveInHierarchy()) return;
    auto* rt = dynamic_cast<RectTransform*>(go->GetTransform());
    RectTransform::Placement placed;
    if (rt) {
        placed = rt->PlaceUnder(parent);
        // An object's own graphics are emitted before those of its children, so children paint
        // over it.
        for (auto& comp : go->Components())
            if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->Enabled()) DrawGraphic(*g, placed, font);
    }
    // Below an object without a RectTransform the children are placed with no parent, as a canvas
    // root is. The pointer to placed is good only during this recursion.
    for (Transform* t : go->GetTransform()->Children()) Walk(t->GetGameObject(), rt ? &placed : nullptr, font);
}

// Adds to out without clearing it, in the order of canvases, so later ones paint on top. With a
// null font, texts are left out and images are still drawn.
void UIDrawer::Build(const std::vector<Canvas*>& canvases, Font* font, std::vector<OverlayDraw>& out) {
    m_out = &out;
    // Between builds nothing holds a glyph: the one place to start the atlas over.
    if (font) font->Trim(kMaxAtlasPages);
    for (Canvas* c : canvases) {
        if (c->m_renderMode == RenderMode::WorldSpace) continue;  // not part of the screen overlay
        Walk(c->GetGameObject(), nullptr, font);
    }
    if (font) Upload(*font);
    m_out = nullptr;
}

} // namespace Engine::detail
