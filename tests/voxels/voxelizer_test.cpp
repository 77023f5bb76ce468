// A voxelization run inside the frame loop: timing, delivery, errors, the
// settings it writes back, the alpha cut-out and where the model lands.
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/rx/Streams.h"
#include "framework/core/MObjectPool.h"
#include "tests/voxels/VoxelTestKit.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/VoxelGroup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Engine;
using MVoxels::MeshVoxelizer;
using VoxelTest::MakeMesh;

namespace {

// An axis-aligned box, 12 outward triangles, uv (x, y) of each corner.
std::shared_ptr<Mesh> Box(Vector3 lo, Vector3 hi) {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of the index picks x, bit 1 y and bit 2 z, so corner 5 (binary 101) is (hi.x,
        // lo.y, hi.z). The quads below rely on this numbering.
        v.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        uv.emplace_back(i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f);
    }
    std::vector<int32_t> t;
    int q[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each quad is split along the diagonal from its first to its third corner, which keeps the
    // winding of both triangles the same as the quad's.
    for (auto& f : q) t.insert(t.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return MakeMesh(v, uv, {t});
}

// The voxelizer's settings are static and outlive a test, so the constructor puts the ones these
// tests depend on back to a known state. A test then changes just what it is about. Tests that
// call Run twice carry their changes from the first run into the second.
struct Voxelizer : ::testing::Test {
    VoxelTest::World world;
    LogCapture log;
    Voxelizer() {
        MeshVoxelizer::generationType = MVoxels::GenerationType::SeparateVoxels;
        MeshVoxelizer::voxelSizeType = MVoxels::VoxelSizeType::Subdivision;
        MeshVoxelizer::subdivisionLevel = 2;
        MeshVoxelizer::precision = MVoxels::Precision::Standard;
        MeshVoxelizer::uvConversion = MVoxels::UVConversion::SourceMesh;
        MeshVoxelizer::approximation = false;
        MeshVoxelizer::ignoreScaling = false;
        MeshVoxelizer::alphaCutout = false;
        MeshVoxelizer::modifyVoxel = false;
        MeshVoxelizer::fillCenter = MVoxels::FillCenterMethod::None;
        MeshVoxelizer::centerMaterial = nullptr;
        MeshVoxelizer::CutoffValue = 0.5f;
    }
    // The destructor body runs before the members are destroyed, so the static reference is
    // dropped while world still exists.
    ~Voxelizer() override { MeshVoxelizer::sourceObject = nullptr; }

    GameObject* Source(std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials = {}) {
        GameObject* go = GameObject::Create("Src");
        go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        // A renderer gets at least one material, so tests that don't care about colour can leave
        // the list out.
        if (materials.empty()) materials.push_back(std::make_shared<Material>());
        go->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
        return go;
    }

    // The defaults mean that nothing arrived: a frame of -1, no values, an empty root and no error
    // text. A test can therefore tell silence from an empty delivery, which still counts as one
    // value.
    struct Outcome {
        int values = 0;
        int frame = -1;  // frame of the delivery or the error
        Ref<GameObject> root;
        std::string error;
    };
    // Starts a run and drives the frame loop by hand. The callbacks capture frame by reference and
    // read it before the loop increments it, so the recorded number is the zero-based index of the
    // frame that delivered. The source stays set in the static setting afterwards.
    Outcome Run(GameObject* source) {
        MeshVoxelizer::sourceObject = source;
        Outcome o;
        int frame = 0;
        auto sub = Rx::FromRoutine<Ref<GameObject>>([](MeshVoxelizer::Observer ob) {
                       return MeshVoxelizer::IVoxelizeMesh(ob);
                   }).Subscribe([&](const Ref<GameObject>& g) { ++o.values; o.root = g; o.frame = frame; },
                                [&](std::exception_ptr e) {
                                    o.frame = frame;
                                    // The error channel carries an exception_ptr, and its text can
                                    // only be read by throwing it again.
                                    try { std::rethrow_exception(e); } catch (const std::exception& x) { o.error = x.what(); }
                                });
        // Twelve frames leave room after the five phases, so a second, unwanted delivery would
        // show up in values.
        for (; frame < 12; ++frame) world.runtime.Frame();
        sub.Dispose();
        return o;
    }
};

} // namespace

TEST_F(Voxelizer, OneResultAfterTheSameNumberOfFramesWhateverTheMeshSize) {
    Outcome small = Run(Source(Box({0, 0, 0}, {2, 1, 1})));
    MeshVoxelizer::subdivisionLevel = 24;
    // The first model is not destroyed, so both exist side by side for the spawn count at the end.
    Outcome large = Run(Source(Box({0, 0, 0}, {2, 1, 1})));
    ASSERT_EQ(small.values, 1);
    ASSERT_EQ(large.values, 1);
    EXPECT_TRUE(small.error.empty() && large.error.empty());
    EXPECT_GE(small.frame, 5) << "five phases, one frame each";
    EXPECT_EQ(small.frame, large.frame);
    auto* group = large.root->GetComponent<MVoxels::VoxelGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(large.root->Name(), "Src Voxels");
    // A 24 x 12 x 12 shell; every cell is one pooled voxel child.
    EXPECT_EQ(group->voxels.size(), static_cast<size_t>(24 * 12 * 12 - 22 * 10 * 10));
    EXPECT_EQ(large.root->GetTransform()->ChildCount(), static_cast<int>(group->voxels.size()));
    // The pool counts voxels of both models: 3456 - 2200 = 1256 for the large one plus those of
    // the small one.
    const size_t both = group->voxels.size() + small.root->GetComponent<MVoxels::VoxelGroup>()->voxels.size();
    EXPECT_EQ(MObjectPool::CountSpawned(world.host->voxel), static_cast<int32_t>(both));
}

TEST_F(Voxelizer, LevelIsClampedAndWrittenBack) {
    struct Case { int32_t level, after; };
    for (auto c : {Case{0, 1}, Case{-3, 1}, Case{600, 500}}) {
        MeshVoxelizer::generationType = MVoxels::GenerationType::SingleMesh;  // no 500-cell model to build
        MeshVoxelizer::subdivisionLevel = c.level;
        // At the upper limit of 500 the cell edge is 1 / 500 = 0.002, so the thin box is only
        // about two cells across and the grid stays small.
        Outcome o = Run(Source(Box({0, 0, 0}, {1, 0.004f, 0.004f})));
        EXPECT_EQ(MeshVoxelizer::subdivisionLevel, c.after) << c.level;
        EXPECT_EQ(o.values, 1);
    }
}

// In this mode the run skips the fill and build phases but still calls OnNext with a reference
// that was never assigned. Callers must therefore expect one value that is empty, not an error.
TEST_F(Voxelizer, SingleMeshDeliversOneEmptyResultAndBuildsNothing) {
    MeshVoxelizer::generationType = MVoxels::GenerationType::SingleMesh;
    Outcome o = Run(Source(Box({0, 0, 0}, {1, 1, 1})));
    EXPECT_EQ(o.values, 1);
    EXPECT_FALSE(o.root);
    EXPECT_TRUE(o.error.empty());
    EXPECT_EQ(FindGameObject("Src Voxels"), nullptr);
    EXPECT_EQ(MObjectPool::CountSpawned(world.host->voxel), 0);
}

// Covers three ways to get no model. A missing renderer and a mesh without cells both go to the
// error channel with no value, while a missing source ends the routine without using either
// channel.
TEST_F(Voxelizer, SourcesThatCannotBeVoxelizedAreErrorsNotResults) {
    GameObject* bare = GameObject::Create("Bare");
    Outcome noRenderer = Run(bare);
    EXPECT_EQ(noRenderer.values, 0);
    EXPECT_NE(noRenderer.error.find("neither a mesh renderer"), std::string::npos) << noRenderer.error;

    auto empty = std::make_shared<Mesh>();
    // Vertices without any triangle indices: there is a renderer and a mesh, but no surface to
    // occupy a cell.
    empty->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Outcome noCells = Run(Source(empty));
    EXPECT_EQ(noCells.values, 0);
    EXPECT_NE(noCells.error.find("no occupied cell"), std::string::npos) << noCells.error;

    // Run left the previous source in the static setting, so it has to be cleared by hand here.
    MeshVoxelizer::sourceObject = nullptr;  // no source: nothing at all
    int values = 0;
    bool failed = false;
    auto sub = Rx::FromRoutine<Ref<GameObject>>([](MeshVoxelizer::Observer ob) { return MeshVoxelizer::IVoxelizeMesh(ob); })
                   .Subscribe([&](const Ref<GameObject>&) { ++values; }, [&](std::exception_ptr) { failed = true; });
    world.runtime.RunFrames(8);
    EXPECT_EQ(values, 0);
    EXPECT_FALSE(failed);
}

TEST_F(Voxelizer, ModelSitsNextToTheSourceAndTakesItsScaleUnlessBuiltIn) {
    for (bool ignore : {false, true}) {
        MeshVoxelizer::ignoreScaling = ignore;
        GameObject* parent = GameObject::Create("Parent");
        GameObject* src = Source(Box({0, 0, 0}, {1, 1, 1}));
        // This sibling stands behind the source, so the index check below tells a model inserted
        // right after the source from one appended at the end.
        GameObject* after = GameObject::Create("After");
        src->GetTransform()->SetParent(parent->GetTransform(), false);
        after->GetTransform()->SetParent(parent->GetTransform(), false);
        src->GetTransform()->SetLocalPosition({3, 0, 1});
        src->GetTransform()->SetLocalScale({2, 2, 2});
        Outcome o = Run(src);
        ASSERT_TRUE(o.root) << o.error;
        Transform* rt = o.root->GetTransform();
        EXPECT_EQ(rt->Parent(), parent->GetTransform());
        EXPECT_EQ(rt->GetSiblingIndex(), src->GetTransform()->GetSiblingIndex() + 1);
        EXPECT_EQ(rt->LocalPosition(), Vector3(3, 0, 1));
        // The scale is applied exactly once: either by the root's transform over unscaled cells,
        // or inside the cells with a root scale of 1.
        EXPECT_EQ(rt->LocalScale(), ignore ? Vector3(1) : Vector3(2));
        auto* group = o.root->GetComponent<MVoxels::VoxelGroup>();
        // Level 2 on the unit box: cells of 0.5, or of 1.0 with the scale built in.
        EXPECT_NEAR(group->voxelPosition[0].x, ignore ? 0.5f : 0.25f, 1e-4f);
        // The shared mesh is as wide as one cell, and the first centre lies half a cell in. With
        // the scale built in, the side is 2 and 2 / 2 = 1.0 per cell; without it, 1 / 2 = 0.5.
        EXPECT_NEAR(group->SharedVoxelMesh()->GetBounds().Size().x, ignore ? 1.0f : 0.5f, 1e-4f);
    }
}

TEST_F(Voxelizer, AlphaCutoutDropsCellsOverTransparentTexels) {
    // A flat strip along x with u running 0..1 over a texture whose right
    // half is transparent. The texture is not readable: the run must copy it.
    std::vector<Vector3> v = {{0, 0, 0}, {4, 0, 0}, {4, 0, 1}, {0, 0, 1}};
    std::vector<Vector2> uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // This winding makes the strip face up, along positive y.
    auto mesh = MakeMesh(v, uv, {{0, 2, 1, 0, 3, 2}});
    auto tex = std::make_shared<Texture2D>(4, 1);
    // One texel per cell: at level 4 the strip of length 4 has cells of 1.0, whose centres have u
    // of 0.125, 0.375, 0.625 and 0.875 and so fall on texels 0 to 3.
    tex->SetPixels({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 128 / 255.0f}, {1, 1, 1, 0}});
    tex->SetReadable(false);
    auto mat = std::make_shared<Material>();
    mat->SetMainTexture(tex);
    MeshVoxelizer::subdivisionLevel = 4;
    // The same expression as the third texel's alpha, so that the comparison is tested exactly at
    // its boundary.
    MeshVoxelizer::CutoffValue = 128 / 255.0f;
    for (bool cut : {false, true}) {
        MeshVoxelizer::alphaCutout = cut;
        Outcome o = Run(Source(mesh, {mat}));
        ASSERT_TRUE(o.root) << o.error;
        auto* group = o.root->GetComponent<MVoxels::VoxelGroup>();
        // Sorted so that the check does not depend on the order in which the group stores its
        // voxels.
        std::vector<float> xs;
        for (auto& p : group->voxelPosition) xs.push_back(p.x);
        std::sort(xs.begin(), xs.end());
        // The third texel's alpha equals the cut-off, so its cell goes too.
        EXPECT_EQ(xs.size(), cut ? 2u : 4u);
        // The largest centre shows which cells went: below 2.0 means that both survivors are in
        // the opaque half.
        EXPECT_LT(xs.back(), cut ? 2.0f : 4.0f);
    }
}
