#include "voxels/VoxelSampling.h"

#include <gtest/gtest.h>

using namespace MVoxels;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// An axis-aligned box as 12 triangles with outward winding.
struct BoxMesh {
    std::vector<Vector3> v;
    std::vector<int32_t> t;
    BoxMesh(Vector3 lo, Vector3 hi) {
        for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        int q[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (auto& f : q) { t.insert(t.end(), {f[0], f[1], f[2], f[0], f[2], f[3]}); }
    }
    SourceGeometry Geometry() const {
        SourceGeometry g;
        g.vertices = v;
        g.triangles = t;
        g.subMeshes = {{0, static_cast<int32_t>(t.size())}};
        return g;
    }
};

VoxelizationData Grid(Vector3 lo, Vector3 hi, int32_t& level, Precision p = Precision::Standard) {
    VoxelizationData v;
    GridRequest r;
    r.boundsCenter = (lo + hi) * 0.5f;
    r.boundsExtents = (hi - lo) * 0.5f;
    r.precision = p;
    float abs = 10000;
    InitializeGrid(v, r, level, abs);
    return v;
}

} // namespace

TEST(VoxelGrid, SubdivisionClampedWrittenBackAndExact) {
    struct Case { int32_t level, expected; };
    for (auto c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{7, 7}, Case{500, 500}, Case{600, 500}}) {
        int32_t level = c.level;
        VoxelizationData v = Grid({0, 0, 0}, {3, 1, 2}, level);
        EXPECT_EQ(level, c.expected);
        EXPECT_EQ(v.totalUnit.x, c.expected) << "exactly N cells along the longest axis";
    }
}

TEST(VoxelGrid, FlatMeshGetsOneCentredCell) {
    int32_t level = 4;
    VoxelizationData v = Grid({0, 0, 0}, {2, 0, 2}, level);
    EXPECT_EQ(v.totalUnit.y, 1);
    EXPECT_NEAR(v.origin.y + v.unitSize.y * 0.5f, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v.stepSize, v.unitSize.x * 0.125f);
}

TEST(VoxelGrid, AbsoluteSizeClamped) {
    VoxelizationData v;
    GridRequest r;
    r.boundsExtents = {5, 1, 1};
    r.sizeType = VoxelSizeType::AbsoluteSize;
    int32_t level = 1;
    float abs = 10000;
    InitializeGrid(v, r, level, abs);
    EXPECT_FLOAT_EQ(abs, 10.0f);
    abs = 0.0001f;
    InitializeGrid(v, r, level, abs);
    EXPECT_FLOAT_EQ(abs, 10.0f / 500.0f);
}

TEST(VoxelAnalysis, BoxShellIsHollowAndCountsEverySample) {
    BoxMesh box({0, 0, 0}, {1, 1, 1});
    int32_t level = 8;
    VoxelizationData v = Grid({0, 0, 0}, {1, 1, 1}, level);
    VoxelMap map;
    int64_t samples = AnalyzeMesh(v, box.Geometry(), map);
    int64_t counted = 0;
    map.ForEach([&](const VoxelInt3&, const VoxelData& d) { counted += d.sampleCount; });
    EXPECT_EQ(samples, counted);
    // The surface of an 8^3 grid: 8^3 - 6^3 cells, no interior ones.
    EXPECT_EQ(map.Size(), 512u - 216u);
    EXPECT_FALSE(map.Contains(VoxelInt3(3, 3, 3)));
    ProcessVoxelData(v, map, {});
    EXPECT_EQ(map.Size(), 512u - 216u);
    // Centres are in mesh space now.
    const VoxelData* d = map.Find(VoxelInt3(0, 0, 0));
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->center.x, v.unitSize.x * 0.5f, 1e-5f);
    std::vector<Vector3> centres;
    FillCenterSpace(v, map, FillCenterMethod::ScanlineYAxis, centres);
    // The shell's faces point outward; the scan between the bottom and top
    // faces of each inner column fills 6 cells; the columns on the sides are
    // full already.
    EXPECT_EQ(centres.size(), 216u);
}

TEST(VoxelAnalysis, BadIndicesAreSkipped) {
    std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<int32_t> t = {0, 1, 2, 0, 1, 9, 0, 1};
    SourceGeometry g;
    g.vertices = v;
    g.triangles = t;
    g.subMeshes = {{0, 8}};
    int32_t level = 4;
    VoxelizationData vd = Grid({0, 0, 0}, {1, 1, 0}, level);
    VoxelMap map;
    EXPECT_GT(AnalyzeMesh(vd, g, map), 0);
}

namespace {
// A hand-made map: cells with chosen keys, flags and vPoint, at edge 1.
struct Hand {
    VoxelizationData v;
    VoxelMap map;
    Hand() { v.unitSize = Vector3(1); v.totalUnit = VoxelInt3(8, 8, 8); }
    VoxelData& Add(VoxelInt3 k, int samples = 30) {
        bool c;
        auto& d = map.At(map.FindOrAdd(k, c)).data;
        d.center = Vector3(k.x + 0.5f, k.y + 0.5f, k.z + 0.5f);
        d.sampleCount = samples;
        return d;
    }
};
} // namespace

TEST(VoxelProcessing, ApproximationAtTheThreshold) {
    struct Case { float offset; bool neighbour; bool removed; };
    for (auto c : {Case{0.46f, true, true}, Case{0.46f, false, false}, Case{0.44f, true, false},
                   Case{0.44f, false, false}}) {
        Hand h;
        VoxelData& d = h.Add({1, 1, 1});
        d.vPoint = Vector3(0, 0, c.offset);
        d.back = true;
        if (c.neighbour) h.Add({1, 1, 2});
        ProcessVoxelData(h.v, h.map, ProcessOptions{true, {}});
        EXPECT_EQ(!h.map.Contains({1, 1, 1}), c.removed) << c.offset << " " << c.neighbour;
        if (c.neighbour) EXPECT_EQ(h.map.Find({1, 1, 2})->back, c.removed);
    }
}

TEST(VoxelProcessing, LoneSampleSurvivesZeroThreshold) {
    Hand h;
    h.Add({0, 0, 0}, 19);
    h.Add({1, 0, 0}, 1);
    ProcessVoxelData(h.v, h.map, {});
    EXPECT_TRUE(h.map.Contains({1, 0, 0}));
    Hand g;  // a running average of 20 and more makes the threshold 1
    g.Add({0, 0, 0}, 40);
    g.Add({1, 0, 0}, 40);
    g.Add({2, 0, 0}, 1);
    ProcessVoxelData(g.v, g.map, {});
    EXPECT_FALSE(g.map.Contains({2, 0, 0}));
}

TEST(VoxelFill, ScanlineYGapAndBlockedGap) {
    for (bool blocked : {false, true}) {
        Hand h;
        h.Add({0, 2, 0});
        h.Add({0, 6, 0});
        h.map.Find({0, 2, 0})->up = blocked;  // Add may move earlier cells
        std::vector<Vector3> out;
        FillCenterSpace(h.v, h.map, FillCenterMethod::ScanlineYAxis, out);
        if (blocked) {
            EXPECT_TRUE(out.empty());
        } else {
            ASSERT_EQ(out.size(), 3u);
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(out[static_cast<size_t>(i)].y, 3.5f + i);
        }
    }
}

TEST(VoxelUV, WeightedAverageAndDegenerate) {
    std::vector<int32_t> tri = {0, 1, 2};
    std::vector<Vector2> uv = {{0, 0}, {1, 0}, {0, 1}};
    VoxelData d;
    d.ratio = Vector3(1, 1, 2);
    Vector2 r = GetUVCoord(tri, uv, d);
    EXPECT_FLOAT_EQ(r.x, 0.25f);
    EXPECT_FLOAT_EQ(r.y, 0.5f);
    d.ratio = Vector3(0);
    EXPECT_EQ(GetUVCoord(tri, uv, d), Vector2(0, 0));
}
