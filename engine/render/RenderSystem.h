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
// Cubes hidden on all six sides by opaque cubes of the same size,
// orientation and lattice are skipped, and the faces of a cube that touch
// such a neighbour are not drawn (RenderSettings::cullEnclosedCubes).
//
// What has not changed is not worked out again: each renderer's world
// matrix, bounds and hidden state are kept until its transform, mesh or
// materials change, and each camera keeps its batches until something in
// the scene or the camera itself changes. Once warm, a frame allocates
// nothing.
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

namespace detail { class SceneCache; }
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
    // GPU objects the GL backend holds (zeros without GL).
    detail::GpuCounts GpuObjects() const;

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

    // ---- engine internals: render textures ----
    // Fills a render texture's CPU copy from what its camera drew on the GPU.
    void ReadBack(RenderTexture& rt);

private:
    struct CameraCache;
    struct Scratch;
    detail::RenderBackend& Backend();
    void DrawAllCameras();
    // Brings the per-renderer cache up to date (once per frame and per BuildPacket).
    void Refresh();
    // The camera's packet, rebuilt only where something changed.
    detail::CameraPacket& Build(const Camera& camera);
    void Rebatch(CameraCache& cc, const Camera& camera, bool shadows);
    void AddParticles(CameraCache& cc, const Camera& camera);

    RenderSettings m_settings;
    RenderStats m_stats;
    std::unique_ptr<detail::RenderBackend> m_backend;
    uint64_t m_backendContext = 0;  // the context generation the GL backend was made in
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
    std::unique_ptr<detail::SceneCache> m_scene;
    std::unordered_map<const Camera*, std::unique_ptr<CameraCache>> m_cameraCache;
    std::unique_ptr<Scratch> m_scratch;
    uint64_t m_builds = 0;
};

} // namespace Engine
