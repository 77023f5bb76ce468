#pragma once
// What the render front end hands a backend for one camera: batches already
// culled, grouped and ordered, the lights, and the shadow projection.
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"

#include <memory>
#include <vector>

namespace Engine {

class RenderTexture;

namespace detail {

struct DrawInstance {
    Matrix4x4 model;
    Vector2 uv;  // used when the batch has instanceUV
    // Faces of a box that touch a neighbour on its lattice and are not
    // drawn: bit 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z (the mesh's own axes).
    float covered = 0;
};

// What makes renderers one batch.
struct BatchKey {
    int32_t queue = 0;
    const Material* material = nullptr;
    uint64_t geometry = 0, uv = 0;
    int subMesh = 0;
    bool instanceUV = false, cast = false, receive = false, visible = false;
    bool operator==(const BatchKey&) const = default;
};

// One draw call: instances of one sub-mesh with one material.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    bool instanceUV = false;  // the mesh's uvs are one value, given per instance
    bool castShadows = true;
    bool receiveShadows = true;
    bool visible = true;  // false: outside the view, drawn only into the shadow map
    std::vector<DrawInstance> instances;
    // Kept by the front end between frames: the batch's key and where it
    // sorts (its material's first use, then its own).
    BatchKey key;
    int materialRank = 0, order = 0;
    uint64_t built = 0;
};

struct ParticleVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// Camera-facing quads of one particle system, already in world space.
struct ParticleBatch {
    const Material* material = nullptr;
    std::vector<ParticleVertex> vertices;  // 4 per particle, quads in order
};

// Transparent things in back-to-front order: either a batch or particles.
struct TransparentItem {
    int batch = -1;     // index into transparentBatches
    int particles = -1; // index into particleBatches
};

struct LightData {
    Vector3 direction{0, -1, 0};  // directional: the way the light travels
    Vector3 position{0, 0, 0};
    Color color = Color::White();  // premultiplied by intensity
    float range = 10;
};

// Point lights of the scene a camera uses; the vertex point lights of the
// shader globals (four) come on top of these.
constexpr int kMaxPointLights = 12;

struct CameraPacket {
    Matrix4x4 view{1}, projection{1};
    Vector3 position{0};
    int viewport[4] = {0, 0, 1, 1};  // pixels
    RenderTexture* target = nullptr; // null: the screen
    bool clearColor = true, clearDepth = true;
    Color background;

    bool hasDirectional = false;
    LightData directional;
    int shadowMode = 0;  // 0 none, 1 hard, 2 soft
    float shadowStrength = 1;
    Matrix4x4 shadowViewProj{1};
    float shadowDepthRange = 1;  // world units from the shadow box's near plane to its far one
    float shadowTexelWorld = 0;  // world size of a shadow-map texel
    std::vector<LightData> pointLights;  // at most kMaxPointLights
    // Changes whenever the instances of the batches change: a backend may
    // keep what it made of them (uploads, the shadow map) while it stays.
    uint64_t instanceStamp = 0;

    RenderSettings settings;
    std::vector<DrawBatch> opaque;             // in draw order
    std::vector<DrawBatch> transparentBatches;
    std::vector<ParticleBatch> particleBatches;
    std::vector<TransparentItem> transparent;  // back to front
};

struct ShaderGlobalsView {
    int32_t vertexLightCount = 0;
    std::vector<Vector4> vertexLightPosition, vertexLightColor;
};

} // namespace detail
} // namespace Engine
