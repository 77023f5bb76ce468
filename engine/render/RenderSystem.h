#pragma once
// RenderSystem: the renderer of the current Runtime. It keeps the enabled
// renderers, cameras, lights and particle systems, builds each camera's
// draw list (culling, instanced batches, draw order) and hands it to the
// backend: GL once a window with a GL context is open, otherwise a null
// backend that draws nothing but counts what it would draw.
//
// Draw order per camera: opaque batches by render queue, then material,
// then mesh; then transparent things back to front. Renderers that share a
// sub-mesh geometry and a material are one instanced draw call; a mesh whose
// texture coordinates are all one value shares the geometry of its
// siblings and gives that value per instance (one voxel = one texel).
// Cubes hidden on all six sides by opaque cubes of the same size and
// orientation are skipped (RenderSettings::cullEnclosedCubes).
//
// Render() runs in the render pass of the frame (not headless). Capture()
// may be called at any time from the main thread.
#include "engine/core/Runtime.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/RenderBackend.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Renderer;
class Camera;
class Light;
class ParticleSystem;
class RenderTexture;

struct RenderStats {
    int drawCalls = 0;        // camera passes
    int shadowDrawCalls = 0;  // shadow-map passes
    int instances = 0;        // objects drawn
    int enclosedSkipped = 0;  // cubes not drawn because nothing of them shows
    int frustumCulled = 0;
};

class RenderSystem : public Subsystem {
public:
    RenderSystem();
    ~RenderSystem() override;
    // The render system of the current Runtime.
    static RenderSystem& Get();

    RenderSettings& Settings() { return m_settings; }
    // What the last render (frame or capture) drew.
    const RenderStats& LastStats() const { return m_stats; }
    bool HasGL() const;

    // Draws every camera to the screen now (the frame's render pass calls this).
    void RenderFrame();
    // Draws every camera into an offscreen image of that size and returns it
    // top row first, RGBA8. Needs a GL context (an open window, offscreen or
    // not); false with a reason otherwise.
    bool Capture(int width, int height, std::vector<uint8_t>& rgbaTopDown, std::string& error);
    // Capture() written as a PNG file.
    bool SaveScreenshot(const std::string& file, int width, int height, std::string& error);

    // Size of what cameras without a target draw into: the capture while
    // one runs, else the screen.
    int OutputWidth() const;
    int OutputHeight() const;
    // The screen's pixels bottom-up (GL only).
    bool ReadScreen(std::vector<Color32>& out, int& width, int& height);

    // Screen overlays (see Overlay.h); the id removes it again.
    int AddOverlay(OverlayBuilder builder, int order = 0);
    void RemoveOverlay(int id);

    // Builds the draw list of one camera without drawing (tests, benchmarks).
    detail::CameraPacket BuildPacket(const Camera& camera);

    // ---- engine internals ----
    void Render() override;
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    const std::vector<Camera*>& Cameras() const { return m_cameras; }
    const std::vector<Light*>& Lights() const { return m_lights; }

    struct Globals;
    Globals& ShaderGlobals() { return *m_globals; }
    RenderTexture*& ActiveTarget() { return m_active; }
    std::vector<std::pair<std::shared_ptr<RenderTexture>, bool>>& TemporaryPool() { return m_tempPool; }
    // Uses this backend from now on (tests).
    void SetBackend(std::unique_ptr<detail::RenderBackend> b) { m_backend = std::move(b); }

private:
    detail::RenderBackend& Backend();
    void DrawAllCameras();

    RenderSettings m_settings;
    RenderStats m_stats;
    std::unique_ptr<detail::RenderBackend> m_backend;
    bool m_triedGL = false;
    int m_captureW = 0, m_captureH = 0;
    std::vector<Renderer*> m_renderers;
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    std::vector<ParticleSystem*> m_particles;
    std::unique_ptr<Globals> m_globals;
    RenderTexture* m_active = nullptr;
    std::vector<std::pair<std::shared_ptr<RenderTexture>, bool>> m_tempPool;  // texture, in use
    struct OverlayEntry { int id, order; OverlayBuilder build; };
    std::vector<OverlayEntry> m_overlays;
    int m_nextOverlay = 1;
};

} // namespace Engine
