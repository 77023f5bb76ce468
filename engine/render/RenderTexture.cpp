/*
 * Keeps a render target's CPU pixels in step with the GPU on demand, recycles temporary targets
 * and copies textures into targets. MarkDrawn flags the GPU picture as newer; both Pixels
 * overloads pass through Fetch, which clears the flag and reads back. The active target and the
 * temporary pool are held by the RenderSystem, so they are reached through RenderSystem::Get().
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace Engine {

RenderTexture::RenderTexture(int width, int height, int depthBits) : m_depthBits(depthBits) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, Color32{});
    m_filter = FilterMode::Bilinear;
    m_wrap = TextureWrapMode::Clamp;
}

void RenderTexture::Fetch() const {
    if (!m_gpuNewer) return;
    // Cleared before the read-back, so a call to Pixels() during it would return at the check
    // above instead of recursing.
    m_gpuNewer = false;
    if (Runtime::CurrentOrNull()) RenderSystem::Get().ReadBack(const_cast<RenderTexture&>(*this));
}

std::vector<Color32>& RenderTexture::Pixels() {
    Fetch();
    return m_pixels;
}

const std::vector<Color32>& RenderTexture::Pixels() const {
    Fetch();
    return m_pixels;
}

RenderTexture* RenderTexture::Active() { return RenderSystem::Get().ActiveTarget(); }
void RenderTexture::SetActive(RenderTexture* rt) { RenderSystem::Get().ActiveTarget() = rt; }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    auto& pool = RenderSystem::Get().TemporaryPool();
    // Sizes are clamped as in the constructor, so a request for 0 x 16 finds a pooled 1 x 16. A
    // reused texture keeps its earlier pixels, as nothing here clears them.
    for (auto& [rt, inUse] : pool)
        if (!inUse && rt->Width() == std::max(width, 1) && rt->Height() == std::max(height, 1) &&
            rt->DepthBits() == depthBits) {
            inUse = true;
            return rt;
        }
    auto rt = std::make_shared<RenderTexture>(width, height, depthBits);
    rt->SetName("TempBuffer " + std::to_string(pool.size()));
    pool.emplace_back(rt, true);
    return rt;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    auto& pool = RenderSystem::Get().TemporaryPool();
    // The pool keeps its reference, so the texture stays alive for the next GetTemporary.
    for (auto& [t, inUse] : pool)
        if (t == rt) inUse = false;
    if (RenderTexture::Active() == rt.get()) RenderTexture::SetActive(nullptr);
}

namespace Graphics {
void Blit(const Texture2D& src, RenderTexture& dst) {
    const auto& from = src.RawPixels();
    // Pixels() settles a pending read-back first; otherwise a later Fetch would overwrite the blit
    // with the older GPU picture.
    auto& to = dst.Pixels();
    int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
    for (int y = 0; y < dh; ++y) {
        // Samples at the texel centre: from 4 rows to 2, y = 0 and 1 take rows 1 and 3. The min
        // guards against rounding up to sh.
        int sy = std::min(sh - 1, static_cast<int>((y + 0.5f) * sh / dh));
        for (int x = 0; x < dw; ++x) {
            int sx = std::min(sw - 1, static_cast<int>((x + 0.5f) * sw / dw));
            to[static_cast<size_t>(y) * dw + x] = from[static_cast<size_t>(sy) * sw + sx];
        }
    }
    dst.MarkChanged();
}
} // namespace Graphics

} // namespace Engine
