// The HUD over a game and the options popup over the dim, at 1280 x 720 as
// the game renders them, entered through the menu as a player does (with
// the house ads: the interstitial closed, the banner at the top). The
// pictures are kept in <build>/hud/.
#include "engine/render/Texture2D.h"
#include "tests/app/RunExe.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

struct Shot {
    std::shared_ptr<Engine::Texture2D> img;
    std::map<std::string, Box> tree;  // path -> screen rectangle, of the active UI objects

    int Count(const Box& b, const std::function<bool(const Engine::Color32&)>& is) const {
        int n = 0;
        for (int y = std::max(0, int(b.y)); y < std::min(img->Height(), int(b.y + b.h)); ++y)
            for (int x = std::max(0, int(b.x)); x < std::min(img->Width(), int(b.x + b.w)); ++x)
                n += is(img->RawPixels()[static_cast<size_t>(y) * img->Width() + x]);
        return n;
    }
    int Count(const std::string& path, const std::function<bool(const Engine::Color32&)>& is) const {
        auto it = tree.find(path);
        return it == tree.end() ? -1 : Count(it->second, is);
    }
    bool Has(const std::string& path) const { return tree.count(path) > 0; }
};

const std::string kHud = "[M.MUIManager]/MUICanvas/GameUI";
const std::string kOptions = "[M.MUIManager]/MPopupCanvers/OptionUI";

// Enter a game from the menu, close the interstitial, orbit once (a camera
// button comes up), then whatever `more` adds.
const char* kIntoGame = "3.0 click PlayButton\n"
                        "6.5 click AdsOverlay/InterstitialAd/CloseButton\n"
                        "9.0 drag 560 330 700 340 0.4\n";

// Runs the game with the script; the picture and the UI tree of the last frame.
Shot Play(const TempDir& dir, const std::string& name, const std::string& more, int frames) {
    const std::string png = dir.File(name + ".png"), tree = dir.File(name + ".json"), script = dir.File(name + ".txt");
    std::ofstream(script) << more;
    auto r = AppTest::RunGame("--headless --frames " + std::to_string(frames) + " --width 1280 --height 720 --screenshot '" +
                                  png + "' --ui-tree '" + tree + "' --script '" + script + "' --save-dir '" +
                                  dir.File(name) + "'",
                              "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.code, 0) << r.output;
    Shot s;
    std::string error;
    s.img = Engine::Texture2D::LoadPng(png, error);
    EXPECT_TRUE(s.img) << error;
    std::ifstream in(tree);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        auto rc = j["rect"];
        s.tree[j["path"]] = Box{rc[0], rc[1], rc[2], rc[3]};
    }
    std::error_code ec;
    std::filesystem::create_directories(VW_BUILD_DIR "/hud", ec);
    std::filesystem::copy_file(png, std::string(VW_BUILD_DIR "/hud/") + name + ".png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    return s;
}

bool White(const Engine::Color32& c) { return c.r > 220 && c.g > 220 && c.b > 220; }
bool Accent(const Engine::Color32& c) { return c.r > 200 && c.g > 150 && c.b < 110; }
bool Navy(const Engine::Color32& c) { return c.b > c.r + 25 && c.r < 70 && c.g < 90; }
float Luma(const Engine::Color32& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

TEST(HudScreenshot, TheHudFramesTheGameAndLeavesTheMiddleFree) {
    TempDir dir;
    Shot s = Play(dir, "game_hud", kIntoGame, 720);
    ASSERT_TRUE(s.img && s.img->Width() == 1280 && s.img->Height() == 720);
    ASSERT_TRUE(s.Has(kHud + "/BackButton")) << "the HUD is up";

    // Nothing of the HUD but its full-screen holders lies over the middle.
    const Box middle{1280 * 0.22f, 720 * 0.28f, 1280 * 0.56f, 720 * 0.44f};
    for (auto& [path, box] : s.tree)
        if (path.rfind(kHud + "/", 0) == 0 && box.w < 1280 && box.h < 720) {
            EXPECT_FALSE(box.Overlaps(middle)) << path;
        }
    // ... which shows the blue car.
    EXPECT_GT(s.Count(middle, [](auto& c) { return c.b > 150 && c.b > c.r + 90; }), 2000);

    // The controls read: icons and names in white on the navy buttons and panels.
    for (const char* b : {"/BackButton", "/OptionButton", "/SelectPanel/MissileLeftButton", "/SelectPanel/ColorRightButton"}) {
        EXPECT_GT(s.Count(kHud + b, Navy), 1500) << b;
        EXPECT_GT(s.Count(kHud + b, White), 150) << b;
    }
    EXPECT_GT(s.Count(kHud + "/SelectPanel/MissileNamePanel/MissileNameText", White), 150) << "Acid";
    // The orbit brought up the camera button, faded in, its reset mark in the accent.
    EXPECT_GT(s.Count(kHud + "/ObserverRow", Accent), 300);
    EXPECT_GT(s.Count(kHud + "/ObserverRow", White), 200);
    // The banner above the HUD overlaps none of its controls.
    auto banner = s.tree.find("AdsBanner/Banner");
    ASSERT_NE(banner, s.tree.end());
    for (auto& [path, box] : s.tree)
        if (path.rfind(kHud + "/", 0) == 0 && box.w < 1280 && box.h < 720) {
            EXPECT_FALSE(box.Overlaps(banner->second)) << path;
        }
}

TEST(HudScreenshot, TheOptionsPopupStandsOverTheDimmedGame) {
    TempDir dir;
    Shot hud = Play(dir, "options_hud", kIntoGame, 660);
    Shot s = Play(dir, "options_detail",
                 std::string(kIntoGame) + "10.0 click [M.MUIManager]/MUICanvas/GameUI/OptionButton\n"
                 "10.6 click [M.MUIManager]/MPopupCanvers/OptionUI/DetailTabButton\n",
                 660);
    ASSERT_TRUE(hud.img && s.img);
    ASSERT_TRUE(s.Has(kOptions + "/DetailPage")) << "the detail tab is shown";
    const Box panel = s.tree[kOptions];
    EXPECT_GT(s.Count(panel, Navy), int(panel.w * panel.h * 0.6f)) << "the panel in the shared look";
    EXPECT_GT(s.Count(kOptions + "/DetailTabButton", White), 2000) << "the selected header is white";
    for (const char* row : {"BulletSpeed", "CameraZoom", "BlockWeight"}) {
        const std::string p = kOptions + "/DetailPage/" + row + "Row/";
        EXPECT_GT(s.Count(p + row + "Slider", Accent), 300) << row << ": the filled part of its track";
        EXPECT_GT(s.Count(p + row + "Slider/Handle", White), 400) << row;
        EXPECT_GT(s.Count(p + "ValueText", White), 25) << row << ": its value";
        EXPECT_GT(s.Count(kOptions + "/DetailPage/" + row + "Caption", White), 150) << row;
    }
    // Beside the popup the game is dimmed.
    auto luma = [](const Shot& x, const Box& b) {
        double sum = 0;
        int n = 0;
        x.Count(b, [&](const Engine::Color32& c) { sum += Luma(c); ++n; return false; });
        return sum / std::max(n, 1);
    };
    const Box left{0, 200, panel.x - 4, 300};
    EXPECT_LT(luma(s, left), luma(hud, left) * 0.7) << "the dim over the game";
}

TEST(HudScreenshot, TheMenusOptionButtonOpensTheOptionsWithoutTheDetailTab) {
    TempDir dir;
    Shot s = Play(dir, "options_menu", "3.0 click OptionButton\n", 240);
    ASSERT_TRUE(s.img);
    ASSERT_TRUE(s.Has(kOptions + "/NormalPage/SoundToggle"));
    EXPECT_FALSE(s.Has(kOptions + "/DetailTabButton"));
    EXPECT_TRUE(s.Has(kOptions + "/NormalTabButton"));
    const Box panel = s.tree[kOptions];
    EXPECT_GT(s.Count(panel, Navy), int(panel.w * panel.h * 0.6f));
    EXPECT_GT(s.Count(kOptions + "/NormalPage/LanguageWell/LanguageText", White), 60) << "the language's name";
}

} // namespace
