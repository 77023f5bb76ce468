// The voxelize command: bad input is one clear line and a failing exit
// code; a good run writes cells that agree with the voxel engine.
#include "app/VoxelizeCommand.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using VoxelWreck::RunVoxelize;
using VoxelWreck::VoxelizeOptions;

namespace {

// Each test process writes into a folder of its own: ctest runs the tests
// of this file side by side, and one must never read a file the other is
// rewriting.
const std::filesystem::path& Scratch() {
    static const TempDir dir;
    return dir.path;
}

std::string Write(const std::string& name, const std::string& text) {
    auto path = Scratch() / name;
    std::ofstream(path) << text;
    return path.string();
}

// A closed unit box.
const char* kBox =
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\nv 1 0 1\nv 0 1 1\nv 1 1 1\n"
    "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";

} // namespace

TEST(VoxelizeCommand, BadInputIsOneLineAndAFailure) {
    struct Case {
        std::string file, fill, approximation, precision, expect, screenshot = "", texture = "";
    };
    const std::string box = Write("box.obj", kBox);
    const Case cases[] = {
        {"/no/such/mesh.obj", "none", "on", "standard", "no such file"},
        {std::filesystem::temp_directory_path().string(), "none", "on", "standard", "a folder, not a mesh file"},
        {Write("text.obj", "hello there\n"), "none", "on", "standard", "not an OBJ mesh"},
        {Write("binary.obj", std::string("\x7f" "ELF\0\x01\x02\xff\n", 9)), "none", "on", "standard",
         "not an OBJ mesh"},
        {Write("points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"), "none", "on", "standard", "no faces"},
        {Write("nan.obj", "v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n"), "none", "on", "standard", "NaN or infinite"},
        {Write("inf.obj", "v 0 0 0\nv 1 0 0\nv 0 1 -inf\nf 1 2 3\n"), "none", "on", "standard", "NaN or infinite"},
        // Past the float range: the reader would make it infinite.
        {Write("big.obj", "v 0 0 0\nv 1e39 0 0\nv 0 1 0\nf 1 2 3\n"), "none", "on", "standard", ":2: a NaN"},
        {Write("indented.obj", "v 0 0 0\n  v 1 0 0\n\tv 0 1 NaN\nf 1 2 3\n"), "none", "on", "standard", ":3: a NaN"},
        {Write("nanuv.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 nan\nf 1/1 2/1 3/1\n"), "none", "on", "standard",
         ":4: a NaN"},
        {Write("wide.obj", "v -3e38 0 0\nv 3e38 0 0\nv 0 1 0\nf 1 2 3\n"), "none", "on", "standard",
         "extent overflows"},
        // Within the float range, but an edge's squared length is not.
        {Write("vast.obj", "v 0 0 0\nv 1e22 0 0\nv 0 1e22 0\nf 1 2 3\n"), "none", "on", "standard",
         "extent overflows"},
        {box, "w", "on", "standard", "--fill"},
        {box, "none", "maybe", "standard", "--approximation"},
        {box, "none", "on", "ultra", "--precision"},
        {box, "none", "on", "standard", "ending in .png", "shot.jpg"},
        {box, "none", "on", "standard", "--texture colours a --screenshot", "", "palette.png"},
    };
    for (const auto& c : cases) {
        VoxelizeOptions o;
        o.mesh = c.file;
        o.level = 4;
        o.fill = c.fill;
        o.approximation = c.approximation;
        o.precision = c.precision;
        o.screenshot = c.screenshot;
        o.texture = c.texture;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        int code = RunVoxelize(o);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(code, 0) << c.file;
        EXPECT_TRUE(out.empty()) << out;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(VoxelizeCommand, WritesTheCellsAndTheFill) {
    VoxelizeOptions o;
    o.mesh = Write("box.obj", kBox);
    o.out = (Scratch() / "cells.json").string();
    o.level = 6;
    o.fill = "y";
    o.approximation = "off";
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunVoxelize(o), 0);
    std::string summary = testing::internal::GetCapturedStdout();
    // A 6^3 shell: 216 - 64 cells, and the 4^3 inside filled.
    EXPECT_NE(summary.find("cells 152, centre cells 64, grid 6 x 6 x 6"), std::string::npos) << summary;
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(std::ifstream(o.out));
    // Keys in the documented order, for people reading the file.
    auto keys = [](const nlohmann::ordered_json& j) {
        std::vector<std::string> k;
        for (auto it = j.begin(); it != j.end(); ++it) k.push_back(it.key());
        return k;
    };
    EXPECT_EQ(keys(doc), (std::vector<std::string>{"totalUnit", "edge", "origin", "cells", "centerCells"}));
    EXPECT_EQ(keys(doc["cells"][0]), (std::vector<std::string>{"key", "center", "uv", "subMesh", "sampleCount",
                                                               "forward", "up", "back", "down", "left", "right"}));
    EXPECT_EQ(doc["totalUnit"], nlohmann::ordered_json({6, 6, 6}));
    ASSERT_EQ(doc["cells"].size(), 152u);
    ASSERT_EQ(doc["centerCells"].size(), 64u);
    const float edge = doc["edge"];
    for (const auto& c : doc["cells"]) {
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(c["center"][a].get<float>(), edge * (c["key"][a].get<int>() + 0.5f), 1e-5f);
        EXPECT_GT(c["sampleCount"].get<int>(), 0);
    }
    // The fill runs z, then x, then y upwards inside each column.
    EXPECT_EQ(doc["centerCells"][0], nlohmann::ordered_json({1, 1, 1}));
    EXPECT_EQ(doc["centerCells"][1], nlohmann::ordered_json({1, 2, 1}));
    EXPECT_EQ(doc["centerCells"][4], nlohmann::ordered_json({2, 1, 1}));
}
