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

std::shared_ptr<Texture2D> UIDrawer::AtlasOf(Font& f) {
    Atlas& a = m_atlases[&f];
    if (a.texture && a.version == f.AtlasVersion()) return a.texture;
    const int n = Font::kAtlasSize;
    if (!a.texture) {
        a.texture = std::make_shared<Texture2D>(n, n);
        a.texture->SetFilterMode(FilterMode::Bilinear);
        a.texture->SetWrapMode(TextureWrapMode::Clamp);
    }
    // The atlas keeps rows from the top, textures from the bottom.
    std::vector<Color32> px(static_cast<size_t>(n) * n);
    const auto& cov = f.AtlasPixels();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            px[static_cast<size_t>(n - 1 - y) * n + x] = Color32{255, 255, 255, cov[static_cast<size_t>(y) * n + x]};
    a.texture->SetPixels32(std::move(px));
    a.texture->Apply();
    a.version = f.AtlasVersion();
    return a.texture;
}

void UIDrawer::Quad(const std::shared_ptr<Texture2D>& tex, Vector2 lo, Vector2 hi, Vector4 uv, const Color& c) {
    auto& out = *m_out;
    bool sameClip = !out.empty() && out.back().clip.x == m_clip.x && out.back().clip.y == m_clip.y &&
                    out.back().clip.width == m_clip.width && out.back().clip.height == m_clip.height;
    if (out.empty() || out.back().texture != tex || !sameClip) {
        OverlayDraw d;
        d.texture = tex;
        d.clip = m_clip;
        out.push_back(std::move(d));
    }
    auto& v = out.back().vertices;
    v.push_back({{lo.x, lo.y}, {uv.x, uv.y}, c});
    v.push_back({{hi.x, lo.y}, {uv.z, uv.y}, c});
    v.push_back({{hi.x, hi.y}, {uv.z, uv.w}, c});
    v.push_back({{lo.x, hi.y}, {uv.x, uv.w}, c});
}

// Nine quads: corners at the border's size, edges stretched one way, the
// middle both ways.
void UIDrawer::Sliced(const Image& img, const Rect& r, Vector2 unit, const Color& c) {
    const Sprite& sp = *img.m_sprite;
    Rect sr = sp.GetRect();
    Vector4 uv = sp.UV();
    Vector4 b = glm::max(img.m_border, Vector4(0));
    // Screen size of each border, then shrunk together where they overlap.
    float k = img.m_borderScale;
    float l = b.x * k * unit.x, bo = b.y * k * unit.y, ri = b.z * k * unit.x, t = b.w * k * unit.y;
    if (l + ri > r.width && l + ri > 0) { float f = r.width / (l + ri); l *= f; ri *= f; }
    if (bo + t > r.height && bo + t > 0) { float f = r.height / (bo + t); bo *= f; t *= f; }
    float du = (uv.z - uv.x) / std::max(sr.width, 1.0f), dv = (uv.w - uv.y) / std::max(sr.height, 1.0f);
    const float xs[4] = {r.x, r.x + l, r.x + r.width - ri, r.x + r.width};
    const float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
    const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    const float vs[4] = {uv.y, uv.y + b.y * dv, uv.w - b.w * dv, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Quad(sp.GetTexture(), {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, c);
        }
}

void UIDrawer::DrawGraphic(Graphic& g, Font* font) {
    RectTransform* rt = g.GetRectTransform();
    if (!rt) return;
    Color c = g.EffectiveColor();
    if (c.a <= 0) return;
    m_clip = {};
    if (auto clip = RectMask2D::ClipOf(g.GetGameObject())) {
        if (clip->width <= 0 || clip->height <= 0) return;  // masked away entirely
        int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
        m_clip = {x0, y0, static_cast<int>(std::ceil(clip->x + clip->width)) - x0,
                  static_cast<int>(std::ceil(clip->y + clip->height)) - y0};
    }
    Rect r = rt->ScreenRect();
    if (auto* text = dynamic_cast<Text*>(&g)) {
        if (!font || text->m_text.empty()) return;
        Text::Layout layout = text->LayoutText();
        Vector2 unit = rt->LocalToScreen({1, 1}) - rt->LocalToScreen({0, 0});
        int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text->m_fontSize) * std::fabs(unit.y))));
        for (auto& pg : layout.glyphs) font->GetGlyph(pg.codepoint, px);  // bake first: baking may restart the atlas
        auto atlas = AtlasOf(*font);
        const float A = static_cast<float>(Font::kAtlasSize);
        float k = std::fabs(unit.x) / std::max(std::fabs(unit.y), 1e-6f);  // a text squashed sideways stays squashed
        for (auto& pg : layout.glyphs) {
            const Font::Glyph& gl = font->GetGlyph(pg.codepoint, px);
            if (gl.width == 0 || gl.height == 0) continue;
            Vector2 pen = rt->LocalToScreen(pg.pen);
            Vector2 lo(pen.x + gl.left * k, pen.y + gl.top - static_cast<float>(gl.height));
            Vector2 hi(lo.x + static_cast<float>(gl.width) * k, pen.y + gl.top);
            // Texture rows run from the bottom: atlas row y is texture row A - 1 - y.
            Quad(atlas, lo, hi, {gl.x / A, 1 - (gl.y + gl.height) / A, (gl.x + gl.width) / A, 1 - gl.y / A}, c);
        }
        return;
    }
    if (auto* raw = dynamic_cast<RawImage*>(&g)) {
        if (!raw->m_texture) return;
        Vector4 u = raw->m_uvRect;
        Quad(raw->m_texture, r.Min(), r.Max(), {u.x, u.y, u.x + u.z, u.y + u.w}, c);
        return;
    }
    if (auto* img = dynamic_cast<Image*>(&g)) {
        if (img->m_sprite && img->m_sprite->GetTexture()) {
            Rect sr = img->m_sprite->GetRect();
            if (img->m_preserveAspect && sr.width > 0 && sr.height > 0) {
                float k = std::min(r.width / sr.width, r.height / sr.height);
                Vector2 size(sr.width * k, sr.height * k);
                Vector2 lo = r.Min() + (r.Size() - size) * 0.5f;
                r = {lo.x, lo.y, size.x, size.y};
            }
            if (img->m_type == ImageType::Sliced) {
                Vector2 unit = rt->LocalToScreen({1, 1}) - rt->LocalToScreen({0, 0});
                Sliced(*img, r, {std::fabs(unit.x), std::fabs(unit.y)}, c);
            } else {
                Quad(img->m_sprite->GetTexture(), r.Min(), r.Max(), img->m_sprite->UV(), c);
            }
        } else {
            Quad(nullptr, r.Min(), r.Max(), {0, 0, 1, 1}, c);
        }
    }
}

void UIDrawer::Build(const std::vector<Canvas*>& canvases, Font* font, std::vector<OverlayDraw>& out) {
    m_out = &out;
    for (Canvas* c : canvases) {
        if (c->m_renderMode == RenderMode::WorldSpace) continue;  // not part of the screen overlay
        for (Graphic* g : UISystem::GraphicsOf(c))
            if (g->IsActiveAndEnabled()) DrawGraphic(*g, font);
    }
    m_out = nullptr;
}

} // namespace Engine::detail
