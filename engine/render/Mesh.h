#pragma once
// Mesh: triangle geometry with per-vertex normals and one texture-coordinate
// channel, split into sub-meshes (ranges of the index list, one material
// each). Meshes are assets held by std::shared_ptr; the renderer reads them
// at draw time, so a change shows in the next rendered frame.
//
// Arrays are independent: normals and uvs are used only while they are as
// long as the vertex array. Setting vertices recomputes the bounds.
// Triangles are front-facing where cross(b - a, c - a) points at the viewer.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// An axis-aligned box as centre and half-size.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }
    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vector3& p) const;
    // The box around this one after an affine transform.
    Bounds Transformed(const Matrix4x4& m) const;
    bool operator==(const Bounds&) const = default;
};

struct SubMeshDescriptor {
    int32_t indexStart = 0;
    int32_t indexCount = 0;
};

class Mesh : public Asset {
public:
    Mesh() = default;

    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    const std::vector<Vector3>& Normals() const { return m_normals; }
    const std::vector<Vector2>& UV() const { return m_uv; }
    // Every sub-mesh's indices, in sub-mesh order.
    const std::vector<int32_t>& Triangles() const { return m_indices; }
    int VertexCount() const { return static_cast<int>(m_vertices.size()); }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUV(std::vector<Vector2> uv);
    // One sub-mesh of all the triangles. Refused (logged, mesh unchanged)
    // when the count is not a multiple of 3 or an index is not a vertex.
    bool SetTriangles(std::vector<int32_t> indices);
    // Replaces the triangles of one sub-mesh (growing the sub-mesh count if needed).
    bool SetTriangles(std::vector<int32_t> indices, int subMesh);
    std::vector<int32_t> GetTriangles(int subMesh) const;

    int SubMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    // Fewer sub-meshes drop the indices of the removed ones; more add empty ones.
    void SetSubMeshCount(int count);
    SubMeshDescriptor GetSubMesh(int index) const;

    const Bounds& GetBounds() const { return m_bounds; }
    void SetBounds(const Bounds& b) { m_bounds = b; ++m_version; }
    void RecalculateBounds();
    // Area-weighted face normals averaged per vertex.
    void RecalculateNormals();

    // Empties every array and the sub-mesh list.
    void Clear();
    // Copies geometry, sub-meshes and bounds (not the name).
    void CopyFrom(const Mesh& other);
    std::shared_ptr<Mesh> Clone() const;

    // Bumped by every change; renderers compare it to notice edits.
    uint64_t Version() const { return m_version; }

    // What the renderer batches by, recomputed lazily after a change.
    // geometryHash covers positions, normals, indices and sub-meshes;
    // uvHash the texture coordinates. When every uv is the same value,
    // constantUV holds it: such meshes share one GPU copy with every other
    // mesh of the same geometry, the uv coming per instance.
    struct RenderKey {
        uint64_t geometryHash = 0;
        uint64_t uvHash = 0;
        std::optional<Vector2> constantUV;
    };
    const RenderKey& GetRenderKey() const;

    // Reads a Wavefront OBJ file. Groups, or materials when the file names
    // any, become sub-meshes in the order of their first face. Null with a
    // one-line reason (file and line) on any error.
    static std::shared_ptr<Mesh> LoadObj(const std::string& file, std::string& error);
    // A unit cube centred on the origin: 24 vertices, one sub-mesh.
    static std::shared_ptr<Mesh> CreateCube();
    // A unit square in the x-z plane facing +y (10 x 10 units when size = 10).
    static std::shared_ptr<Mesh> CreatePlane(float size = 1.0f);
    // A unit square in the x-y plane facing -z (towards a default camera).
    static std::shared_ptr<Mesh> CreateQuad();

private:
    bool ValidIndices(const std::vector<int32_t>& idx) const;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uv;
    std::vector<int32_t> m_indices;
    std::vector<SubMeshDescriptor> m_subMeshes;
    Bounds m_bounds;
    uint64_t m_version = 1;
    mutable RenderKey m_key;
    mutable uint64_t m_keyVersion = 0;
};

} // namespace Engine
