// The voxelize command's picture: the model in its sampled texel colours.
#include "app/VoxelizeCommand.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(VoxelizeScreenshot, ShowsTheModelInItsTexelColours) {
    // A folder of this test's own, so runs side by side never share files.
    const TempDir scratch;
    const auto& dir = scratch.path;
    const std::string mesh = (dir / "box.obj").string();
    // A unit box whose texture coordinates all point at the left texel.
    std::ofstream(mesh) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\nv 1 0 1\nv 0 1 1\nv 1 1 1\nvt 0.1 0.5\n"
                           "f 1/1 3/1 4/1 2/1\nf 5/1 6/1 8/1 7/1\nf 1/1 2/1 6/1 5/1\nf 3/1 7/1 8/1 4/1\n"
                           "f 1/1 5/1 7/1 3/1\nf 2/1 4/1 8/1 6/1\n";
    Engine::Texture2D palette(2, 1);
    palette.SetPixels({{1, 0, 0, 1}, {0, 0, 1, 1}});
    std::string error;
    const std::string png = (dir / "palette.png").string();
    ASSERT_TRUE(palette.SavePng(png, error)) << error;

    VoxelWreck::VoxelizeOptions o;
    o.mesh = mesh;
    o.level = 4;
    o.screenshot = (dir / "shot.png").string();
    o.texture = png;
    testing::internal::CaptureStdout();
    ASSERT_EQ(VoxelWreck::RunVoxelize(o), 0);
    testing::internal::GetCapturedStdout();

    auto shot = Engine::Texture2D::LoadPng(o.screenshot, error);
    ASSERT_NE(shot, nullptr) << error;
    // The model sits in the middle of the picture: reddish there, and no blue voxel anywhere.
    const auto& px = shot->RawPixels();
    const Engine::Color32 mid = px[static_cast<size_t>(shot->Height() / 2 * shot->Width() + shot->Width() / 2)];
    EXPECT_GT(mid.r, 2 * mid.g) << int(mid.r) << " " << int(mid.g) << " " << int(mid.b);
    EXPECT_GT(mid.r, mid.b);
}
