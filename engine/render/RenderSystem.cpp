// The render front end: registration, per-camera culling and batching,
// lights and the shadow projection, frames and captures.
//
// Sections: registration · box meshes and enclosed cubes · batching ·
// lights and shadows · particles · frames and captures.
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
#include "engine/render/detail/ShaderGlobals.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Engine {

RenderSystem::RenderSystem() : m_globals(std::make_unique<Globals>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() { return Runtime::Current().System<RenderSystem>(); }

// ------------------------------------------------------------------ registration

namespace {
// Swap-remove lists: each item knows its slot, so many thousands of
// renderers come and go in constant time.
template <class T>
void AddTo(std::vector<T*>& list, T* item, int32_t T::*slot) {
    if (item->*slot >= 0) return;
    item->*slot = static_cast<int32_t>(list.size());
    list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item, int32_t T::*slot) {
    int32_t i = item->*slot;
    if (i < 0) return;
    T* last = list.back();
    list[i] = last;
    last->*slot = i;
    list.pop_back();
    item->*slot = -1;
}
} // namespace

void RenderSystem::Add(Renderer* r) { AddTo(m_renderers, r, &Renderer::m_systemIndex); }
void RenderSystem::Remove(Renderer* r) { RemoveFrom(m_renderers, r, &Renderer::m_systemIndex); }
void RenderSystem::Add(ParticleSystem* p) { AddTo(m_particles, p, &ParticleSystem::m_systemIndex); }
void RenderSystem::Remove(ParticleSystem* p) { RemoveFrom(m_particles, p, &ParticleSystem::m_systemIndex); }
// Cameras and lights keep their order of enabling (it breaks depth ties).
void RenderSystem::Add(Camera* c) {
    if (std::find(m_cameras.begin(), m_cameras.end(), c) == m_cameras.end()) m_cameras.push_back(c);
}
void RenderSystem::Remove(Camera* c) { std::erase(m_cameras, c); }
void RenderSystem::Add(Light* l) {
    if (std::find(m_lights.begin(), m_lights.end(), l) == m_lights.end()) m_lights.push_back(l);
}
void RenderSystem::Remove(Light* l) { std::erase(m_lights, l); }

// ------------------------------------------------------------------ box meshes and enclosed cubes

namespace {

// A mesh whose every vertex is a corner of its bounds is a box: drawn at a
// grid position it fills its cell exactly, so six such neighbours hide it.
bool IsBoxMesh(const Mesh& m) {
    const Bounds& b = m.GetBounds();
    if (m.VertexCount() < 8 || b.extents.x <= 0 || b.extents.y <= 0 || b.extents.z <= 0) return false;
    Vector3 eps = b.extents * 1e-4f;
    for (const Vector3& v : m.Vertices()) {
        Vector3 d = glm::abs(v - b.center);
        for (int i = 0; i < 3; ++i)
            if (std::fabs(d[i] - b.extents[i]) > eps[i]) return false;
    }
    return true;
}

struct BoxCell {
    int group = -1;
    glm::ivec3 cell{0};
};

// Groups boxes by orientation and size; within a group, cells are counted
// from the first box's position in box-size units.
class CubeGrid {
public:
    // The cell of a box, or group -1 when it is not on its group's grid.
    BoxCell Place(const Quaternion& rot, const Vector3& size, const Vector3& center) {
        Quaternion q = rot.w < 0 ? -rot : rot;
        Key key{Q(q.w, 1e3f), Q(q.x, 1e3f), Q(q.y, 1e3f), Q(q.z, 1e3f), Q(size.x, 1e4f), Q(size.y, 1e4f), Q(size.z, 1e4f)};
        int g = -1;
        for (size_t i = 0; i < m_groups.size(); ++i)
            if (m_groups[i].key == key) { g = static_cast<int>(i); break; }
        Vector3 local = glm::conjugate(q) * center / size;
        if (g < 0) {
            if (m_groups.size() >= 250) return {};
            g = static_cast<int>(m_groups.size());
            m_groups.push_back({key, local});
        }
        Vector3 rel = local - m_groups[g].origin;
        glm::ivec3 c(std::lround(rel.x), std::lround(rel.y), std::lround(rel.z));
        if (glm::length(rel - Vector3(c)) > 0.02f) return {};
        if (std::abs(c.x) >= (1 << 17) || std::abs(c.y) >= (1 << 17) || std::abs(c.z) >= (1 << 17)) return {};
        return {g, c};
    }
    static uint64_t Pack(const BoxCell& b) {
        auto u = [](int v) { return static_cast<uint64_t>(v + (1 << 17)) & 0x3FFFFu; };
        return (static_cast<uint64_t>(b.group) << 54) | (u(b.cell.x) << 36) | (u(b.cell.y) << 18) | u(b.cell.z);
    }

private:
    static int64_t Q(float v, float k) { return std::llround(v * k); }
    struct Key {
        int64_t v[7];
        Key(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f, int64_t g) : v{a, b, c, d, e, f, g} {}
        bool operator==(const Key& o) const { return std::equal(v, v + 7, o.v); }
    };
    struct Group { Key key; Vector3 origin; };
    std::vector<Group> m_groups;
};

// Open-addressing set of packed cells: the hidden-cube test looks up six
// neighbours of every box each frame, which a node-based set makes slow.
class CellSet {
public:
    explicit CellSet(size_t expected) {
        size_t cap = 16;
        m_shift = 60;
        while (cap < expected * 2) { cap <<= 1; --m_shift; }
        m_slots.assign(cap, kEmpty);
        m_mask = cap - 1;
    }
    void Insert(uint64_t v) {
        for (size_t i = Slot(v);; i = (i + 1) & m_mask) {
            if (m_slots[i] == v) return;
            if (m_slots[i] == kEmpty) { m_slots[i] = v; return; }
        }
    }
    bool Contains(uint64_t v) const {
        for (size_t i = Slot(v);; i = (i + 1) & m_mask) {
            if (m_slots[i] == v) return true;
            if (m_slots[i] == kEmpty) return false;
        }
    }

private:
    static constexpr uint64_t kEmpty = ~0ull;  // never a packed cell (group < 250)
    // The top bits of the product depend on every bit of the cell.
    size_t Slot(uint64_t v) const { return static_cast<size_t>((v * 0x9E3779B97F4A7C15ull) >> m_shift); }
    std::vector<uint64_t> m_slots;
    size_t m_mask = 0;
    int m_shift = 60;
};

struct Candidate {
    Renderer* renderer;
    const Mesh* mesh;
    Matrix4x4 model;
    Bounds bounds;
    BoxCell cell;
    bool opaqueBox = false;
};

bool AllOpaque(const Renderer& r, int subMeshes) {
    const auto& mats = r.SharedMaterials();
    if (static_cast<int>(mats.size()) < subMeshes) return false;
    for (int i = 0; i < subMeshes; ++i)
        if (!mats[i] || mats[i]->IsTransparent()) return false;
    return true;
}

// Frustum planes (inward normals) of a view-projection matrix.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
};

} // namespace

// ------------------------------------------------------------------ batching

namespace {
struct BatchKey {
    int32_t queue;
    const Material* material;
    uint64_t geometry, uv;
    int subMesh;
    bool instanceUV, cast, receive, visible;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        uint64_t h = k.geometry * 31 + k.uv;
        h = h * 1099511628211ull ^ reinterpret_cast<uintptr_t>(k.material);
        h = h * 1099511628211ull ^ static_cast<uint64_t>(k.subMesh * 16 + k.instanceUV * 8 + k.cast * 4 + k.receive * 2 + k.visible);
        return static_cast<size_t>(h ^ static_cast<uint64_t>(k.queue));
    }
};
} // namespace

detail::CameraPacket RenderSystem::BuildPacket(const Camera& camera) {
    detail::CameraPacket p;
    p.settings = m_settings;
    Transform* ct = camera.GetTransform();
    p.position = ct->Position();
    p.view = camera.WorldToCameraMatrix();
    p.projection = camera.ProjectionMatrix();
    p.target = camera.TargetTexture().get();
    int W = p.target ? p.target->Width() : OutputWidth();
    int H = p.target ? p.target->Height() : OutputHeight();
    const Vector4& r = camera.m_rect;
    int x0 = static_cast<int>(std::lround(std::clamp(r.x, 0.0f, 1.0f) * W));
    int y0 = static_cast<int>(std::lround(std::clamp(r.y, 0.0f, 1.0f) * H));
    p.viewport[0] = x0;
    p.viewport[1] = y0;
    p.viewport[2] = std::max(1, camera.PixelWidth());
    p.viewport[3] = std::max(1, camera.PixelHeight());
    p.clearColor = camera.m_clearFlags == CameraClearFlags::Skybox || camera.m_clearFlags == CameraClearFlags::SolidColor;
    p.clearDepth = camera.m_clearFlags != CameraClearFlags::Nothing;
    p.background = camera.m_backgroundColor;

    // Lights: the brightest directional light, then the point lights nearest the camera.
    const Light* sun = nullptr;
    float best = -1;
    std::vector<const Light*> points;
    for (const Light* l : m_lights) {
        if (l->m_type == LightType::Directional) {
            float b = l->m_intensity * std::max({l->m_color.r, l->m_color.g, l->m_color.b});
            if (b > best) { best = b; sun = l; }
        } else if (l->m_type == LightType::Point && l->m_intensity > 0 && l->m_range > 0) {
            points.push_back(l);
        }
    }
    if (sun) {
        p.hasDirectional = true;
        p.directional.direction = glm::normalize(sun->GetTransform()->Forward());
        p.directional.color = sun->m_color * sun->m_intensity;
        p.shadowMode = static_cast<int>(sun->m_shadows);
        p.shadowStrength = Mathf::Clamp01(sun->m_shadowStrength);
    }
    std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        return glm::length(a->GetTransform()->Position() - p.position) < glm::length(b->GetTransform()->Position() - p.position);
    });
    for (size_t i = 0; i < points.size() && i < 4; ++i) {
        detail::LightData d;
        d.position = points[i]->GetTransform()->Position();
        d.color = points[i]->m_color * points[i]->m_intensity;
        d.range = points[i]->m_range;
        p.pointLights.push_back(d);
    }

    // Candidates: enabled renderers with something to draw on the camera's layers.
    std::vector<Candidate> cands;
    cands.reserve(m_renderers.size());
    CubeGrid grid;
    CellSet occupied(m_renderers.size());
    std::unordered_map<uint64_t, bool> boxMeshes;
    // The voxels of one model come one after another: their parent's world
    // matrix is worked out once for the run.
    const Transform* lastParent = nullptr;
    Matrix4x4 parentWorld(1);
    for (Renderer* rd : m_renderers) {
        const std::shared_ptr<Mesh>& mesh = rd->DrawnMesh();
        if (!mesh || mesh->VertexCount() == 0 || rd->SharedMaterials().empty()) continue;
        if (!(camera.m_cullingMask & (1 << (rd->GetGameObject()->Layer() & 31)))) continue;
        const Transform* t = rd->GetTransform();
        if (const Transform* parent = t->Parent(); parent && parent != lastParent) {
            parentWorld = parent->LocalToWorldMatrix();
            lastParent = parent;
        }
        Candidate c{rd, mesh.get(), t->Parent() ? parentWorld * t->LocalMatrix() : t->LocalMatrix(), {}, {}, false};
        c.bounds = mesh->GetBounds().Transformed(c.model);
        if (m_settings.cullEnclosedCubes) {
            uint64_t gh = mesh->GetRenderKey().geometryHash;
            auto it = boxMeshes.find(gh);
            if (it == boxMeshes.end()) it = boxMeshes.emplace(gh, IsBoxMesh(*mesh)).first;
            // Orientation and size come from the world matrix's axes; a
            // mirrored box is left out.
            glm::mat3 axes(c.model);
            Vector3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
            if (it->second && scale.x > 0 && scale.y > 0 && scale.z > 0 && glm::determinant(axes) > 0 &&
                AllOpaque(*rd, mesh->SubMeshCount())) {
                Quaternion rot = glm::quat_cast(glm::mat3(axes[0] / scale.x, axes[1] / scale.y, axes[2] / scale.z));
                c.cell = grid.Place(rot, scale * mesh->GetBounds().Size(), c.bounds.center);
                if (c.cell.group >= 0) {
                    c.opaqueBox = true;
                    occupied.Insert(CubeGrid::Pack(c.cell));
                }
            }
        }
        cands.push_back(c);
    }

    Frustum frustum(p.projection * p.view);
    bool shadows = p.hasDirectional && p.shadowMode != 0;
    std::unordered_map<BatchKey, int, BatchKeyHash> opaqueIndex;
    BatchKey lastKey{};
    int lastBatch = -1;
    struct Trans { float depth; int32_t queue; int batch; int particles; };
    std::vector<Trans> trans;
    Bounds receivers;
    bool anyReceiver = false;
    // The box around every shadow caster: what the shadow map's depth range must hold.
    Vector3 castMin(std::numeric_limits<float>::max()), castMax(-std::numeric_limits<float>::max());
    RenderStats& st = m_stats;

    for (const Candidate& c : cands) {
        if (c.opaqueBox) {
            static const glm::ivec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            bool enclosed = true;
            for (const glm::ivec3& d : dirs)
                if (!occupied.Contains(CubeGrid::Pack({c.cell.group, c.cell.cell + d}))) { enclosed = false; break; }
            if (enclosed) { ++st.enclosedSkipped; continue; }
        }
        bool visible = frustum.Intersects(c.bounds);
        if (!visible) {
            ++st.frustumCulled;
            if (!shadows || !c.renderer->CastShadows()) continue;
        }
        if (shadows && c.renderer->CastShadows()) {
            castMin = glm::min(castMin, c.bounds.Min());
            castMax = glm::max(castMax, c.bounds.Max());
        }
        const Mesh::RenderKey& rk = c.mesh->GetRenderKey();
        const auto& mats = c.renderer->SharedMaterials();
        int n = std::min(c.mesh->SubMeshCount(), static_cast<int>(mats.size()));
        for (int s = 0; s < n; ++s) {
            const Material* m = mats[s].get();
            if (!m || c.mesh->GetSubMesh(s).indexCount == 0) continue;
            detail::DrawInstance inst{c.model, rk.constantUV.value_or(Vector2(0))};
            if (m->IsTransparent()) {
                if (!visible) continue;
                detail::DrawBatch b;
                b.mesh = c.mesh;
                b.subMesh = s;
                b.material = m;
                b.instanceUV = rk.constantUV.has_value();
                b.castShadows = false;
                b.receiveShadows = c.renderer->ReceiveShadows();
                b.instances.push_back(inst);
                p.transparentBatches.push_back(std::move(b));
                trans.push_back({glm::length(c.bounds.center - p.position), m->RenderQueue(),
                                 static_cast<int>(p.transparentBatches.size()) - 1, -1});
                continue;
            }
            BatchKey key{m->RenderQueue(), m, rk.geometryHash, rk.uvHash, s, rk.constantUV.has_value(),
                         c.renderer->CastShadows(), c.renderer->ReceiveShadows(), visible};
            // Neighbouring renderers mostly share a batch: skip the map then.
            if (lastBatch >= 0 && key == lastKey) {
                p.opaque[lastBatch].instances.push_back(inst);
                continue;
            }
            auto [it, fresh] = opaqueIndex.try_emplace(key, static_cast<int>(p.opaque.size()));
            if (fresh) {
                detail::DrawBatch b;
                b.mesh = c.mesh;
                b.subMesh = s;
                b.material = m;
                b.instanceUV = key.instanceUV;
                b.castShadows = key.cast;
                b.receiveShadows = key.receive;
                b.visible = visible;
                p.opaque.push_back(std::move(b));
            }
            p.opaque[it->second].instances.push_back(inst);
            lastKey = key;
            lastBatch = it->second;
        }
        if (visible && glm::length(c.bounds.center - p.position) <= m_settings.shadowDistance) {
            if (anyReceiver) receivers.Encapsulate(c.bounds);
            else receivers = c.bounds;
            anyReceiver = true;
        }
    }

    // Opaque: by queue, then material in order of first use, then mesh.
    {
        std::unordered_map<const Material*, int> firstUse;
        for (const auto& b : p.opaque) firstUse.try_emplace(b.material, static_cast<int>(firstUse.size()));
        std::stable_sort(p.opaque.begin(), p.opaque.end(), [&](const detail::DrawBatch& a, const detail::DrawBatch& b) {
            if (a.material->RenderQueue() != b.material->RenderQueue()) return a.material->RenderQueue() < b.material->RenderQueue();
            return firstUse[a.material] < firstUse[b.material];
        });
    }

    // Particles join the transparent list.
    Vector3 camRight = ct->Right(), camUp = ct->Up();
    for (ParticleSystem* ps : m_particles) {
        if (ps->m_particles.empty()) continue;
        if (!(camera.m_cullingMask & (1 << (ps->GetGameObject()->Layer() & 31)))) continue;
        detail::ParticleBatch pb;
        pb.material = ps->m_material ? ps->m_material.get() : nullptr;
        // Far particles first, so that alpha blending layers them properly.
        std::vector<const ParticleSystem::Particle*> order;
        Vector3 centre(0);
        for (const auto& q : ps->m_particles) { order.push_back(&q); centre += q.position; }
        centre /= static_cast<float>(order.size());
        Vector3 fwd = ct->Forward();
        std::sort(order.begin(), order.end(), [&](auto* a, auto* b) {
            return glm::dot(a->position - p.position, fwd) > glm::dot(b->position - p.position, fwd);
        });
        pb.vertices.reserve(order.size() * 4);
        for (auto* q : order) {
            float f = q->age / q->lifetime;
            float size = q->size * Mathf::LerpUnclamped(1.0f, ps->m_endSize, f) * 0.5f;
            Color col = ps->ColorOf(*q);
            Vector3 rx = camRight * size, uy = camUp * size;
            pb.vertices.push_back({q->position - rx - uy, {0, 0}, col});
            pb.vertices.push_back({q->position + rx - uy, {1, 0}, col});
            pb.vertices.push_back({q->position + rx + uy, {1, 1}, col});
            pb.vertices.push_back({q->position - rx + uy, {0, 1}, col});
        }
        p.particleBatches.push_back(std::move(pb));
        int32_t queue = ps->m_material ? ps->m_material->RenderQueue() : 3000;
        trans.push_back({glm::length(centre - p.position), queue, -1, static_cast<int>(p.particleBatches.size()) - 1});
    }
    std::stable_sort(trans.begin(), trans.end(), [](const Trans& a, const Trans& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.depth > b.depth;
    });
    for (const Trans& t : trans) p.transparent.push_back({t.batch, t.particles});

    // Shadows: an orthographic box along the light around what the camera sees.
    if (shadows && anyReceiver) {
        Vector3 dir = p.directional.direction;
        Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 c = receivers.center;
        float radius = glm::length(receivers.extents);
        Matrix4x4 lv = glm::lookAt(c - dir * radius, c, up);
        Vector3 mn(1e30f), mx(-1e30f);
        auto grow = [&](const Bounds& b, bool xy) {
            Bounds l = b.Transformed(lv);
            Vector3 lo = l.Min(), hi = l.Max();
            if (xy) {
                mn.x = std::min(mn.x, lo.x); mx.x = std::max(mx.x, hi.x);
                mn.y = std::min(mn.y, lo.y); mx.y = std::max(mx.y, hi.y);
            }
            mn.z = std::min(mn.z, lo.z);
            mx.z = std::max(mx.z, hi.z);
        };
        grow(receivers, true);
        if (castMin.x <= castMax.x) grow(Bounds::FromMinMax(castMin, castMax), false);
        float pad = std::max(mx.x - mn.x, mx.y - mn.y) * 0.02f + 0.01f;
        // Eye space looks down -z: near is the largest z.
        Matrix4x4 lp = glm::ortho(mn.x - pad, mx.x + pad, mn.y - pad, mx.y + pad, -mx.z - pad, -mn.z + pad);
        p.shadowViewProj = lp * lv;
    } else if (shadows) {
        p.shadowMode = 0;
    }
    return p;
}

// ------------------------------------------------------------------ frames and captures

detail::RenderBackend& RenderSystem::Backend() {
    // The window went away: its GL objects went with it.
    if (m_backend && m_backend->IsGL() && !Window::Main()) {
        m_backend.reset();
        m_triedGL = false;
    }
    if (!m_backend || (!m_backend->IsGL() && !m_triedGL && Window::Main())) {
        if (Window::Main()) {
            m_triedGL = true;
            std::string error;
            auto gl = detail::CreateGLBackend(error);
            if (gl) m_backend = std::move(gl);
            else Log::Error("Rendering without GL: " + error);
        }
        if (!m_backend) m_backend = std::make_unique<detail::NullBackend>();
    }
    return *m_backend;
}

bool RenderSystem::HasGL() const { return const_cast<RenderSystem*>(this)->Backend().IsGL(); }

int RenderSystem::OutputWidth() const { return m_captureW > 0 ? m_captureW : Screen::Width(); }
int RenderSystem::OutputHeight() const { return m_captureH > 0 ? m_captureH : Screen::Height(); }

void RenderSystem::Render() { RenderFrame(); }

void RenderSystem::DrawAllCameras() {
    m_stats = RenderStats{};
    detail::ShaderGlobalsView g;
    g.vertexLightCount = Shader::GetGlobalInt("VERTEXTLIGHT_COUNT");
    g.vertexLightPosition = Shader::GetGlobalVectorArray("VERTEXTLIGHT_POSITION");
    g.vertexLightColor = Shader::GetGlobalVectorArray("VERTEXTLIGHT_COLOR");
    detail::RenderBackend& be = Backend();
    be.BeginFrame(OutputWidth(), OutputHeight());
    detail::BackendStats bs;
    std::vector<Camera*> cameras = Camera::AllCameras();
    bool toOutput = false;
    for (Camera* c : cameras) toOutput |= !c->TargetTexture();
    if (!toOutput) be.ClearOutput(Color::Black());
    for (Camera* c : cameras) {
        detail::CameraPacket packet = BuildPacket(*c);
        be.DrawCamera(packet, g, bs);
        if (packet.target) packet.target->MarkChanged();
    }
    if (!m_overlays.empty()) {
        std::vector<OverlayDraw> draws;
        // A builder may add or remove overlays while it runs.
        std::vector<OverlayEntry> overlays = m_overlays;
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
    m_captureW = width;
    m_captureH = height;
    DrawAllCameras();
    std::vector<uint8_t> up;
    int w = 0, h = 0;
    bool ok = be.ReadOutput(up, w, h);
    std::string ignored;
    be.SetCaptureTarget(0, 0, ignored);
    m_captureW = m_captureH = 0;
    if (!ok) { error = "cannot read the rendered image back"; return false; }
    out.resize(up.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(&up[(h - 1 - y) * row], row, &out[y * row]);
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& file, int width, int height, std::string& error) {
    std::vector<uint8_t> rgba;
    if (!Capture(width, height, rgba, error)) return false;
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
    std::memcpy(out.data(), rgba.data(), out.size() * 4);
    return true;
}

} // namespace Engine
