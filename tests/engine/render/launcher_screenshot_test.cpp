// The executable's --screenshot, run as a user would, without any display.
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include "tests/app/RunExe.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// No display at all: the offscreen driver must serve. With VW_TEST_GLES set
// the game draws on an OpenGL ES context.
AppTest::ExeResult RunGame(const std::string& args, const std::string& driver = "") {
    std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    if (!driver.empty()) env += " SDL_VIDEODRIVER=" + driver;
    const char* gles = std::getenv("VW_TEST_GLES");
    bool es = gles && *gles && std::string(gles) != "0";
    return AppTest::RunGame(args + (es ? " --gles" : ""), env);
}
} // namespace

TEST(LauncherScreenshot, HeadlessWritesAPngOfTheRequestedSize) {
    auto dir = std::filesystem::temp_directory_path() / ("vw_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "last.png").string();
    AppTest::ExeResult r = RunGame("--headless --frames 30 --width 200 --height 120 --screenshot '" + file + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    std::string error;
    auto img = Engine::Texture2D::LoadPng(file, error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->Width(), 200);
    EXPECT_EQ(img->Height(), 120);
    // The frame was drawn, not just cleared (half a second in, the start
    // scene shows its loading screen), and is opaque wherever the UI blends.
    const auto& px = img->RawPixels();
    EXPECT_NE(std::count(px.begin(), px.end(), px[0]), static_cast<std::ptrdiff_t>(px.size()));
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](const Engine::Color32& c) { return c.a == 255; }));

    struct Bad { std::string args; const char* says; std::string driver; };
    const Bad bad[] = {
        {"--headless --frames 1 --screenshot '" + (dir / "last.jpg").string() + "'", "ending in .png", ""},
        {"--headless --frames 1 --screenshot '" + (dir / "no" / "such" / "dir.png").string() + "'", "cannot write", ""},
        // No GL context to be had at all.
        {"--headless --frames 1 --screenshot '" + file + "'", "cannot take a screenshot without a GL context", "none"},
    };
    for (const Bad& b : bad) {
        AppTest::ExeResult e = RunGame(b.args, b.driver);
        EXPECT_NE(e.code, 0) << b.args;
        EXPECT_NE(e.output.find(b.says), std::string::npos) << e.output;
        EXPECT_EQ(e.output.find('\n'), e.output.size() - 1) << "one line: " << e.output;
    }
    std::filesystem::remove_all(dir);
}
