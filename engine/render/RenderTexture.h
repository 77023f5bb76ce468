#pragma once
// RenderTexture: an image that cameras draw into and that Graphics::Blit
// copies into. It keeps a CPU copy of its pixels, which is what
// Texture2D::ReadPixels reads while it is the active render target: with a
// GL context a camera's drawing is read back into it after each render;
// headless, blits alone fill it. Assets held by std::shared_ptr.
#include "engine/render/Texture2D.h"

namespace Engine {

class RenderTexture : public Texture {
public:
    // depthBits: 0, 16, 24 or 32 (depth is kept only on the GPU).
    RenderTexture(int width, int height, int depthBits = 24);

    int DepthBits() const { return m_depthBits; }
    std::vector<Color32>& Pixels() { return m_pixels; }
    const std::vector<Color32>& Pixels() const { return m_pixels; }
    void MarkChanged() { ++m_version; }

    // The target that Texture2D::ReadPixels reads: null is the screen.
    // Per Runtime.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* rt);

    // A texture from this Runtime's pool of unused ones (made when none of
    // that size is free); hand it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 24);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);

private:
    std::vector<Color32> m_pixels;
    int m_depthBits;
};

namespace Graphics {
// Copies src into dst, scaled to dst's size (nearest texel). Works whether
// or not src is readable: this is how an unreadable texture is copied.
void Blit(const Texture2D& src, RenderTexture& dst);
} // namespace Graphics

} // namespace Engine
