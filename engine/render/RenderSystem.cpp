// The render front end: registration, per-camera culling and batching,
// lights and the shadow projection, frames and captures.
//
// Sections: registration · camera caches · batching · lights and shadows ·
// particles and the transparent order · frames and captures.
#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/SceneCache.h"
#include "engine/render/detail/ShaderGlobals.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

// Turns the enabled renderers, cameras, lights and particle systems of a Runtime into draw lists
// and hands them to a backend. DrawAllCameras is the path shared by frames and captures: it
// refreshes the scene cache once, then runs Build and the backend's DrawCamera for each camera in
// depth order, and draws the overlays last. Build keeps one CameraCache per camera and calls
// Rebatch when the scene stamp, the view or a relevant setting differs, while lights, particles
// and the shadow box are worked out on each call. Refresh has to run before Build, because Rebatch
// reads the slots of the scene cache. Backend decides on each call whether the held backend still
// fits the current window context.
RenderSystem& RenderSystem::Get() { return Runtime::Current().System<RenderSystem>(); }

// ------------------------------------------------------------------ registration

namespace {
// Swap-remove lists: each item knows its slot, so many thousands of
// renderers come and go in constant time.
template <class T>
void AddTo(std::vector<T*>& list, T* item, int32_t T::*slot) {
    // A slot of zero or more means the item is already listed, so adding it twice leaves one
    // entry.
    if (item->*slot >= 0) return;
    item->*slot = static_cast<int32_t>(list.size());
    list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item, int32_t T::*slot) {
    // The last item fills the gap: removing A from [A, B, C] gives [C, B], and C's slot becomes 0.
    // This does not keep the order of the list.
    int32_t i = item->*slot;
    if (i < 0) return;
    T* last = list.back();
    list[i] = last;
    last->*slot = i;
    list.pop_back();
    // This has to come last. When the item is itself the last one, the line that sets last's slot
    // has just written i back into it.
    item->*slot = -1;
}
} // namespace

void RenderSystem::Add(Renderer* r) {
    // AddTo has the same check, but the scene cache must not receive a renderer a second time
    // either.
    if (r->m_systemIndex >= 0) return;
    AddTo(m_renderers, r, &Renderer::m_systemIndex);
    m_scene->Add(r);
}
void RenderSystem::Remove(Renderer* r) {
    // Read the slot before RemoveFrom resets it to -1; the scene cache is told by number which
    // entry went.
    int32_t i = r->m_systemIndex;
    if (i < 0) return;
    RemoveFrom(m_renderers, r, &Renderer::m_systemIndex);
    m_scene->Remove(static_cast<size_t>(i));
}
void RenderSystem::Add(ParticleSystem* p) { AddTo(m_particles, p, &ParticleSystem::m_systemIndex); }
void RenderSystem::Remove(ParticleSystem* p) { RemoveFrom(m_particles, p, &ParticleSystem::m_systemIndex); }
// Cameras and lights keep their order of enabling (it breaks depth ties).
void RenderSystem::Add(Camera* c) {
    if (std::find(m_cameras.begin(), m_cameras.end(), c) == m_cameras.end()) m_cameras.push_back(c);
}
void RenderSystem::Remove(Camera* c) {
    std::erase(m_cameras, c);
    // The cache is keyed by address, so an entry left behind could be picked up by a later camera
    // allocated at the same place.
    m_cameraCache.erase(c);
}
void RenderSystem::Add(Light* l) {
    if (std::find(m_lights.begin(), m_lights.end(), l) == m_lights.end()) m_lights.push_back(l);
}
void RenderSystem::Remove(Light* l) { std::erase(m_lights, l); }

// ------------------------------------------------------------------ camera caches

namespace {

// Frustum planes (inward normals) of a view-projection matrix.
struct Frustum {
    // In the order left, right, bottom, top, near, far, for a clip volume of -w to w on all three
    // axes. The normals are not of unit length, so a distance has to be scaled by the normal's
    // length before it is compared.
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        // glm stores columns; after the transpose t[i] is row i. A point is inside the left plane
        // when x >= -w, that is when (row 3 + row 0) · point >= 0, and the other five follow the
        // same pattern.
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    // r is how far the box reaches along the plane's normal, so the box is rejected only when its
    // innermost corner is behind a plane. With normal (1, 0, 0) and w = 5, a box of extent 1
    // centred at x = -7 gives -7 + 5 + 1 = -1 and is out; at x = -5.5 it gives 0.5 and stays. A
    // box near a frustum corner may pass although it is outside, which costs a draw but loses
    // nothing.
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
    bool Intersects(const Vector3& c, float radius) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w + radius * glm::length(Vector3(p)) < 0) return false;
        return true;
    }
};

// The flags take the low four bits and the sub-mesh the bits above, so they do not overlap:
// sub-mesh 2 with instanceUV, cast and visible set gives 32 + 8 + 4 + 1 = 45. The material counts
// by address, not by content.
struct BatchKeyHash {
    size_t operator()(const detail::BatchKey& k) const {
        uint64_t h = k.geometry * 31 + k.uv;
        h = h * 1099511628211ull ^ reinterpret_cast<uintptr_t>(k.material);
        h = h * 1099511628211ull ^ static_cast<uint64_t>(k.subMesh * 16 + k.instanceUV * 8 + k.cast * 4 + k.receive * 2 + k.visible);
        return static_cast<size_t>(h ^ static_cast<uint64_t>(k.queue));
    }
};

// Kept apart from the packet's draw order so that AddParticles can merge these entries with new
// particle batches without a rebatch. The batch field is an index into packet.transparentBatches.
struct TransparentMesh {
    float depth;
    int32_t queue;
    int batch;
};

} // namespace

// What a camera's batches were built from, and the batches themselves.
struct RenderSystem::CameraCache {
    detail::CameraPacket packet;
    uint64_t sceneStamp = 0;  // 0: never built
    // From here to skipHidden are the inputs of the last Rebatch. Build compares them with the
    // present ones, so anything new that Rebatch depends on needs a field here and a test there.
    Matrix4x4 viewProj{0};
    RenderTexture* target = nullptr;
    int32_t cullingMask = 0;
    bool shadows = false;
    float shadowDistance = 0;
    bool skipHidden = true;
    // Worked out with the batches.
    std::unordered_map<detail::BatchKey, int, BatchKeyHash> index;  // into packet.opaque
    std::vector<TransparentMesh> transparentMeshes;
    // Holds a meaningful box only while anyReceiver is true; otherwise it may still be that of an
    // earlier build.
    Bounds receivers;
    bool anyReceiver = false;
    // Stored so that a frame which reuses its batches can still add the right numbers to the
    // stats.
    int hidden = 0, culled = 0;
};

// Buffers reused from frame to frame.
struct RenderSystem::Scratch {
    std::vector<const Light*> points;
    std::vector<const Material*> materialOrder;
    // One of batch and particles is an index and the other is -1; that is how the sort and the
    // backend's list tell a mesh from a particle batch.
    struct Trans { float depth; int32_t queue; int batch; int particles; };
    std::vector<Trans> trans;
    // Distance and a pointer into the system's own particle list, refilled for each system.
    std::vector<std::pair<float, const ParticleSystem::Particle*>> particles;
    std::vector<float> glass;
    std::vector<Camera*> cameras;
    detail::ShaderGlobalsView globals;
};

RenderSystem::RenderSystem()
    : m_globals(std::make_unique<Globals>()), m_scene(std::make_unique<detail::SceneCache>()),
      m_scratch(std::make_unique<Scratch>()) {}
// Defined here, where the types that the header only declares are complete, as the unique_ptr
// members need to destroy them.
RenderSystem::~RenderSystem() = default;

void RenderSystem::Refresh() {
    m_scene->Refresh(m_settings.cullEnclosedCubes);
}

// ------------------------------------------------------------------ batching

void RenderSystem::Rebatch(CameraCache& cc, const Camera& camera, bool shadows) {
    detail::CameraPacket& p = cc.packet;
    Scratch& sc = *m_scratch;
    // A number that no earlier build of any camera has used. A batch whose built field equals it
    // was met in this pass, and the others are dropped at the end.
    uint64_t build = ++m_builds;
    p.instanceStamp = build;
    // Empty the batches but keep them, so that their instance vectors hold on to their memory.
    for (detail::DrawBatch& b : p.opaque) b.instances.clear();
    size_t transparentUsed = 0;
    cc.transparentMeshes.clear();
    sc.materialOrder.clear();
    cc.anyReceiver = false;
    cc.hidden = cc.culled = 0;
    int order = 0;
    // Reads the matrices from the packet, so Build has to fill them in first.
    Frustum frustum(p.projection * p.view);
    bool skipHidden = m_settings.cullEnclosedCubes;
    // The batches met last, by a few bits of their key: neighbouring
    // renderers mostly share one, or alternate among a few.
    struct Recent { detail::BatchKey key; int batch = -1; };
    Recent recent[8];
    auto addOpaque = [&](const detail::BatchKey& key, const Mesh& mesh, const detail::DrawInstance& inst) {
        // Picks one of eight entries. Different keys may land on the same entry, which is why the
        // full key is compared below; a clash costs a lookup in the index and cannot put an
        // instance in the wrong batch.
        Recent& r = recent[(reinterpret_cast<uintptr_t>(key.material) >> 4 ^ key.geometry ^ key.visible) & 7];
        if (r.batch < 0 || !(r.key == key)) {
            // The present size is the position the new batch will get from emplace_back. Positions
            // are kept rather than pointers, since the vector may move as it grows.
            auto [it, fresh] = cc.index.try_emplace(key, static_cast<int>(p.opaque.size()));
            if (fresh) {
                detail::DrawBatch& b = p.opaque.emplace_back();
                b.subMesh = key.subMesh;
                b.material = key.material;
                b.instanceUV = key.instanceUV;
                b.castShadows = key.cast;
                b.receiveShadows = key.receive;
                b.visible = key.visible;
                b.key = key;
            }
            detail::DrawBatch& b = p.opaque[it->second];
            if (b.built != build) {
                // First use in this build: where it sorts.
                b.built = build;
                // A kept batch may still point to a mesh from an earlier build, so it takes the
                // mesh of the first renderer met now. Meshes with equal keys are interchangeable
                // here.
                b.mesh = &mesh;
                b.order = order++;
                // The rank is the position in order of first use: the third different material met
                // gets rank 2. The search runs once per batch and build, not once per renderer.
                auto mi = std::find(sc.materialOrder.begin(), sc.materialOrder.end(), key.material);
                b.materialRank = static_cast<int>(mi - sc.materialOrder.begin());
                if (mi == sc.materialOrder.end()) sc.materialOrder.push_back(key.material);
            }
            r.key = key;
            r.batch = it->second;
        }
        p.opaque[r.batch].instances.push_back(inst);
    };

    for (const detail::RendererSlot& s : m_scene->Slots()) {
        // Masking with 31 keeps the shift within the 32 bits of the culling mask.
        if (!s.drawable || !(camera.m_cullingMask & (1 << (s.layer & 31)))) continue;
        if (skipHidden && s.hidden) { ++cc.hidden; continue; }
        bool visible = frustum.Intersects(s.bounds);
        if (!visible) {
            ++cc.culled;
            // A renderer outside the view can still throw a shadow into it, so casters go on when
            // shadows are drawn. They count as culled all the same, and the visible flag in the
            // key keeps them out of the batches the camera sees.
            if (!shadows || !s.cast) continue;
        }
        if (s.single) {
            // One opaque sub-mesh (every voxel): its key was worked out with the slot.
            detail::BatchKey key = s.key;
            // Visibility depends on the camera, so it is the one part of the key that the shared
            // slot cannot supply.
            key.visible = visible;
            addOpaque(key, *s.mesh, {s.model, s.uv, static_cast<float>(s.covered)});
        } else {
            const Mesh& mesh = *s.mesh;
            const Mesh::RenderKey& rk = mesh.GetRenderKey();
            const auto& mats = s.renderer->SharedMaterials();
            // Sub-meshes and materials pair up by index and the shorter list decides: three
            // sub-meshes with two materials draw the first two.
            int n = std::min(mesh.SubMeshCount(), static_cast<int>(mats.size()));
            detail::DrawInstance inst{s.model, rk.constantUV.value_or(Vector2(0)), static_cast<float>(s.covered)};
            for (int sub = 0; sub < n; ++sub) {
                const Material* m = mats[sub].get();
                if (!m || mesh.GetSubMesh(sub).indexCount == 0) continue;
                if (!m->IsTransparent()) {
                    addOpaque({m->RenderQueue(), m, rk.geometryHash, rk.uvHash, sub, rk.constantUV.has_value(), s.cast,
                               s.receive, visible},
                              mesh, inst);
                    continue;
                }
                // Transparent batches cast no shadows, so one outside the view has nothing to add.
                if (!visible) continue;
                if (transparentUsed == p.transparentBatches.size()) p.transparentBatches.emplace_back();
                // Each transparent sub-mesh gets a batch of its own with a single instance,
                // because it has to be sorted by its own depth. Entries from the last build are
                // reused, so every field is set again.
                detail::DrawBatch& b = p.transparentBatches[transparentUsed];
                b.mesh = &mesh;
                b.subMesh = sub;
                b.material = m;
                b.instanceUV = rk.constantUV.has_value();
                b.castShadows = false;
                b.receiveShadows = s.receive;
                b.visible = true;
                b.instances.clear();
                b.instances.push_back(inst);
                // The depth is the distance from the camera to the centre of the bounds, the same
                // measure AddParticles uses for particles.
                cc.transparentMeshes.push_back({glm::length(s.bounds.center - p.position), m->RenderQueue(),
                                                static_cast<int>(transparentUsed)});
                ++transparentUsed;
            }
        }
        // Distance is measured to the centre of the bounds. The first match assigns the box
        // instead of growing it, because cc.receivers may still hold the box of the last build.
        if (visible && glm::length(s.bounds.center - p.position) <= m_settings.shadowDistance) {
            if (cc.anyReceiver) cc.receivers.Encapsulate(s.bounds);
            else cc.receivers = s.bounds;
            cc.anyReceiver = true;
        }
    }
    p.transparentBatches.resize(transparentUsed);

    // Batches nobody used this time go; the rest sort by queue, then material
    // in order of first use, then their own first use.
    std::erase_if(p.opaque, [&](const detail::DrawBatch& b) {
        if (b.built == build) return false;
        // Reads the key before the batch is gone. The positions left in the index are out of date
        // from here until the loop after the sort.
        cc.index.erase(b.key);
        return true;
    });
    // No two batches share an order number within a build, so the result does not depend on the
    // sort being stable.
    std::sort(p.opaque.begin(), p.opaque.end(), [](const detail::DrawBatch& a, const detail::DrawBatch& b) {
        if (a.key.queue != b.key.queue) return a.key.queue < b.key.queue;
        if (a.materialRank != b.materialRank) return a.materialRank < b.materialRank;
        return a.order < b.order;
    });
    // Erasing and sorting moved the batches; the next Rebatch finds them through these positions
    // and would otherwise add instances to the wrong ones.
    for (size_t i = 0; i < p.opaque.size(); ++i) cc.index[p.opaque[i].key] = static_cast<int>(i);
}

// ------------------------------------------------------------------ lights and shadows

namespace {

// An orthographic box along the light around what the camera sees. Only
// the receivers set its depth range: casters nearer the light are flattened
// onto its near plane by the shadow pass, and casters beyond its far plane
// cannot shadow anything the camera sees, so a voxel that fell far below the
// map takes nothing from the shadows' precision.
Matrix4x4 ShadowBox(const Bounds& receivers, const Vector3& dir, float& depthRange, float& texelWorld, int mapSize) {
    // lookAt needs an up vector that is not parallel to the view direction, so a light that shines
    // almost straight up or down uses z instead of y. The test expects dir to have length 1, which
    // Build provides.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Vector3 c = receivers.center;
    // Half the diagonal of the box, so an eye that far back along the light has the whole box in
    // front of it whatever the light's angle.
    float radius = glm::length(receivers.extents);
    Matrix4x4 lv = glm::lookAt(c - dir * radius, c, up);
    Bounds l = receivers.Transformed(lv);
    Vector3 mn = l.Min(), mx = l.Max();
    // Two percent of the wider side plus a constant, so that even a flat or tiny box keeps some
    // volume. A box 10 wide and 6 high in light space gets 10 * 0.02 + 0.01 = 0.21 on each side.
    float pad = std::max(mx.x - mn.x, mx.y - mn.y) * 0.02f + 0.01f;
    // Eye space looks down -z: near is the largest z.
    float zNear = -mx.z - pad, zFar = -mn.z + pad;
    depthRange = zFar - zNear;
    // World size of one shadow texel along the wider side: (10 + 0.42) / 2048 is about 0.005.
    texelWorld = (std::max(mx.x - mn.x, mx.y - mn.y) + 2 * pad) / static_cast<float>(std::max(mapSize, 1));
    return glm::ortho(mn.x - pad, mx.x + pad, mn.y - pad, mx.y + pad, zNear, zFar) * lv;
}

} // namespace

// Returns the packet inside the camera's cache, not a copy: the next Build of the same camera
// overwrites it, and removing the camera destroys it. Other cameras joining the map do not move
// it, since the map holds pointers.
detail::CameraPacket& RenderSystem::Build(const Camera& camera) {
    std::unique_ptr<CameraCache>& slot = m_cameraCache[&camera];
    if (!slot) slot = std::make_unique<CameraCache>();
    CameraCache& cc = *slot;
    Scratch& sc = *m_scratch;
    detail::CameraPacket& p = cc.packet;

    p.settings = m_settings;
    Transform* ct = camera.GetTransform();
    p.position = ct->Position();
    p.view = camera.WorldToCameraMatrix();
    p.projection = camera.ProjectionMatrix();
    p.target = camera.TargetTexture().get();
    int W = p.target ? p.target->Width() : OutputWidth();
    int H = p.target ? p.target->Height() : OutputHeight();
    const Vector4& r = camera.m_rect;
    // The rect is in fractions of the output: x = 0.5 on a width of 1280 starts at pixel 640.
    // Width and height are kept to at least one pixel.
    p.viewport[0] = static_cast<int>(std::lround(std::clamp(r.x, 0.0f, 1.0f) * W));
    p.viewport[1] = static_cast<int>(std::lround(std::clamp(r.y, 0.0f, 1.0f) * H));
    p.viewport[2] = std::max(1, camera.PixelWidth());
    p.viewport[3] = std::max(1, camera.PixelHeight());
    p.clearColor = camera.m_clearFlags == CameraClearFlags::Skybox || camera.m_clearFlags == CameraClearFlags::SolidColor;
    p.clearDepth = camera.m_clearFlags != CameraClearFlags::Nothing;
    p.background = camera.m_backgroundColor;

    // Lights: the brightest directional light, then the point lights that
    // reach into the view, nearest the camera first.
    const Light* sun = nullptr;
    // Starts below zero so that a directional light of intensity 0 is still chosen when there is
    // no other. The strict comparison below lets the light enabled first win a tie.
    float best = -1;
    Matrix4x4 viewProj = p.projection * p.view;
    Frustum frustum(viewProj);
    sc.points.clear();
    for (const Light* l : m_lights) {
        if (l->m_type == LightType::Directional) {
            // Brightness is the intensity times the largest colour channel: intensity 2 with a
            // largest channel of 0.5 gives 1.0 and beats intensity 1 with 0.8.
            float b = l->m_intensity * std::max({l->m_color.r, l->m_color.g, l->m_color.b});
            if (b > best) { best = b; sun = l; }
        } else if (l->m_type == LightType::Point && l->m_intensity > 0 && l->m_range > 0 &&
                   frustum.Intersects(l->GetTransform()->Position(), l->m_range)) {
            sc.points.push_back(l);
        }
    }
    p.hasDirectional = sun != nullptr;
    // The packet is reused, so last frame's mode must not outlive a light that has gone.
    p.shadowMode = 0;
    if (sun) {
        p.directional.direction = glm::normalize(sun->GetTransform()->Forward());
        p.directional.color = sun->m_color * sun->m_intensity;
        p.shadowMode = static_cast<int>(sun->m_shadows);
        p.shadowStrength = Mathf::Clamp01(sun->m_shadowStrength);
    }
    // Sorting happens only when there are too many, and only the part that is kept gets ordered.
    // Up to the limit the lights stay in order of enabling.
    if (sc.points.size() > static_cast<size_t>(detail::kMaxPointLights)) {
        std::partial_sort(sc.points.begin(), sc.points.begin() + detail::kMaxPointLights, sc.points.end(),
                          [&](const Light* a, const Light* b) {
                              return glm::length(a->GetTransform()->Position() - p.position) <
                                     glm::length(b->GetTransform()->Position() - p.position);
                          });
        sc.points.resize(detail::kMaxPointLights);
    }
    p.pointLights.clear();
    for (const Light* l : sc.points) {
        detail::LightData d;
        d.position = l->GetTransform()->Position();
        d.color = l->m_color * l->m_intensity;
        d.range = l->m_range;
        p.pointLights.push_back(d);
    }

    // The batches stay while neither the scene nor what the camera sees changed.
    bool shadows = p.hasDirectional && p.shadowMode != 0;
    if (cc.sceneStamp != m_scene->Stamp() || cc.viewProj != viewProj || cc.target != p.target ||
        cc.cullingMask != camera.m_cullingMask || cc.shadows != shadows ||
        cc.shadowDistance != m_settings.shadowDistance || cc.skipHidden != m_settings.cullEnclosedCubes) {
        Rebatch(cc, camera, shadows);
        cc.sceneStamp = m_scene->Stamp();
        cc.viewProj = viewProj;
        cc.target = p.target;
        cc.cullingMask = camera.m_cullingMask;
        cc.shadows = shadows;
        cc.shadowDistance = m_settings.shadowDistance;
        cc.skipHidden = m_settings.cullEnclosedCubes;
    }
    // Added, not assigned, so the stats sum over all cameras of a frame.
    m_stats.enclosedSkipped += cc.hidden;
    m_stats.frustumCulled += cc.culled;

    // Runs even when the batches were kept, because particles move without a change of the scene
    // stamp. It needs the transparentMeshes of the latest Rebatch.
    AddParticles(cc, camera);

    // Without a receiver there is no box to fit the shadow projection around, so shadows are
    // turned off for this packet. Otherwise the map size is held between 256 and 4096: a setting
    // of 8192 counts as 4096.
    if (shadows && cc.anyReceiver) {
        p.shadowViewProj = ShadowBox(cc.receivers, p.directional.direction, p.shadowDepthRange, p.shadowTexelWorld,
                                     std::clamp(m_settings.shadowMapSize, 256, 4096));
    } else {
        p.shadowMode = 0;
    }
    return p;
}

// Returns a copy, so the caller's packet stays as it is when the camera's cache is built again.
detail::CameraPacket RenderSystem::BuildPacket(const Camera& camera) {
    Refresh();
    return Build(camera);
}

// ------------------------------------------------------------------ particles and the transparent order

// Particles are drawn far to near. A system is cut where a transparent mesh
// of its queue lies between its particles, so that a particle behind a pane
// of glass is drawn before the glass and one in front of it after.
void RenderSystem::AddParticles(CameraCache& cc, const Camera& camera) {
    detail::CameraPacket& p = cc.packet;
    Scratch& sc = *m_scratch;
    sc.trans.clear();
    for (const TransparentMesh& t : cc.transparentMeshes) sc.trans.push_back({t.depth, t.queue, t.batch, -1});
    Transform* ct = camera.GetTransform();
    Vector3 camRight = ct->Right(), camUp = ct->Up();
    size_t used = 0;
    for (ParticleSystem* ps : m_particles) {
        if (ps->m_particles.empty()) continue;
        if (!(camera.m_cullingMask & (1 << (ps->GetGameObject()->Layer() & 31)))) continue;
        // A system without a material sorts as queue 3000 and leaves its batch material null.
        int32_t queue = ps->m_material ? ps->m_material->RenderQueue() : 3000;
        sc.particles.clear();
        for (const auto& q : ps->m_particles) sc.particles.emplace_back(glm::length(q.position - p.position), &q);
        std::sort(sc.particles.begin(), sc.particles.end(), [](const auto& a, const auto& b) {
            return a.first > b.first;
        });
        // Only meshes of the same queue can fall between these particles; other queues are drawn
        // wholly before or after.
        sc.glass.clear();
        for (const TransparentMesh& t : cc.transparentMeshes)
            if (t.queue == queue) sc.glass.push_back(t.depth);
        std::sort(sc.glass.begin(), sc.glass.end(), std::greater<float>());
        size_t g = 0;
        detail::ParticleBatch* pb = nullptr;
        for (const auto& [depth, q] : sc.particles) {
            bool cut = false;
            // With particles at 9, 6 and 2 and panes at 7 and 4, the particle at 9 opens a batch,
            // 6 passes the pane at 7 and opens a second, and 2 passes the pane at 4 and opens a
            // third. The sort below then gives 9, pane 7, 6, pane 4, 2. Passing several panes at
            // once still makes a single cut.
            while (g < sc.glass.size() && depth < sc.glass[g]) { ++g; cut = true; }
            if (!pb || cut) {
                if (used == p.particleBatches.size()) p.particleBatches.emplace_back();
                pb = &p.particleBatches[used];
                pb->material = ps->m_material ? ps->m_material.get() : nullptr;
                pb->vertices.clear();
                // The batch sorts by its first and so farthest particle.
                sc.trans.push_back({depth, queue, -1, static_cast<int>(used)});
                ++used;
            }
            float f = q->age / q->lifetime;
            // Half the side of the quad, since the corners go out from the centre both ways. Size
            // 2 with an end size of 0 gives 2 * 0.5 * 0.5 = 0.5 at half its life, a quad one unit
            // wide.
            float size = q->size * Mathf::LerpUnclamped(1.0f, ps->m_endSize, f) * 0.5f;
            Color col = ps->ColorOf(*q);
            Vector3 rx = camRight * size, uy = camUp * size;
            // Four vertices per particle, from the lower left corner round by the lower right.
            // Built on the camera's right and up axes, the quad faces the view.
            pb->vertices.push_back({q->position - rx - uy, {0, 0}, col});
            pb->vertices.push_back({q->position + rx - uy, {1, 0}, col});
            pb->vertices.push_back({q->position + rx + uy, {1, 1}, col});
            pb->vertices.push_back({q->position - rx + uy, {0, 1}, col});
        }
    }
    // Drops batches left over from a frame that needed more.
    p.particleBatches.resize(used);
    std::sort(sc.trans.begin(), sc.trans.end(), [](const Scratch::Trans& a, const Scratch::Trans& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.depth != b.depth) return a.depth > b.depth;
        // Equal depths keep a fixed order: meshes, then particles, each as listed.
        if ((a.batch >= 0) != (b.batch >= 0)) return a.batch >= 0;
        return a.batch >= 0 ? a.batch < b.batch : a.particles < b.particles;
    });
    p.transparent.clear();
    for (const Scratch::Trans& t : sc.trans) p.transparent.push_back({t.batch, t.particles});
}

// ------------------------------------------------------------------ frames and captures

detail::RenderBackend& RenderSystem::Backend() {
    // A GL backend lives as long as the context it was made in: when the
    // window closes, or another window (a new context) takes its place, its
    // GL objects are gone and a new backend makes them again.
    uint64_t context = Window::Main() ? Window::ContextGeneration() : 0;
    if (m_backend && m_backend->IsGL() && context != m_backendContext) {
        m_backend.reset();
        m_triedGL = false;
    }
    // After a failed attempt the null backend stays for as long as the context does, so the error
    // is logged once and not on each frame. A new context allows one more try.
    if (m_backend && !m_backend->IsGL() && context != m_backendContext) m_triedGL = false;
    if (!m_backend || (!m_backend->IsGL() && !m_triedGL && context)) {
        if (context) {
            m_triedGL = true;
            std::string error;
            auto gl = detail::CreateGLBackend(error);
            if (gl) m_backend = std::move(gl);
            else Log::Error("Rendering without GL: " + error);
        }
        // When GL fails, a non-GL backend already held stays in use; a null one is made only if
        // there is none.
        if (!m_backend) m_backend = std::make_unique<detail::NullBackend>();
        m_backendContext = context;
    }
    return *m_backend;
}

// Asking may create the backend, hence the const_cast. GpuObjects below merely looks at what
// exists and gives zeros when there is nothing.
bool RenderSystem::HasGL() const { return const_cast<RenderSystem*>(this)->Backend().IsGL(); }

detail::GpuCounts RenderSystem::GpuObjects() const { return m_backend ? m_backend->Resident() : detail::GpuCounts{}; }

void RenderSystem::ReadBack(RenderTexture& rt) {
    // Through Backend(): a backend whose context went away makes no GL call.
    detail::RenderBackend& be = Backend();
    if (be.IsGL()) be.ReadTarget(rt);
}

int RenderSystem::OutputWidth() const { return m_captureW > 0 ? m_captureW : Screen::Width(); }
int RenderSystem::OutputHeight() const { return m_captureH > 0 ? m_captureH : Screen::Height(); }

void RenderSystem::Render() { RenderFrame(); }

void RenderSystem::DrawAllCameras() {
    m_stats = RenderStats{};
    // The vertex point lights of the shader globals, by id without a lookup by name.
    static const int countId = Shader::PropertyToID("VERTEXTLIGHT_COUNT");
    static const int positionId = Shader::PropertyToID("VERTEXTLIGHT_POSITION");
    static const int colorId = Shader::PropertyToID("VERTEXTLIGHT_COLOR");
    detail::ShaderGlobalsView& g = m_scratch->globals;
    // A global that was not set gives null, which ends up as a count of 0 or an empty array.
    auto global = [&](int id) -> const Globals::Value* {
        auto it = m_globals->values.find(id);
        return it == m_globals->values.end() ? nullptr : &it->second;
    };
    const Globals::Value* count = global(countId);
    const Globals::Value* position = global(positionId);
    const Globals::Value* color = global(colorId);
    g.vertexLightCount = count ? count->i : 0;
    g.vertexLightPosition.clear();
    g.vertexLightColor.clear();
    if (position) g.vertexLightPosition.assign(position->array.begin(), position->array.end());
    if (color) g.vertexLightColor.assign(color->array.begin(), color->array.end());

    detail::RenderBackend& be = Backend();
    be.BeginFrame(OutputWidth(), OutputHeight());
    detail::BackendStats bs;
    // Once for all cameras, before the first Build, so that they all draw from the same state of
    // the scene.
    Refresh();
    // Cameras in depth order, ties in order of enabling.
    std::vector<Camera*>& cameras = m_scratch->cameras;
    cameras.assign(m_cameras.begin(), m_cameras.end());
    // An insertion sort on the reused vector: it needs no extra memory, and the strict comparison
    // leaves cameras of equal depth in place.
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j]->m_depth < cameras[j - 1]->m_depth; --j) std::swap(cameras[j], cameras[j - 1]);
    bool toOutput = false;
    for (Camera* c : cameras) toOutput |= !c->TargetTexture();
    // With no camera drawing to the output, nothing else would clear it and old contents could
    // remain.
    if (!toOutput) be.ClearOutput(Color::Black());
    for (Camera* c : cameras) {
        detail::CameraPacket& packet = Build(*c);
        be.DrawCamera(packet, g, bs);
        if (packet.target) packet.target->MarkDrawn(be.IsGL());
    }
    if (!m_overlays.empty()) {
        std::vector<OverlayDraw> draws;
        // A builder may add or remove overlays while it runs.
        std::vector<OverlayEntry> overlays = m_overlays;
        // Lower orders are built first and so come first in the draw list; equal orders keep the
        // order in which they were added.
        std::stable_sort(overlays.begin(), overlays.end(), [](const OverlayEntry& a, const OverlayEntry& b) {
            return a.order < b.order;
        });
        for (const OverlayEntry& o : overlays) o.build(draws, OutputWidth(), OutputHeight());
        be.DrawOverlay(draws, OutputWidth(), OutputHeight(), bs);
    }
    be.EndFrame();
    m_stats.drawCalls = bs.drawCalls;
    m_stats.shadowDrawCalls = bs.shadowDrawCalls;
    m_stats.instances = bs.instances;
}

void RenderSystem::RenderFrame() { DrawAllCameras(); }

int RenderSystem::AddOverlay(OverlayBuilder builder, int order) {
    // Ids count up from 1 and are not handed out again, so a stale id cannot remove a later
    // overlay.
    int id = m_nextOverlay++;
    m_overlays.push_back({id, order, std::move(builder)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(m_overlays, [id](const OverlayEntry& o) { return o.id == id; });
}

bool RenderSystem::Capture(int width, int height, std::vector<uint8_t>& out, std::string& error) {
    detail::RenderBackend& be = Backend();
    if (!be.IsGL()) {
        error = Window::Main() ? "the window has no usable GL context" : "no GL context (open a window first)";
        return false;
    }
    if (!be.SetCaptureTarget(width, height, error)) return false;
    // While these are set, OutputWidth and OutputHeight report the capture's size, which is what
    // sizes the cameras and overlays. They are set after the target exists, so a failure above
    // leaves nothing to undo.
    m_captureW = width;
    m_captureH = height;
    DrawAllCameras();
    std::vector<uint8_t> up;
    int w = 0, h = 0;
    bool ok = be.ReadOutput(up, w, h);
    // The target and the size are restored before ok is looked at, so a failed read also returns
    // to normal output. The separate string keeps this call from touching the caller's error.
    std::string ignored;
    be.SetCaptureTarget(0, 0, ignored);
    m_captureW = m_captureH = 0;
    if (!ok) { error = "cannot read the rendered image back"; return false; }
    out.resize(up.size());
    size_t row = static_cast<size_t>(w) * 4;
    // The backend delivers the bottom row first and the caller gets the top row first: with h = 3,
    // output row 0 comes from row 2.
    for (int y = 0; y < h; ++y) std::copy_n(&up[(h - 1 - y) * row], row, &out[y * row]);
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& file, int width, int height, std::string& error) {
    std::vector<uint8_t> rgba;
    if (!Capture(width, height, rgba, error)) return false;
    // The last argument is the length of a row in bytes, four per pixel without padding, matching
    // what Capture returns.
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = file + ": cannot write the PNG file";
        return false;
    }
    return true;
}

bool RenderSystem::ReadScreen(std::vector<Color32>& out, int& width, int& height) {
    std::vector<uint8_t> rgba;
    if (!Backend().ReadOutput(rgba, width, height)) return false;
    out.resize(static_cast<size_t>(width) * height);
    // Copies four bytes per pixel, so Color32 has to stay four bytes in the backend's channel
    // order. Unlike Capture, the rows are not flipped.
    std::memcpy(out.data(), rgba.data(), out.size() * 4);
    return true;
}

} // namespace Engine
