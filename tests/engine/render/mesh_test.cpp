/*
 * Exercises Mesh as a container of vertices, sub-mesh index ranges, bounds and render keys, and as
 * a loader of OBJ files. The sub-meshes share one index list, so changing one range moves the
 * start of those after it. Rejected triangles must leave the mesh as it was and log an error,
 * while a failed load returns null and fills the error string.
 */
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {
std::string Fixture(const std::string& name) { return std::string(VW_TEST_DATA) + "/engine/render/" + name; }

void ExpectVec(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}
} // namespace

TEST(Mesh, BoundsFollowTheVertices) {
    Mesh m;
    // The corners are (-1, -2, -3) and (5, 2, 4). Their midpoint is the centre, and extents are
    // half the size.
    m.SetVertices({{-1, 2, 3}, {5, -2, 4}, {0, 0, -3}});
    ExpectVec(m.GetBounds().center, {2, 0, 0.5f});
    ExpectVec(m.GetBounds().extents, {3, 2, 3.5f});
    m.Clear();
    ExpectVec(m.GetBounds().extents, {0, 0, 0});
    EXPECT_EQ(m.VertexCount(), 0);
    EXPECT_EQ(m.SubMeshCount(), 0);
}

TEST(Mesh, TransformedBoundsOfARotatedBox) {
    // Built from centre and full size, so the extents start as (1, 2, 3). A quarter turn about y
    // swaps x and z, giving (3, 2, 1), and takes the centre from (1, 0, 0) to (0, 0, -1) before
    // the move up by 10.
    Bounds b({1, 0, 0}, {2, 4, 6});
    Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(0, 10, 0)) * glm::mat4_cast(AngleAxis(90, {0, 1, 0}));
    Bounds t = b.Transformed(m);
    ExpectVec(t.center, {0, 10, -1});
    ExpectVec(t.extents, {3, 2, 1});
}

TEST(Mesh, SubMeshesKeepTheirOwnRanges) {
    auto m = Mesh::CreateCube();
    ASSERT_EQ(m->SubMeshCount(), 1);
    EXPECT_EQ(m->GetSubMesh(0).indexCount, 36);
    ExpectVec(m->GetBounds().extents, {0.5f, 0.5f, 0.5f});

    // Sub-mesh 1 comes into being empty, so sub-mesh 2 starts right after the cube's 36 indices.
    ASSERT_TRUE(m->SetTriangles({0, 1, 2}, 2));  // grows to three sub-meshes
    EXPECT_EQ(m->SubMeshCount(), 3);
    EXPECT_EQ(m->GetSubMesh(1).indexCount, 0);
    EXPECT_EQ(m->GetSubMesh(2).indexStart, 36);
    // The first range drops from 36 indices to 6, so the third now starts at 6 and the list holds
    // 6 + 0 + 3 = 9. Its contents must survive the shift.
    ASSERT_TRUE(m->SetTriangles({4, 5, 6, 6, 7, 4}, 0));  // shrinks the first, shifts the rest
    EXPECT_EQ(m->GetSubMesh(2).indexStart, 6);
    EXPECT_EQ(m->GetTriangles(2), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m->Triangles().size(), 9u);

    LogCapture log;
    // The cube has 24 vertices, so 23 is the last valid index.
    EXPECT_FALSE(m->SetTriangles({0, 1, 24}, 1));  // no vertex 24
    EXPECT_FALSE(m->SetTriangles({0, 1}, 1));      // not a whole triangle
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(m->Triangles().size(), 9u);

    // Lowering the count also drops the indices of the sub-meshes removed.
    m->SetSubMeshCount(1);
    EXPECT_EQ(m->Triangles(), (std::vector<int32_t>{4, 5, 6, 6, 7, 4}));

    // Cutting the vertices under existing triangles leaves them harmless.
    m->SetVertices(std::vector<Vector3>(m->Vertices().begin(), m->Vertices().begin() + 5));
    // Only vertices 0 to 4 remain, yet the triangles still name 5, 6 and 7. Recalculating must not
    // read past the end and still yields one normal per vertex.
    m->RecalculateNormals();
    EXPECT_EQ(m->Normals().size(), 5u);
}

TEST(Mesh, CopiesAreIndependentAndKeepTheRenderKey) {
    auto a = Mesh::CreateCube();
    auto b = a->Clone();
    EXPECT_EQ(a->GetRenderKey().geometryHash, b->GetRenderKey().geometryHash);
    EXPECT_EQ(a->GetRenderKey().uvHash, b->GetRenderKey().uvHash);

    // A cube whose every uv is one texel shares geometry with the plain cube
    // and carries that texel as its constant uv.
    b->SetUV(std::vector<Vector2>(b->VertexCount(), Vector2(0.25f, 0.75f)));
    EXPECT_EQ(a->GetRenderKey().geometryHash, b->GetRenderKey().geometryHash);
    ASSERT_TRUE(b->GetRenderKey().constantUV.has_value());
    EXPECT_EQ(*b->GetRenderKey().constantUV, Vector2(0.25f, 0.75f));
    EXPECT_FALSE(a->GetRenderKey().constantUV.has_value());
    EXPECT_EQ(a->UV()[1], Vector2(1, 0));  // the original is untouched

    // This is a copy of the vertex list, so the mesh and its hash change only once it is handed
    // back through SetVertices.
    auto verts = b->Vertices();
    verts[0].x += 0.1f;
    b->SetVertices(verts);
    EXPECT_NE(a->GetRenderKey().geometryHash, b->GetRenderKey().geometryHash);
}

TEST(MeshObj, GroupsBecomeSubMeshesInFileOrder) {
    std::string error;
    auto m = Mesh::LoadObj(Fixture("two_groups.obj"), error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->SubMeshCount(), 2);
    // A quad fans into two triangles, hence 6 indices.
    EXPECT_EQ(m->GetSubMesh(0).indexCount, 6);  // the quad, fanned
    EXPECT_EQ(m->GetSubMesh(1).indexCount, 3);
    ExpectVec(m->GetBounds().center, {1, 1.5f, 2});
    ExpectVec(m->GetBounds().extents, {1, 1.5f, 2});
    ASSERT_EQ(m->UV().size(), m->Vertices().size());
    ASSERT_EQ(m->Normals().size(), m->Vertices().size());
    // No normals in the file: made from the faces. A corner only the quad
    // uses gets the quad's normal, up or down.
    EXPECT_NEAR(std::abs(m->Normals()[m->GetTriangles(0)[1]].y), 1.0f, 1e-5f);
}

TEST(MeshObj, MaterialsBecomeSubMeshesAndRepeatsJoinTheirFirst) {
    std::string error;
    auto m = Mesh::LoadObj(Fixture("materials.obj"), error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->SubMeshCount(), 2);
    // Two triangles under the same material, 3 indices each, land in one sub-mesh although the
    // material is named again later.
    EXPECT_EQ(m->GetSubMesh(0).indexCount, 6);  // both Glass faces
    EXPECT_EQ(m->GetSubMesh(1).indexCount, 3);
}

TEST(MeshObj, BadFilesGiveOneClearLine) {
    struct Case { const char* file; const char* says; };
    const Case cases[] = {
        {"bad_vertex.obj", "indices out of bounds (line 5"},
        {"bad_normal.obj", "normal indices out of bounds (line 5"},
        {"no_faces.obj", "no faces"},
        {"missing.obj", "cannot open the file"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto m = Mesh::LoadObj(Fixture(c.file), error);
        EXPECT_FALSE(m) << c.file;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
        // The message must carry the file name as well as the reason, all on a single line.
        EXPECT_NE(error.find(c.file), std::string::npos) << "names the file: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}
