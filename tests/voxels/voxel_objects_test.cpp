// The voxel model's objects: how a group builds, names and textures its
// voxels, fits colliders, reports the ground, shakes and puts voxels back.
#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"
#include "framework/core/MObjectPool.h"
#include "tests/voxels/VoxelTestKit.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/VoxelGroup.h"

#include <gtest/gtest.h>

using namespace Engine;
using MVoxels::Voxel;
using MVoxels::VoxelGroup;

namespace {

struct Objects : ::testing::Test {
    VoxelTest::World world;

    // A group of voxels at the given cell centres, built the way the
    // voxelizer builds one (arrays first, then RebuildVoxels).
    VoxelGroup* Group(std::vector<Vector3> centres, MVoxels::UVConversion mode, float ratio = 0.5f) {
        GameObject* root = GameObject::Create("Model Voxels");
        auto* g = root->AddComponent<VoxelGroup>();
        g->voxelMesh = MVoxels::MeshVoxelizer::defaultVoxelMesh();
        g->ratio = ratio;
        g->voxelScale = 1;
        g->uvType = mode;
        g->voxelMaterials = {std::make_shared<Material>(), std::make_shared<Material>()};
        g->voxelPosition = centres;
        g->voxels.assign(centres.size(), {});
        g->submesh.assign(centres.size(), 0);
        if (mode == MVoxels::UVConversion::SourceMesh)
            for (size_t i = 0; i < centres.size(); ++i) g->uvs.emplace_back(0.1f * i, 0.5f);
        g->RebuildVoxels();
        return g;
    }
    static void RunToEnd(Routine r) {
        while (r.MoveNext()) {}
    }
    // Runs IDispose in the frame loop, as the game does, and destroys the root.
    void Dispose(VoxelGroup* g) {
        bool done = false;
        g->StartCoroutine([](VoxelGroup* g, bool* done) -> Routine {
            co_yield g->IDispose();
            *done = true;
        }(g, &done));
        for (int f = 0; f < 5 && !done; ++f) world.runtime.Frame();
        ASSERT_TRUE(done);
        Destroy(g->GetGameObject());
        world.runtime.Frame();
    }
};

} // namespace

TEST_F(Objects, ThreeCellsInSourceMeshModeAreNamedPlacedAndTexturedPerCell) {
    VoxelGroup* g = Group({{0.25f, 0.25f, 0.25f}, {0.75f, 0.25f, 0.25f}, {0.25f, 0.75f, 0.25f}},
                          MVoxels::UVConversion::SourceMesh);
    g->submesh = {0, 1, 0};
    ASSERT_EQ(g->GetTransform()->ChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        Voxel* v = g->voxels[static_cast<size_t>(i)].Get();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetGameObject()->Name(), "Voxel_" + std::to_string(i));
        EXPECT_EQ(v->GetTransform()->Parent(), g->GetTransform());
        EXPECT_EQ(v->GetTransform()->LocalPosition(), g->voxelPosition[static_cast<size_t>(i)]);
        EXPECT_EQ(v->Id(), i);
        auto mesh = v->GetComponent<MeshFilter>()->SharedMesh();
        EXPECT_EQ(mesh, v->OwnMesh()) << "each voxel has its own mesh";
        ASSERT_FALSE(mesh->UV().empty());
        for (const Vector2& uv : mesh->UV()) EXPECT_EQ(uv, g->uvs[static_cast<size_t>(i)]);
        EXPECT_NEAR(mesh->GetBounds().Size().x, 0.5f, 1e-6f) << "the cube scaled by ratio";
    }
    // Building again makes nothing new and keeps each voxel's material by sub-mesh.
    g->RebuildVoxels();
    EXPECT_EQ(g->GetTransform()->ChildCount(), 3);
    EXPECT_EQ(MObjectPool::CountSpawned(world.host->voxel), 3);
    EXPECT_EQ(g->voxels[0]->Renderer()->SharedMaterial(), g->voxelMaterials[0]);
}

// A voxel keeps its own mesh for life and refills it from whatever it is
// given, one after another: a plain cube, a mesh of two sub-meshes, a smaller
// mesh whose stated bounds are wrong, and the cube again. Each time it shows
// exactly that geometry as one sub-mesh, with its bounds taken from its
// vertices and every texture coordinate the given one.
TEST_F(Objects, AVoxelRefillsItsOwnMeshFromEachMeshItIsGiven) {
    VoxelGroup* g = Group({{0, 0, 0}}, MVoxels::UVConversion::SourceMesh);
    Voxel* v = g->voxels[0].Get();
    ASSERT_NE(v, nullptr);
    const std::shared_ptr<Mesh> own = v->OwnMesh();
    auto cube = g->SharedVoxelMesh();
    auto twoParts = VoxelTest::MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                        {{0, 1, 2}, {0, 2, 3}});
    auto small = VoxelTest::MakeMesh({{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}, {{0, 0}, {1, 0}, {0, 1}}, {{0, 2, 1}});
    small->SetBounds(Bounds(Vector3(5), Vector3(9)));
    struct Case { std::shared_ptr<Mesh> source; Vector2 uv; } cases[] = {
        {cube, {0.25f, 0.5f}}, {twoParts, {0.75f, 0.125f}}, {small, {0.5f, 0.5f}}, {cube, {0.125f, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source->VertexCount());
        v->UpdateVoxel(c.source, c.uv);
        ASSERT_EQ(v->OwnMesh(), own) << "reused, never replaced";
        EXPECT_EQ(v->GetComponent<MeshFilter>()->SharedMesh(), own);
        EXPECT_EQ(own->Vertices(), c.source->Vertices());
        EXPECT_EQ(own->Normals(), c.source->Normals());
        EXPECT_EQ(own->Triangles(), c.source->Triangles());
        ASSERT_EQ(own->SubMeshCount(), 1);
        EXPECT_EQ(own->GetSubMesh(0).indexCount, static_cast<int32_t>(c.source->Triangles().size()));
        EXPECT_EQ(own->UV(), std::vector<Vector2>(c.source->UV().size(), c.uv));
        Mesh fitted;
        fitted.SetVertices(c.source->Vertices());
        EXPECT_EQ(own->GetBounds(), fitted.GetBounds());
    }
}

TEST_F(Objects, NoneModeSharesTheGroupMeshWithZeroTextureCoordinates) {
    // The voxels come from the pool, from a model with meshes of their own
    // and twice the size.
    VoxelGroup* earlier = Group({{0, 0, 0}, {1, 0, 0}}, MVoxels::UVConversion::SourceMesh, 1.0f);
    RunToEnd(earlier->IInit());
    Dispose(earlier);
    VoxelGroup* g = Group({{0, 0, 0}, {1, 0, 0}}, MVoxels::UVConversion::None);
    ASSERT_EQ(MObjectPool::CountPooled(world.host->voxel), 0) << "both reused";
    for (auto& r : g->voxels) EXPECT_EQ(r->GetComponent<MeshFilter>()->SharedMesh(), g->SharedVoxelMesh());
    ASSERT_FALSE(g->SharedVoxelMesh()->UV().empty());
    for (const Vector2& uv : g->SharedVoxelMesh()->UV()) EXPECT_EQ(uv, Vector2(0, 0));
    // The boxes fit the shared mesh the voxels show, not a mesh of their own.
    RunToEnd(g->IInit());
    for (auto& r : g->voxels) EXPECT_NEAR(r->Collider()->Size().x, 0.5f, 1e-6f);
}

TEST_F(Objects, CentreVoxelsTakeTheCentreMaterialAndTheSharedMesh) {
    GameObject* root = GameObject::Create("Filled Voxels");
    auto* g = root->AddComponent<VoxelGroup>();
    g->voxelMesh = MVoxels::MeshVoxelizer::defaultVoxelMesh();
    g->voxelScale = 1;
    g->centerMaterial = std::make_shared<Material>();
    g->centerVoxelPosition = std::vector<Vector3>{{0, 1, 0}, {0, 2, 0}};
    g->centerVoxels.emplace(2);
    g->RebuildVoxels();
    for (int j = 0; j < 2; ++j) {
        GameObject* c = (*g->centerVoxels)[static_cast<size_t>(j)].Get();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Name(), "CenterVoxel_" + std::to_string(j));
        EXPECT_EQ(c->GetTransform()->LocalPosition(), Vector3(0, 1.0f + j, 0));
        EXPECT_EQ(c->GetComponent<MeshRenderer>()->SharedMaterial(), g->centerMaterial);
        EXPECT_EQ(c->GetComponent<MeshFilter>()->SharedMesh(), g->SharedVoxelMesh());
    }
}

TEST_F(Objects, InitSetsTheGroundBelowTheLowestVoxel) {
    struct Case { float lowest, boxHeight, ground; };
    for (auto c : {Case{0.3f, 0.2f, -0.1f}, Case{-1.0f, 0.2f, -1.1f}}) {
        VoxelGroup* g = Group({{0, c.lowest + 1.0f, 0}, {0, c.lowest, 0}}, MVoxels::UVConversion::SourceMesh,
                              c.boxHeight);
        RunToEnd(g->IInit());
        EXPECT_NEAR(world.host->ground, c.ground, 1e-5f) << c.lowest;
        Voxel* v = g->voxels[1].Get();
        EXPECT_NEAR(v->Collider()->Size().y, c.boxHeight, 1e-6f);
        EXPECT_FALSE(v->Body()->UseGravity());
        EXPECT_FALSE(v->Body()->IsKinematic());
    }
}

TEST_F(Objects, WigleStartsOnceAndEndsBackAtRest) {
    VoxelGroup* g = Group({{0, 0, 0}}, MVoxels::UVConversion::SourceMesh);
    Voxel* v = g->voxels[0].Get();
    v->Wigle();
    auto first = v->CurrentSequence();
    ASSERT_NE(first, nullptr);
    world.runtime.RunFrames(30);  // half a second: still shaking
    v->Wigle();
    EXPECT_EQ(v->CurrentSequence(), first) << "a second call while shaking starts nothing";
    EXPECT_NE(v->GetTransform()->LocalPosition(), Vector3(0));
    world.runtime.RunFrames(120);
    EXPECT_EQ(v->CurrentSequence(), nullptr);
    EXPECT_EQ(v->GetTransform()->LocalScale(), Vector3(1));
    EXPECT_EQ(v->GetTransform()->LocalRotation(), Quaternion(1, 0, 0, 0));
}

TEST_F(Objects, ResetVoxelsPutsAFallenVoxelBack) {
    VoxelGroup* g = Group({{0, 2, 0}, {1, 2, 0}}, MVoxels::UVConversion::SourceMesh);
    RunToEnd(g->IInit());
    Voxel* v = g->voxels[1].Get();
    auto paint = std::make_shared<Material>();
    v->Renderer()->SetSharedMaterial(paint);
    v->ActiveLayer();
    v->Body()->SetUseGravity(true);
    v->GetTransform()->SetLocalScale(Vector3(0.5f));
    world.runtime.RunFrames(30);  // falls
    EXPECT_LT(v->GetTransform()->LocalPosition().y, 1.9f);
    EXPECT_TRUE(v->IsActive());
    EXPECT_EQ(world.host->activated, (std::vector<int32_t>{1}));
    g->ResetVoxels();
    EXPECT_EQ(v->GetTransform()->LocalPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(v->GetTransform()->LocalScale(), Vector3(1));
    EXPECT_EQ(v->GetTransform()->LocalRotation(), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(v->Body()->Velocity(), Vector3(0));
    EXPECT_FALSE(v->Body()->UseGravity());
    EXPECT_FALSE(v->IsActive());
    EXPECT_EQ(v->Renderer()->SharedMaterial(), world.host->current);
    world.runtime.RunFrames(10);
    EXPECT_NEAR(v->GetTransform()->LocalPosition().y, 2.0f, 1e-4f) << "weightless again: stays";
}

// A voxel blasted off its centre spins fast; reset, it is back in its cell
// unturned and stays so.
TEST_F(Objects, ResetVoxelsStopsTheSpinOfAVoxelBlastedOffCentre) {
    VoxelGroup* g = Group({{0, 2, 0}}, MVoxels::UVConversion::SourceMesh);
    RunToEnd(g->IInit());
    Voxel* v = g->voxels[0].Get();
    v->Body()->SetUseGravity(true);
    v->Body()->AddExplosionForce(6.0f, Vector3(0.25f, 1.5f, 0), 0.0f, 0.0f, ForceMode::Impulse);
    world.runtime.Frame();
    ASSERT_GT(glm::length(v->Body()->AngularVelocity()), 20.0f) << "spinning";
    g->ResetVoxels();
    world.runtime.RunFrames(30);
    EXPECT_EQ(v->Body()->AngularVelocity(), Vector3(0));
    EXPECT_NEAR(std::abs(v->GetTransform()->LocalRotation().w), 1.0f, 1e-6f) << "not turned";
    EXPECT_NEAR(glm::length(v->GetTransform()->LocalPosition() - Vector3(0, 2, 0)), 0.0f, 1e-5f);
}

// A shrink pending and a move under way when the model is disposed: the next
// model of the same shape gets the same copies from the pool, and every
// voxel stays in its cell at full size.
TEST_F(Objects, TweensUnderWayAtDisposalDoNotReachTheNextModel) {
    const std::vector<Vector3> cells{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    VoxelGroup* g = Group(cells, MVoxels::UVConversion::SourceMesh);
    RunToEnd(g->IInit());
    g->voxels[0]->ActiveReset();
    Tweens::BlendableLocalMoveBy(g->voxels[1]->GetTransform(), Vector3(0, 3, 0), 1.0f);
    world.runtime.Frame();
    Dispose(g);
    VoxelGroup* next = Group(cells, MVoxels::UVConversion::SourceMesh);
    RunToEnd(next->IInit());
    ASSERT_EQ(MObjectPool::CountPooled(world.host->voxel), 0) << "the same copies";
    world.runtime.RunFrames(150);
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        Transform* t = next->voxels[i]->GetTransform();
        EXPECT_EQ(t->LocalScale(), Vector3(1));
        EXPECT_NEAR(glm::length(t->LocalPosition() - cells[i]), 0.0f, 1e-5f);
    }
}

TEST_F(Objects, DisposeHandsEveryChildBackToThePool) {
    VoxelGroup* g = Group({{0, 0, 0}, {1, 0, 0}}, MVoxels::UVConversion::SourceMesh);
    g->centerMaterial = std::make_shared<Material>();
    g->centerVoxelPosition = std::vector<Vector3>{{0, 1, 0}};
    g->centerVoxels.emplace(1);
    g->RebuildVoxels();
    bool done = false;
    g->StartCoroutine([](VoxelGroup* g, bool* done) -> Routine {
        co_yield g->IDispose();
        *done = true;
    }(g, &done));
    world.runtime.RunFrames(3);
    EXPECT_TRUE(done);
    EXPECT_TRUE(g->voxels.empty());
    EXPECT_FALSE(g->centerVoxels.has_value());
    EXPECT_EQ(MObjectPool::CountSpawned(world.host->voxel), 0);
    EXPECT_EQ(MObjectPool::CountPooled(world.host->voxel), 2);
    EXPECT_EQ(MObjectPool::CountPooled(world.host->center), 1);
}
