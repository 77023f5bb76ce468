#pragma once
// RenderTexture: an image that cameras draw into and that Graphics::Blit
// copies into. It keeps a CPU copy of its pixels, which is what
// Texture2D::ReadPixels reads while it is the active render target: with a
// GL context a camera's drawing is read back from the GPU the first time the
// pixels are asked for after it drew (a frame nobody reads costs no
// read-back); headless, blits alone fill it. Its GPU image is freed with it.
// Assets held by std::shared_ptr.
#include "engine/render/Texture2D.h"

namespace Engine {

class RenderTexture : public Texture {
public:
    // depthBits: 0, 16, 24 or 32 (depth is kept only on the GPU).
    RenderTexture(int width, int height, int depthBits = 24);

    int DepthBits() const { return m_depthBits; }
    std::vector<Color32>& Pixels();
    const std::vector<Color32>& Pixels() const;
    void MarkChanged() { ++m_version; }
    // A camera drew into it; onGPU: the picture is on the GPU until read.
    void MarkDrawn(bool onGPU) { ++m_version; m_gpuNewer = onGPU; }
    // The CPU copy as it is, without reading the GPU (what a backend reads into).
    std::vector<Color32>& CpuPixels() { return m_pixels; }

    // The target that Texture2D::ReadPixels reads: null is the screen.
    // Per Runtime.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* rt);

    // A texture from this Runtime's pool of unused ones (made when none of
    // that size is free); hand it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 24);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);

private:
    void Fetch() const;
    mutable std::vector<Color32> m_pixels;
    int m_depthBits;
    mutable bool m_gpuNewer = false;
};

namespace Graphics {
// Copies src into dst, scaled to dst's size (nearest texel). Works whether
// or not src is readable: this is how an unreadable texture is copied.
void Blit(const Texture2D& src, RenderTexture& dst);
} // namespace Graphics

} // namespace Engine
