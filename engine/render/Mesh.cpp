/*
 * Stores a mesh as vertex arrays plus one index list, which submeshes divide into consecutive
 * ranges. Each edit raises m_version, and GetRenderKey() compares that with the version it last
 * hashed, so hashing is repeated only after a change. Vertices must be set before triangles,
 * because indices are checked against the current vertex count; the built-in shapes at the end
 * follow that order. Vertices can still be replaced by fewer later, so code that follows indices
 * has to check them again.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <cstring>

namespace Engine {

void Bounds::Encapsulate(const Vector3& p) {
    Vector3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
    *this = FromMinMax(mn, mx);
}

void Bounds::Encapsulate(const Bounds& b) {
    Vector3 mn = glm::min(Min(), b.Min()), mx = glm::max(Max(), b.Max());
    *this = FromMinMax(mn, mx);
}

// Points exactly on a face count as inside.
bool Bounds::Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Bounds out;
    out.center = Vector3(m * Vector4(center, 1.0f));
    // The extents of a transformed box are the absolute matrix times the extents.
    glm::mat3 a(m);
    // Without the absolute values, signs would cancel or turn extents negative. A quarter turn
    // about z takes extents (1, 2, 3) to (2, 1, 3).
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) a[c][r] = std::fabs(a[c][r]);
    out.extents = a * extents;
    return out;
}

// ------------------------------------------------------------------ arrays

void Mesh::SetVertices(std::vector<Vector3> v) {
    m_vertices = std::move(v);
    // This also raises m_version, so it is not raised here.
    RecalculateBounds();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    m_normals = std::move(n);
    ++m_version;
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    m_uv = std::move(uv);
    ++m_version;
}

// Logs the first problem and returns false; the setters call this before touching the mesh, so a
// refused list leaves it as it was. An empty list is valid.
bool Mesh::ValidIndices(const std::vector<int32_t>& idx) const {
    std::string name = Name().empty() ? ResourcePath() : Name();
    if (idx.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': " + std::to_string(idx.size()) + " indices are not whole triangles");
        return false;
    }
    for (int32_t i : idx)
        if (i < 0 || i >= VertexCount()) {
            Log::Error("Mesh '" + name + "': index " + std::to_string(i) + " is not one of the " +
                       std::to_string(VertexCount()) + " vertices");
            return false;
        }
    return true;
}

bool Mesh::SetTriangles(std::vector<int32_t> indices) {
    if (!ValidIndices(indices)) return false;
    // Replaces all submeshes with a single one. The size must be read before the list is moved
    // from on the next line.
    m_subMeshes = {SubMeshDescriptor{0, static_cast<int32_t>(indices.size())}};
    m_indices = std::move(indices);
    ++m_version;
    return true;
}

bool Mesh::SetTriangles(std::vector<int32_t> indices, int subMesh) {
    if (subMesh < 0) return false;
    if (!ValidIndices(indices)) return false;
    // Must come before the reference below is taken, as resizing m_subMeshes can move its
    // elements. Any submeshes added in between are empty.
    if (subMesh >= SubMeshCount()) SetSubMeshCount(subMesh + 1);
    SubMeshDescriptor& d = m_subMeshes[subMesh];
    // Later ranges shift by the change in length. With submeshes of 6, 3 and 6 indices, giving the
    // middle one 9 makes delta 6, and the last start moves from 9 to 15.
    int32_t delta = static_cast<int32_t>(indices.size()) - d.indexCount;
    m_indices.erase(m_indices.begin() + d.indexStart, m_indices.begin() + d.indexStart + d.indexCount);
    m_indices.insert(m_indices.begin() + d.indexStart, indices.begin(), indices.end());
    d.indexCount = static_cast<int32_t>(indices.size());
    for (size_t s = subMesh + 1; s < m_subMeshes.size(); ++s) m_subMeshes[s].indexStart += delta;
    ++m_version;
    return true;
}

std::vector<int32_t> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) return {};
    const SubMeshDescriptor& d = m_subMeshes[subMesh];
    return {m_indices.begin() + d.indexStart, m_indices.begin() + d.indexStart + d.indexCount};
}

void Mesh::SetSubMeshCount(int count) {
    count = std::max(count, 0);
    if (count < SubMeshCount()) {
        // Cuts the index list where the last kept submesh ends, which relies on the ranges lying
        // back to back in order.
        int32_t end = count == 0 ? 0 : m_subMeshes[count - 1].indexStart + m_subMeshes[count - 1].indexCount;
        m_indices.resize(end);
    }
    int32_t end = static_cast<int32_t>(m_indices.size());
    // Added submeshes are empty and start at the end of the indices, ready for SetTriangles to
    // insert there.
    m_subMeshes.resize(count, SubMeshDescriptor{end, 0});
    ++m_version;
}

SubMeshDescriptor Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= SubMeshCount()) return {};
    return m_subMeshes[index];
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds();
    } else {
        // Starts from a real vertex, not from zero, so a mesh away from the origin does not get a
        // box stretched to reach it.
        Vector3 mn = m_vertices[0], mx = m_vertices[0];
        for (const Vector3& v : m_vertices) { mn = glm::min(mn, v); mx = glm::max(mx, v); }
        m_bounds = Bounds::FromMinMax(mn, mx);
    }
    ++m_version;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(m_vertices.size(), Vector3(0));
    const int nv = VertexCount();
    for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        int a = m_indices[i], b = m_indices[i + 1], c = m_indices[i + 2];
        // Vertices may have been cut since the triangles were set.
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles weigh more in the shared normal.
        Vector3 f = glm::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
        n[a] += f; n[b] += f; n[c] += f;
    }
    for (Vector3& v : n) {
        float l = glm::length(v);
        // A vertex with no triangles, or whose face normals cancel out, gets straight up instead
        // of a division by zero.
        v = l > 0 ? v / l : Vector3(0, 1, 0);
    }
    SetNormals(std::move(n));
}

void Mesh::Clear() {
    m_vertices.clear();
    m_normals.clear();
    m_uv.clear();
    m_indices.clear();
    m_subMeshes.clear();
    m_bounds = Bounds();
    ++m_version;
}

void Mesh::CopyFrom(const Mesh& o) {
    // Copying onto itself changes nothing, so the version stays and the cached key remains valid.
    if (&o == this) return;
    m_vertices = o.m_vertices;
    m_normals = o.m_normals;
    m_uv = o.m_uv;
    m_indices = o.m_indices;
    m_subMeshes = o.m_subMeshes;
    m_bounds = o.m_bounds;
    // Raises this mesh's own version rather than taking the other's, which could equal
    // m_keyVersion and leave a stale key in use.
    ++m_version;
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>();
    m->CopyFrom(*this);
    m->SetName(Name());
    return m;
}

// ------------------------------------------------------------------ render key

namespace {
// Eight bytes a step (a mesh edited every frame is hashed every frame),
// each step mixed well enough to tell meshes apart (the renderer also
// compares counts before sharing geometry).
uint64_t Hash(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    auto mix = [&h](uint64_t w) {
        h ^= w;
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // Copied rather than read through a cast pointer, since the data need not be aligned for
        // 64-bit reads.
        std::memcpy(&w, p + i, 8);
        mix(w);
    }
    uint64_t tail = 0;
    if (i < n) std::memcpy(&tail, p + i, n - i);
    // The length goes into the top byte because zero padding hides it: the bytes {1} and {1, 0}
    // leave the same tail and differ only here.
    mix(tail ^ (static_cast<uint64_t>(n) << 56));
    return h;
}
template <class T>
uint64_t HashVec(uint64_t h, const std::vector<T>& v) {
    // Hashing the count first marks where one array ends and the next begins, and makes an empty
    // array count too.
    uint64_t n = v.size();
    h = Hash(h, &n, sizeof n);
    return v.empty() ? h : Hash(h, v.data(), v.size() * sizeof(T));
}
} // namespace

const Mesh::RenderKey& Mesh::GetRenderKey() const {
    // The returned reference is to the cached key, so a later call after an edit overwrites what
    // the caller sees; copy it to keep it.
    if (m_keyVersion == m_version) return m_key;
    uint64_t h = 14695981039346656037ull;
    h = HashVec(h, m_vertices);
    // Normals and uvs that do not match the vertex count are not drawn, so
    // they must not split batches either.
    h = HashVec(h, m_normals.size() == m_vertices.size() ? m_normals : std::vector<Vector3>{});
    h = HashVec(h, m_indices);
    h = HashVec(h, m_subMeshes);
    m_key.geometryHash = h;
    m_key.constantUV.reset();
    bool uvUsed = m_uv.size() == m_vertices.size() && !m_uv.empty();
    if (uvUsed) {
        // One uv shared by all vertices is reported as a value instead of being hashed. Two cubes
        // that differ only in that uv get equal hashes, with uvHash 0, and differ only in
        // constantUV.
        bool same = true;
        for (const Vector2& u : m_uv)
            if (u != m_uv[0]) { same = false; break; }
        if (same) m_key.constantUV = m_uv[0];
    }
    m_key.uvHash = uvUsed && !m_key.constantUV ? HashVec(14695981039346656037ull, m_uv) : 0;
    m_keyVersion = m_version;
    return m_key;
}

// ------------------------------------------------------------------ shapes

std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto m = std::make_shared<Mesh>();
    m->SetName("Cube");
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int32_t> idx;
    // Each face: normal, and two in-plane axes whose cross product is the normal.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (auto& f : faces) {
        Vector3 nn = f[0], a = f[1], b = f[2];
        // Puts the axes in the order whose cross product points outward, which the winding below
        // depends on. For +x, cross(+z, +y) is -x, so they are swapped.
        if (glm::dot(glm::cross(a, b), nn) < 0) std::swap(a, b);
        int32_t base = static_cast<int32_t>(v.size());
        const float cs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Corners are not shared between faces, so each face keeps its own flat normal and full uv
        // square: 24 vertices and 36 indices in all.
        for (auto& c : cs) {
            v.push_back(nn * 0.5f + a * (c[0] * 0.5f) + b * (c[1] * 0.5f));
            n.push_back(nn);
            uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
        }
        for (int32_t i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
    }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(idx));
    return m;
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float size) {
    auto m = std::make_shared<Mesh>();
    m->SetName("Plane");
    // The size is the full edge length: 10 puts the corners at -5 and 5, centred on the origin.
    float h = size * 0.5f;
    m->SetVertices({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}});
    m->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    m->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // cross(+x, +z) is -y, so wind the other way round to face up.
    m->SetTriangles({0, 2, 1, 0, 3, 2});
    return m;
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto m = std::make_shared<Mesh>();
    m->SetName("Quad");
    // With no rotation on either, a camera looking along +z sees the front of a quad ahead of it.
    m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // cross(+x, +y) is +z; the quad faces -z.
    m->SetTriangles({0, 2, 1, 0, 3, 2});
    return m;
}

} // namespace Engine
