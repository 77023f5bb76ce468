// A shown interstitial over the running game, drawn with a real GL context
// (SDL's offscreen driver when there is no display) and read back. The
// picture is written to <build>/ads_interstitial.png.
#include "engine/ads/AdNetwork.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "game/manager/AdsControl.h"
#include "game/manager/GameSetup.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
constexpr int W = 960, H = 540;

struct Shot {
    std::vector<uint8_t> rgba;  // top row first
    Color32 At(int x, int y) const {  // y from the bottom, like the UI
        const uint8_t* p = &rgba[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of the object's screen rectangle that pass the test.
    template <class F>
    int Count(const std::string& path, F test) const {
        GameObject* go = FindGameObject(path);
        if (!go) return -1;
        Rect r = dynamic_cast<RectTransform*>(go->GetTransform())->ScreenRect();
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(H, int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(W, int(r.x + r.width)); ++x) n += test(At(x, y));
        return n;
    }
};
} // namespace

TEST(AdsScreenshot, AnInterstitialCoversTheGameWithItsPictureTextsAndCloseButton) {
    TempDir saves;
    RuntimeConfig config;
    config.headless = true;
    Runtime runtime(config);
    SaveStore::SetFolder(saves.path.string());
    Window::Options o;
    o.width = W;
    o.height = H;
    o.offscreen = true;
    std::string error;
    auto window = Window::Open(o, error);
    ASSERT_TRUE(window) << error;
    RenderSystem::Get();
    Kelvo::Manager::RegisterGame();
    SceneManager::LoadScene(Kelvo::Manager::kStartScene);
    runtime.RunFrames(150);  // start-up, the ads loaded, the loading screen over the next scene
    auto* ads = Kelvo::Manager::AdsControl::instance();
    ASSERT_TRUE(ads->interstitialAd && ads->interstitialAd->IsReady());

    Shot before;
    ASSERT_TRUE(RenderSystem::Get().Capture(W, H, before.rgba, error)) << error;
    bool done = false;
    ads->ShowInterstitial([&] { done = true; });
    runtime.RunFrames(130);  // past the close button's 2 s
    Shot shot;
    ASSERT_TRUE(RenderSystem::Get().Capture(W, H, shot.rgba, error)) << error;
    RenderSystem::Get().SaveScreenshot(std::string(VW_BUILD_DIR) + "/ads_interstitial.png", W, H, error);
    EXPECT_FALSE(done);

    // The picture fills the card: many colours where the game was.
    const std::string card = "AdsOverlay/InterstitialAd";
    int changed = 0;
    for (int y = 0; y < H; y += 9)
        for (int x = 0; x < W; x += 9) {
            Color32 a = before.At(x, y), b = shot.At(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
        }
    EXPECT_GT(changed, (W / 9) * (H / 9) / 2) << "most of the screen shows the ad";
    // White headline letters on the dark band; the yellow test mark; a white cross on the close button.
    auto white = [](Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    EXPECT_GT(shot.Count(card + "/Band/Headline", white), 300);
    EXPECT_GT(shot.Count(card + "/TestAdLabel", [](Color32 c) { return c.r > 230 && c.g > 180 && c.b < 100; }), 1500);
    EXPECT_GT(shot.Count(card + "/CloseButton", white), 150);
    EXPECT_GT(shot.Count(card + "/Band/CallToAction", [](Color32 c) { return c.r > 230 && c.g > 180 && c.b < 100; }), 2000);
}
