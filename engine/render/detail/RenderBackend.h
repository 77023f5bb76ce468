#pragma once
// The seam between the render front end and the device: GL when a GL
// context exists, null headless (counts what it would draw).
#include "engine/render/Overlay.h"
#include "engine/render/detail/FramePacket.h"

#include <string>

namespace Engine {
namespace detail {

struct BackendStats {
    int drawCalls = 0;        // camera passes
    int shadowDrawCalls = 0;  // shadow-map passes
    int instances = 0;
};

// GPU objects a backend holds.
struct GpuCounts {
    int meshes = 0, textures = 0, targets = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool IsGL() const = 0;
    virtual void BeginFrame(int screenWidth, int screenHeight) {}
    virtual void DrawCamera(const CameraPacket& p, const ShaderGlobalsView& globals, BackendStats& stats) = 0;
    virtual void EndFrame() {}
    // Draws screen overlays over the whole output.
    virtual void DrawOverlay(const std::vector<OverlayDraw>& draws, int width, int height, BackendStats& stats) {
        for (const OverlayDraw& d : draws) stats.drawCalls += d.vertices.size() >= 4 ? 1 : 0;
    }
    // Fills the whole output (a frame with no camera shows this).
    virtual void ClearOutput(const Color& c) {}
    // Reads the colour of the current output (the screen or the capture
    // target) bottom-up as RGBA8; false when there is nothing to read.
    virtual bool ReadOutput(std::vector<uint8_t>& rgba, int& width, int& height) { return false; }
    // Redirects everything drawn for the screen into an offscreen image of
    // that size (0 x 0: back to the screen).
    virtual bool SetCaptureTarget(int width, int height, std::string& error) {
        error = "no GL context";
        return false;
    }
    // Reads what a camera last drew into this render texture into its CPU copy.
    virtual void ReadTarget(RenderTexture& rt) {}
    virtual GpuCounts Resident() const { return {}; }
};

class NullBackend : public RenderBackend {
public:
    bool IsGL() const override { return false; }
    void DrawCamera(const CameraPacket& p, const ShaderGlobalsView&, BackendStats& stats) override {
        for (auto& b : p.opaque)
            if (b.visible) { ++stats.drawCalls; stats.instances += static_cast<int>(b.instances.size()); }
        for (auto& b : p.transparentBatches) { ++stats.drawCalls; stats.instances += static_cast<int>(b.instances.size()); }
        stats.drawCalls += static_cast<int>(p.particleBatches.size());
        if (p.shadowMode)
            for (auto& b : p.opaque) stats.shadowDrawCalls += b.castShadows ? 1 : 0;
    }
};

// Null when no GL context can be used; error says why.
std::unique_ptr<RenderBackend> CreateGLBackend(std::string& error);

} // namespace detail
} // namespace Engine
