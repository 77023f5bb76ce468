// The menu at 1280 x 720 as the game renders it: the selected vehicle stands
// in the middle of the 3D view in the paint the menu shows.
#include "engine/render/Texture2D.h"
#include "tests/app/RunExe.h"
#include "tests/engine/save/TempDir.h"
#include "tests/game/menu/MenuScript.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Share of the pixels of the middle of the 3D view (left of the settings
// panel, between the top bar and the map list) that pass the test.
double ShareInMiddle(const Engine::Texture2D& img, const std::function<bool(const Engine::Color32&)>& is) {
    int hits = 0, all = 0;
    for (int y = 260; y < 520; ++y)
        for (int x = 300; x < 760; ++x, ++all) hits += is(img.RawPixels()[static_cast<size_t>(y) * img.Width() + x]);
    return static_cast<double>(hits) / all;
}

bool Reddish(const Engine::Color32& c) { return c.r > 120 && c.r > c.g + 70 && c.r > c.b + 70; }
bool Bluish(const Engine::Color32& c) { return c.b > 150 && c.b > c.r + 110 && c.b > c.g + 60; }

std::shared_ptr<Engine::Texture2D> Shot(const TempDir& dir, const std::string& name, const std::string& script) {
    std::string file = dir.File(name + ".png");
    std::string args = "--headless --frames 300 --width 1280 --height 720 --screenshot '" + file + "' --save-dir '" +
                       dir.File(name) + "'";
    if (!script.empty()) args += " --script '" + MenuTest::WriteScript(dir.File(name + ".txt"), script) + "'";
    auto r = AppTest::RunGame(args, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.code, 0) << r.output;
    std::string error;
    auto img = Engine::Texture2D::LoadPng(file, error);
    EXPECT_TRUE(img) << error;
    return img;
}

} // namespace

TEST(MenuScreenshot, TheSelectedModelStandsInTheMiddleInItsPaint) {
    TempDir dir;
    auto blue = Shot(dir, "blue", "");
    // Four steps right along the hatchback's colours: Green, Modular, Purple, Red.
    auto red = Shot(dir, "red", "3.0 click ColorRightButton\n3.2 click ColorRightButton\n"
                                "3.4 click ColorRightButton\n3.6 click ColorRightButton\n");
    ASSERT_TRUE(blue && red);
    ASSERT_EQ(red->Width(), 1280);
    ASSERT_EQ(red->Height(), 720);
    EXPECT_GT(ShareInMiddle(*blue, Bluish), 0.08) << "the first car in its first paint, Blue";
    EXPECT_LT(ShareInMiddle(*blue, Reddish), 0.01);
    EXPECT_GT(ShareInMiddle(*red, Reddish), 0.08) << "repainted red";
    EXPECT_LT(ShareInMiddle(*red, Bluish), 0.01);
}
