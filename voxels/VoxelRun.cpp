/*
 * Turns a source object's mesh into a VoxelGroup object through five timed phases that share vData
 * and voxelDict. Initialization picks the mesh and sizes the grid, AnalyzeMesh records surface
 * samples into cells, ProcessVoxelData culls cells, FillCenterSpace finds interior positions, and
 * GenerateVoxels copies what remains into the new object. The order matters: analysis dereferences
 * the mesh that initialization found, and processing adds the grid origin to every cell centre, so
 * skipping it or running it twice misplaces the voxels.
 */
#include "voxels/VoxelRun.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/VoxelGroup.h"
#include "voxels/VoxelSampling.h"

#include <chrono>
#include <cmath>

namespace MVoxels {

using Engine::Vector2;
using Engine::Vector3;

namespace {

using MV = MeshVoxelizer;

// Stores the elapsed time from its destructor, so a phase that returns early with an error is
// timed too.
class PhaseClock {
public:
    explicit PhaseClock(double& out) : m_out(out), m_start(std::chrono::steady_clock::now()) {}
    ~PhaseClock() {
        m_out = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    double& m_out;
    std::chrono::steady_clock::time_point m_start;
};

// Texel coordinate from a texture coordinate, truncated toward zero; kept
// in int range so that any coordinate (NaN included) reads some texel.
int TexelIndex(float uv, int size) {
    // Not wrapped or clamped to the texture here: 1.25 on 64 texels gives 80.
    float f = uv * static_cast<float>(size);
    // The negated test is also true for NaN, whose conversion to int would be undefined.
    if (!(f > -1e9f)) return 0;
    if (f > 1e9f) return 1000000000;
    return static_cast<int>(f);
}

} // namespace

bool VoxelRun::Initialization() {
    PhaseClock clock(m_ms[kInitialization]);
    Engine::GameObject* src = MV::sourceObject.Get();
    // Held as a Ref because frames may pass between phases; GenerateVoxels asks it again whether
    // the object still exists.
    m_source = src;
    if (!src) {
        m_error = "there is no source object";
        return false;
    }
    // A MeshRenderer wins over a skinned one. Without a MeshFilter beside it the mesh stays null
    // and the check further down reports it.
    if (auto* mr = src->GetComponent<Engine::MeshRenderer>()) {
        if (auto* mf = src->GetComponent<Engine::MeshFilter>()) vData.sourceMesh = mf->SharedMesh();
        vData.sourceMaterials = mr->SharedMaterials();
    } else if (auto* smr = src->GetComponent<Engine::SkinnedMeshRenderer>()) {
        vData.sourceMesh = smr->SharedMesh();
        vData.sourceMaterials = smr->SharedMaterials();
    } else {
        m_error = "\"" + src->Name() + "\" has neither a mesh renderer nor a skinned mesh renderer";
        return false;
    }
    if (!vData.sourceMesh) {
        m_error = "\"" + src->Name() + "\" has no mesh to voxelize";
        return false;
    }
    m_sourceScale = src->GetTransform()->LocalScale();

    const Engine::Bounds& b = vData.sourceMesh->GetBounds();
    GridRequest request;
    request.boundsCenter = b.center;
    request.boundsExtents = b.extents;
    // With ignoreScaling on, the scale is baked into the grid and the vertices, and GenerateVoxels
    // leaves the root's scale alone. With it off, the mesh is sampled unscaled and the root takes
    // the source's scale. Applying both would scale twice.
    request.applyScale = MV::ignoreScaling;
    request.scale = m_sourceScale;
    request.sizeType = MV::voxelSizeType;
    request.precision = MV::precision;
    // The level or the absolute size, whichever is in use, is clamped in place, so this can change
    // the setting itself. A longest side of 10 at level 20 gives an edge just over 0.5.
    InitializeGrid(vData, request, MV::subdivisionLevel, MV::absoluteVoxelSize);

    if (!MV::modifyVoxel || !MV::voxelMesh) MV::voxelMesh = MV::defaultVoxelMesh();
    const float edge = vData.unitSize.x;
    const float scale = MV::modifyVoxel ? MV::voxelScale : 1.0f;
    const Vector3 ext = MV::voxelMesh->GetBounds().extents;
    // Extents are half sizes, hence the 2: edge 0.5, scale 0.8 and extent 0.5 give 0.4.
    vData.unitVoxelRatio = Vector3(edge * scale / (2.0f * ext.x), edge * scale / (2.0f * ext.y),
                                   edge * scale / (2.0f * ext.z));
    return true;
}

bool VoxelRun::AnalyzeMesh() {
    PhaseClock clock(m_ms[kAnalysis]);
    const Engine::Mesh& mesh = *vData.sourceMesh;
    SourceGeometry g;
    g.vertices = mesh.Vertices();
    g.triangles = mesh.Triangles();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        auto d = mesh.GetSubMesh(s);
        // The position in this list becomes each cell's subMesh, which later selects the
        // material's texture, so keep the mesh's order.
        g.subMeshes.push_back({d.indexStart, d.indexCount});
    }
    g.applyScale = MV::ignoreScaling;
    g.scale = m_sourceScale;
    m_samples = MVoxels::AnalyzeMesh(vData, g, voxelDict);
    if (voxelDict.Empty()) {
        m_error = "the mesh of \"" + (m_source ? m_source->Name() : std::string("?")) +
                  "\" yields no occupied cell";
        return false;
    }
    return true;
}

std::shared_ptr<Engine::Texture2D> VoxelRun::GetTexture2D(const Engine::Texture2D& tex) {
    const int w = tex.Width(), h = tex.Height();
    auto copy = std::make_shared<Engine::Texture2D>(w, h);
    auto rt = Engine::RenderTexture::GetTemporary(w, h, 32);
    Engine::Graphics::Blit(tex, *rt);
    // ReadPixels takes no source and reads the active target, so the previous one is saved and put
    // back before the temporary is released.
    Engine::RenderTexture* previous = Engine::RenderTexture::Active();
    Engine::RenderTexture::SetActive(rt.get());
    copy->ReadPixels(Engine::RectInt{0, 0, w, h}, 0, 0);
    copy->Apply();
    Engine::RenderTexture::SetActive(previous);
    Engine::RenderTexture::ReleaseTemporary(rt);
    return copy;
}

void VoxelRun::ProcessVoxelData() {
    PhaseClock clock(m_ms[kProcessing]);
    ProcessOptions options;
    options.approximation = MV::approximation;
    // Readable copies, one per source material; they die with this phase.
    std::vector<std::shared_ptr<Engine::Texture2D>> readable;
    if (MV::alphaCutout) {
        // Materials without a texture still push a null, keeping indices aligned with subMesh.
        for (auto& m : vData.sourceMaterials)
            readable.push_back(m && m->MainTexture() ? GetTexture2D(*m->MainTexture()) : nullptr);
        const float cutoff = MV::CutoffValue;
        // Runs only for cells that passed the sample-count threshold; a cell with no matching
        // texture is kept.
        options.dropByAlpha = [this, &readable, cutoff](const VoxelData& d) {
            if (d.subMesh < 0 || static_cast<size_t>(d.subMesh) >= readable.size()) return false;
            const auto& tex = readable[static_cast<size_t>(d.subMesh)];
            if (!tex) return false;
            Vector2 uv = UVOf(d);
            // The comparison is inclusive, so a cutoff of 0 still drops texels with zero alpha.
            return tex->GetPixel(TexelIndex(uv.x, tex->Width()), TexelIndex(uv.y, tex->Height())).a <= cutoff;
        };
    }
    MVoxels::ProcessVoxelData(vData, voxelDict, options);
}

void VoxelRun::FillCenterSpace() {
    PhaseClock clock(m_ms[kFill]);
    // Works on the culled cells and their updated face flags, so it must follow processing. Facing
    // surface cells at 3 and 7 on one scan line yield centres for 4, 5 and 6. Results are
    // appended, and None adds nothing.
    MVoxels::FillCenterSpace(vData, voxelDict, MV::fillCenter, centerVoxels);
}

Vector2 VoxelRun::UVOf(const VoxelData& cell) const {
    if (!vData.sourceMesh) return Vector2(0);
    // Blends the triangle's three coordinates by the cell's weights divided by their sum: weights
    // 1, 1, 2 count as 0.25, 0.25, 0.5.
    return GetUVCoord(vData.sourceMesh->Triangles(), vData.sourceMesh->UV(), cell);
}

Engine::GameObject* VoxelRun::GenerateVoxels() {
    PhaseClock clock(m_ms[kGeneration]);
    Engine::GameObject* src = m_source.Get();
    if (!src) {
        m_error = "the source object was destroyed during the run";
        return nullptr;
    }
    Engine::GameObject* root = Engine::GameObject::Create(src->Name() + " Voxels");
    auto* group = root->AddComponent<VoxelGroup>();
    group->voxelMesh = MV::voxelMesh;
    // unitVoxelRatio already contains voxelScale, which the group receives separately, so it is
    // divided out: 0.4 / 0.8 gives 0.5.
    group->ratio = MV::modifyVoxel ? vData.unitVoxelRatio.x / MV::voxelScale : vData.unitVoxelRatio.x;
    group->voxelScale = MV::modifyVoxel ? MV::voxelScale : 1.0f;
    group->uvType = MV::uvConversion;
    group->voxelMaterials = vData.sourceMaterials;
    const size_t n = voxelDict.Size();
    // These arrays are parallel and written by index below, so they need one slot for every cell
    // ForEach visits.
    group->voxels.assign(n, {});
    group->voxelPosition.assign(n, Vector3(0));
    group->submesh.assign(n, 0);
    const bool withUV = MV::uvConversion == UVConversion::SourceMesh;
    if (withUV) group->uvs.assign(n, Vector2(0));
    if (MV::fillCenter != FillCenterMethod::None) {
        group->centerMaterial = MV::centerMaterial ? MV::centerMaterial : MV::defaultMaterial();
        group->centerVoxelPosition = centerVoxels;
        group->centerVoxels.emplace(centerVoxels.size());
    }
    size_t i = 0;
    voxelDict.ForEach([&](const VoxelInt3&, const VoxelData& d) {
        group->voxelPosition[i] = d.center;
        group->submesh[i] = d.subMesh;
        if (withUV) group->uvs[i] = UVOf(d);
        ++i;
    });
    group->RebuildVoxels();

    Engine::Transform* st = src->GetTransform();
    Engine::Transform* rt = root->GetTransform();
    // Parented first, because the local position and rotation copied next are relative to the
    // source's parent.
    rt->SetParent(st->Parent(), false);
    rt->SetSiblingIndex(st->GetSiblingIndex() + 1);
    rt->SetLocalPosition(st->LocalPosition());
    rt->SetLocalRotation(st->LocalRotation());
    if (!MV::ignoreScaling) rt->SetLocalScale(st->LocalScale());
    return root;
}

} // namespace MVoxels
