/*
 * Checks grid sizing, the sampling of triangles into cells, and the later steps that drop cells,
 * fill the hollow and average texture coordinates. Grid makes the VoxelizationData with which
 * AnalyzeMesh samples a SourceGeometry into a VoxelMap; ProcessVoxelData and FillCenterSpace then
 * work on that map, or on one that Hand builds cell by cell. ReferenceAnalysis does the same
 * sampling in the plainest way, and ExpectSameCells compares both results in order of creation.
 * That comparison is exact, so even the order of the float operations in the reference matters.
 */
#include "voxels/VoxelSampling.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

using namespace MVoxels;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// An axis-aligned box as 12 triangles with outward winding.
struct BoxMesh {
    std::vector<Vector3> v;
    std::vector<int32_t> t;
    BoxMesh(Vector3 lo, Vector3 hi) {
        // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
        // therefore (hi.x, lo.y, hi.z).
        for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        // The faces in order are low z, high z, low y, high y, low x, high x. For the first, the
        // cross product of 0 to 2 and 0 to 3 points along negative z, out of the box; another
        // corner order would turn the face inward.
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

// The level goes in and out: InitializeGrid writes the level it really used back to the caller.
// The absolute size is there because the call takes one by reference, and its result is dropped.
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

// The box measures 3 by 1 by 2, so x is its longest axis and has to get as many cells as the
// clamped level says. Levels below 1 become 1 and levels above 500 become 500.
TEST(VoxelGrid, SubdivisionClampedWrittenBackAndExact) {
    struct Case { int32_t level, expected; };
    for (auto c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{7, 7}, Case{500, 500}, Case{600, 500}}) {
        int32_t level = c.level;
        VoxelizationData v = Grid({0, 0, 0}, {3, 1, 2}, level);
        EXPECT_EQ(level, c.expected);
        EXPECT_EQ(v.totalUnit.x, c.expected) << "exactly N cells along the longest axis";
    }
}

// With no height there is still one layer of cells, centred on the plane: an edge of 0.5 puts the
// origin at y = -0.25. The step is an eighth of the edge at standard precision.
TEST(VoxelGrid, FlatMeshGetsOneCentredCell) {
    int32_t level = 4;
    VoxelizationData v = Grid({0, 0, 0}, {2, 0, 2}, level);
    EXPECT_EQ(v.totalUnit.y, 1);
    EXPECT_NEAR(v.origin.y + v.unitSize.y * 0.5f, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v.stepSize, v.unitSize.x * 0.125f);
}

TEST(VoxelGrid, PointMeshGetsOneCell) {
    int32_t level = 4;
    VoxelizationData v = Grid({1, 2, 3}, {1, 2, 3}, level);
    EXPECT_EQ(v.totalUnit.x, 1);
    EXPECT_EQ(v.totalUnit.y, 1);
    EXPECT_EQ(v.totalUnit.z, 1);
}

// Extents are half sizes, so the longest side is 10. The cell size is held between a 500th of that
// side, 0.02, and the whole side, which matches the range of 1 to 500 for the level.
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
    // A shell cell has at least one coordinate of 0 or 7, so this one lies in the hollow.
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
    // One good triangle, one whose index 9 lies past the three vertices, and two leftover indices
    // that form no triangle. The sub-mesh below claims all 8, and the good triangle must still
    // give samples.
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
    // The returned reference holds only until the next Add, which may move the cells, so set a
    // cell's fields before adding another or look the cell up again.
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
    // The cell's face is 0.5 from its centre, so 0.46 leaves 0.04 to the next cell along z and
    // 0.44 leaves 0.06. The cell is given up only when its point is past the threshold and a
    // neighbour exists to stand in for it.
    for (auto c : {Case{0.46f, true, true}, Case{0.46f, false, false}, Case{0.44f, true, false},
                   Case{0.44f, false, false}}) {
        Hand h;
        VoxelData& d = h.Add({1, 1, 1});
        d.vPoint = Vector3(0, 0, c.offset);
        d.back = true;
        if (c.neighbour) h.Add({1, 1, 2});
        ProcessVoxelData(h.v, h.map, ProcessOptions{true, {}});
        EXPECT_EQ(!h.map.Contains({1, 1, 1}), c.removed) << c.offset << " " << c.neighbour;
        if (c.neighbour) {
            // The neighbour starts without the flag, so finding it set shows that the removed cell
            // passed its own on.
            EXPECT_EQ(h.map.Find({1, 1, 2})->back, c.removed);
        }
    }
}

// The plain mean of 19 and 1 is 10, too low for a threshold above zero, so the cell with one
// sample stays. With 40, 40 and 1 the mean is 27 and the threshold 1, and a cell whose count
// merely equals it is dropped.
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

// Cells at y = 2 and y = 6 leave 3, 4 and 5 between them, with centres at 3.5, 4.5 and 5.5. If the
// lower cell faces up, the gap above it counts as outside and nothing is filled.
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

// Weights 1, 1 and 2 add up to 4, so x is 1/4 and y is 2/4. When they add up to zero the result is
// (0, 0) instead of a division by zero.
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

namespace {
// Records every sample straight into a map in order, as the sampling rules
// say, without any of the analysis's shortcuts.
struct ReferenceCell {
    VoxelInt3 key;
    VoxelData d;
};
// Cells stay in the order they were first hit, because that order is compared too. The map holds
// positions rather than pointers, since the vector moves its cells as it grows.
struct Reference {
    std::vector<ReferenceCell> cells;
    std::unordered_map<VoxelInt3, size_t, VoxelInt3Hash> where;
};
// Covers each triangle in three parts that don't overlap: rows from edge AB towards C, then edge
// BC without its end, then corner C. Cells are added to whatever ref holds, so several meshes can
// be recorded one after another. Each index must be valid and each range hold whole triangles, as
// nothing is checked here.
void ReferenceAnalysis(Reference& ref, const VoxelizationData& v, const std::vector<Vector3>& verts,
                       const std::vector<int32_t>& tri, const std::vector<int32_t>& split) {
    auto& cells = ref.cells;
    auto& where = ref.where;
    const float edge = v.unitSize.x, step = v.stepSize;
    // An edge too short to divide by gets a zero direction, so its samples stay at its starting
    // corner.
    auto dir = [](Vector3 d, float l) { return l > 0.00001f ? d / l : Vector3(0); };
    // Twice the area of the triangle that the two vectors span, used below as a corner's weight.
    auto cl = [](Vector3 a, Vector3 b) { return glm::length(glm::cross(a, b)); };
    for (size_t sm = 0; sm + 1 < split.size(); ++sm)
        for (int32_t i = split[sm]; i < split[sm + 1]; i += 3) {
            Vector3 A = verts[tri[i]], B = verts[tri[i + 1]], C = verts[tri[i + 2]];
            Vector3 cr = glm::cross(B - A, C - A);
            Vector3 n = glm::length(cr) > 0.00001f ? cr / glm::length(cr) : Vector3(0);
            // Clears rounding noise, so that a face lying along an axis doesn't also count as
            // turned slightly to another side.
            for (int k = 0; k < 3; ++k)
                if (std::fabs(n[k]) < 0.00001f) n[k] = 0;
            auto rec = [&](Vector3 p, Vector3 w) {
                Vector3 q = p - v.origin;
                // Floor rather than a plain cast, which rounds towards zero: at edge 0.25 an
                // offset of -0.1 belongs in cell -1, not 0. Such offsets do occur when the boxes
                // are sampled in the lumpy mesh's grid.
                VoxelInt3 key((int)std::floor(q.x / edge), (int)std::floor(q.y / edge), (int)std::floor(q.z / edge));
                auto it = where.find(key);
                if (it == where.end()) {
                    VoxelData d;
                    d.center = Vector3(edge * (key.x + 0.5f), edge * (key.y + 0.5f), edge * (key.z + 0.5f));
                    d.vPoint = q - d.center;
                    // The index is the triangle's first position in the whole index list, not its
                    // number, so the third triangle has 6.
                    d.ratio = w; d.index = i; d.subMesh = (int)sm; d.sampleCount = 1;
                    d.UpdateNormal(n);
                    where[key] = cells.size();
                    cells.push_back({key, d});
                    return;
                }
                VoxelData& d = cells[it->second].d;
                Vector3 off = q - d.center;
                // The sample nearest the cell's stored centre wins, and on a tie the earlier one
                // stays because the test is strict. Point, weights, index and sub-mesh change
                // together, so they all describe one sample.
                if (glm::dot(off, off) < glm::dot(d.vPoint, d.vPoint)) { d.vPoint = off; d.ratio = w; d.index = i; d.subMesh = (int)sm; }
                // The count and the direction flags take in every sample, also those that are not
                // the nearest.
                ++d.sampleCount;
                d.UpdateNormal(n);
            };
            float lAB = glm::length(B - A), lBC = glm::length(C - B), lCA = glm::length(A - C);
            Vector3 dAB = dir(B - A, lAB), dBC = dir(C - B, lBC), dCA = dir(A - C, lCA);
            for (float s = 0; s < lAB; s += step) {
                // Rows run parallel to AC and shrink towards B. With AB 1 long and AC 2 long, the
                // row at s = 0.25 is 1.5 long.
                float L = lCA * (1 - s / lAB);
                if (!(L > 0)) continue;
                for (float t = 0; t < L; t += step) {
                    // dCA points from C to A, so subtracting it moves the point from the AB edge
                    // towards C.
                    Vector3 P = A + dAB * s - dCA * t;
                    // Each corner's weight is the area between the point and the opposite edge, so
                    // it is largest at that corner. The weights need not add up to 1, as
                    // GetUVCoord divides by their sum.
                    rec(P, {cl(C - B, P - B), cl(A - C, P - C), cl(B - A, P - A)});
                }
            }
            // The rows stop short of BC because their ends are excluded, so this edge gets a pass
            // of its own, starting with B itself.
            if (lBC > 0)
                for (float s = 0; s < lBC; s += step) {
                    Vector3 P = B + dBC * s;
                    // A's weight is written as 0, not computed, so no rounding error gives A a
                    // share on the opposite edge.
                    rec(P, {0, cl(A - C, P - C), cl(B - A, P - A)});
                }
            // The loop over BC leaves out its end, so C is added once here, even for a triangle
            // with no size.
            rec(C, {0, 0, 1});
        }
}

// A mesh with its sub-mesh split (index-list positions) for both analyses.
struct TestMesh {
    std::vector<Vector3> verts;
    std::vector<int32_t> tri;
    std::vector<int32_t> split;
    SourceGeometry Geometry() const {
        SourceGeometry g;
        g.vertices = verts;
        g.triangles = tri;
        // Turns neighbouring positions into a start and a count: 0, 36, 108 becomes {0, 36} and
        // {36, 72}.
        for (size_t i = 0; i + 1 < split.size(); ++i) g.subMeshes.push_back({split[i], split[i + 1] - split[i]});
        return g;
    }
    void Bounds(Vector3& lo, Vector3& hi) const {
        lo = Vector3(1e9f);
        hi = Vector3(-1e9f);
        for (auto& p : verts) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
    }
};

// Relies on ForEach visiting cells in the order they were created. The size check comes first and
// ends the function on a mismatch, so j can't run past the reference cells.
void ExpectSameCells(const VoxelMap& map, const Reference& ref, const std::string& label) {
    ASSERT_EQ(map.Size(), ref.cells.size()) << label;
    size_t j = 0;
    map.ForEach([&](const VoxelInt3& k, const VoxelData& d) {
        // j moves on before any check can leave the lambda. A failed ASSERT ends only this one
        // call, so the later cells are still compared with their right partners.
        const auto& w = ref.cells[j++];
        ASSERT_EQ(k, w.key) << "cell order, " << label;
        EXPECT_EQ(d.sampleCount, w.d.sampleCount) << label;
        EXPECT_EQ(d.center, w.d.center) << label;
        EXPECT_EQ(d.vPoint, w.d.vPoint) << label;
        EXPECT_EQ(d.ratio, w.d.ratio) << label;
        EXPECT_EQ(d.index, w.d.index) << label;
        EXPECT_EQ(d.subMesh, w.d.subMesh) << label;
        EXPECT_EQ((std::array<bool, 6>{d.forward, d.up, d.back, d.down, d.left, d.right}),
                  (std::array<bool, 6>{w.d.forward, w.d.up, w.d.back, w.d.down, w.d.left, w.d.right}))
            << label;
    });
}
} // namespace

// The analysis works row by row, skips per-sample work on axes where a row
// stays in one cell and records runs of samples at once; whatever it does
// must give exactly what sample-by-sample recording gives.
TEST(VoxelAnalysis, SameCellsAsRecordingEverySample) {
    // A lumpy closed surface in two sub-meshes, off the origin, with
    // slivers at the poles where many triangles share a cell.
    TestMesh lumpy;
    const int seg = 23, rings = 17;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= seg; ++s) {
            float th = 3.14159265f * r / rings, ph = 6.2831853f * s / seg;
            // The bumps swing the radius between 0.8 and 1.2 and fade out towards the poles, where
            // the sine of th is 0 and the ring shrinks to a point.
            float k = 1.0f + 0.2f * std::sin(3.0f * ph) * std::sin(th);
            lumpy.verts.emplace_back(2.0f + k * std::sin(th) * std::cos(ph), -1.0f + 0.6f * k * std::cos(th),
                                     0.5f + 0.8f * k * std::sin(th) * std::sin(ph));
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
            // A ring has seg + 1 = 24 vertices, as its first point is repeated at the seam. For r
            // = 1 and s = 2 the corners are a = 26, b = 27, c = 50 and d = 51.
            int a = r * (seg + 1) + s, b = a + 1, c = a + seg + 1, d = c + 1;
            lumpy.tri.insert(lumpy.tri.end(), {a, b, c, b, d, c});
        }
    // Dividing by 6 before multiplying by 3 keeps the split on a whole triangle: 2346 indices give
    // 1173, which is 391 triangles.
    const int32_t half = static_cast<int32_t>(lumpy.tri.size() / 6) * 3;
    lumpy.split = {0, half, static_cast<int32_t>(lumpy.tri.size())};
    // Boxes whose faces lie on cell boundaries, so whole rows sit on a
    // boundary and many samples are within rounding of one; plus a box
    // turned a little, whose rows cross cells on every axis.
    BoxMesh cube({0, 0, 0}, {1, 1, 1}), slab({-0.5f, 0.25f, 0}, {1.5f, 0.75f, 0.5f});
    TestMesh boxes;
    for (const BoxMesh* b : {&cube, &slab}) {
        // Taken before the vertices are added, so it is the position of this box's first one; the
        // slab's corner 0 becomes vertex 8.
        const int32_t base = static_cast<int32_t>(boxes.verts.size());
        boxes.verts.insert(boxes.verts.end(), b->v.begin(), b->v.end());
        for (int32_t i : b->t) boxes.tri.push_back(base + i);
    }
    const float turn = 0.3f;
    const int32_t base = static_cast<int32_t>(boxes.verts.size());
    for (const Vector3& p : cube.v)
        boxes.verts.emplace_back(p.x * std::cos(turn) - p.z * std::sin(turn) + 0.1f, p.y * 0.7f + 0.13f,
                                 p.x * std::sin(turn) + p.z * std::cos(turn));
    for (int32_t i : cube.t) boxes.tri.push_back(base + i);
    // A box has 36 indices, so the first sub-mesh is the cube and the second holds both the slab
    // and the turned box.
    boxes.split = {0, 36, static_cast<int32_t>(boxes.tri.size())};

    struct Case {
        const TestMesh* mesh;
        int32_t level;
        Precision precision;
        bool smallGrid;  // a grid over part of the mesh only: many cells lie outside it
    };
    const Case cases[] = {
        {&lumpy, 3, Precision::Standard, false}, {&lumpy, 16, Precision::Standard, false},
        {&lumpy, 57, Precision::Standard, false}, {&lumpy, 9, Precision::VeryHigh, false},
        {&lumpy, 20, Precision::Low, true},       {&boxes, 1, Precision::Standard, false},
        {&boxes, 8, Precision::Standard, false},  {&boxes, 16, Precision::High, false},
        {&boxes, 13, Precision::Low, false},      {&boxes, 8, Precision::Standard, true},
    };
    for (const Case& c : cases) {
        Vector3 lo, hi;
        c.mesh->Bounds(lo, hi);
        // The grid covers 40 percent of the mesh on each axis, but the reference drops nothing
        // outside it, so AnalyzeMesh has to record those far cells as well.
        if (c.smallGrid) hi = lo + (hi - lo) * 0.4f;
        int32_t lv = c.level;
        VoxelizationData v = Grid(lo, hi, lv, c.precision);
        VoxelMap map;
        const int64_t samples = AnalyzeMesh(v, c.mesh->Geometry(), map);
        Reference ref;
        ReferenceAnalysis(ref, v, c.mesh->verts, c.mesh->tri, c.mesh->split);
        const std::string label = "level " + std::to_string(c.level) + " precision " +
                                  std::to_string(static_cast<int>(c.precision)) + (c.smallGrid ? " small grid" : "") +
                                  (c.mesh == &boxes ? " boxes" : " lumpy");
        ExpectSameCells(map, ref, label);
        int64_t counted = 0;
        for (auto& cell : ref.cells) counted += cell.d.sampleCount;
        EXPECT_EQ(samples, counted) << label;
    }
    // Meshes sampled into a map that holds cells already, one of them with
    // a centre of its own (off the grid's), which distances are measured from.
    Vector3 lo, hi;
    lumpy.Bounds(lo, hi);
    int32_t lv = 16;
    // Fitted to the lumpy mesh alone. The boxes reach below its smallest x, so they also give
    // cells with negative keys.
    VoxelizationData v = Grid(lo, hi, lv);
    VoxelMap map;
    Reference ref;
    {
        const float edge = v.unitSize.x;
        // The seeded cell is the one at the lumpy mesh's first pole, where many triangles meet, so
        // it is sure to receive samples.
        const Vector3 q = lumpy.verts[static_cast<size_t>(lumpy.tri[0])] - v.origin;
        const VoxelInt3 key(static_cast<int>(std::floor(q.x / edge)), static_cast<int>(std::floor(q.y / edge)),
                            static_cast<int>(std::floor(q.z / edge)));
        VoxelData seed;
        // The centre is moved by 0.3 of an edge along x. An analysis that measured from the grid's
        // own centre could pick another nearest sample and differ from the reference.
        seed.center = Vector3(edge * (key.x + 0.5f) + edge * 0.3f, edge * (key.y + 0.5f), edge * (key.z + 0.5f));
        // About 1.04 edges long, 0.6 times the root of 3, so nearly every sample in the cell is
        // closer and can take the seed's place.
        seed.vPoint = Vector3(edge * 0.6f);
        seed.sampleCount = 1;
        // No triangle starts at a negative position, so this value tells the seed from a real
        // sample.
        seed.index = -3;
        bool created;
        map.At(map.FindOrAdd(key, created)).data = seed;
        // The seed is the first cell on both sides, which keeps the two orders alike.
        ref.where[key] = 0;
        ref.cells.push_back({key, seed});
    }
    // Both sides must take the meshes in the same order, since it decides the order of the cells
    // and which sample wins a tie.
    AnalyzeMesh(v, lumpy.Geometry(), map);
    AnalyzeMesh(v, boxes.Geometry(), map);
    ReferenceAnalysis(ref, v, lumpy.verts, lumpy.tri, lumpy.split);
    ReferenceAnalysis(ref, v, boxes.verts, boxes.tri, boxes.split);
    ExpectSameCells(map, ref, "two meshes into one map");
}
