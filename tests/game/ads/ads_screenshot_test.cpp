// Ads drawn over the running game with a real GL context (SDL's offscreen
// driver when there is no display) and read back: the interstitial, and
// the banner beneath the unlock prompt beneath the rewarded card. The
// pictures are written to <build>/ads_*.png.
#include "engine/ads/AdNetwork.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/localization/LocalizedText.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/MUIManager.h"
#include "game/manager/AdsControl.h"
#include "game/manager/GameSetup.h"
#include "game/view/AdsPopupUI.h"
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
    // Pixels of a screen rectangle that pass the test.
    template <class F>
    int Count(Rect r, F test) const {
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(H, int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(W, int(r.x + r.width)); ++x) n += test(At(x, y));
        return n;
    }
    template <class F>
    int Count(const std::string& path, F test) const {
        GameObject* go = FindGameObject(path);
        return go ? Count(dynamic_cast<RectTransform*>(go->GetTransform())->ScreenRect(), test) : -1;
    }
};

bool White(Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; }
bool Yellow(Color32 c) { return c.r > 230 && c.g > 180 && c.b < 100; }

struct AdsScreenshot : ::testing::Test {
    TempDir saves;
    Runtime runtime;
    std::unique_ptr<Window> window;
    Kelvo::Manager::AdsControl* ads = nullptr;

    void SetUp() override {
        SaveStore::SetFolder(saves.path.string());
        std::string error;
        window = Window::OpenOffscreen(W, H, error);
        ASSERT_TRUE(window) << error;
        RenderSystem::Get();
        Kelvo::Manager::RegisterGame();
        SceneManager::LoadScene(Kelvo::Manager::kStartScene);
        runtime.RunFrames(150);  // start-up, the ads loaded, the loading screen over the next scene
        ads = Kelvo::Manager::AdsControl::instance();
        ASSERT_TRUE(ads->interstitialAd && ads->interstitialAd->IsReady());
    }
    void TearDown() override { window.reset(); }

    Shot Capture(const char* name) {
        Shot s;
        std::string error;
        EXPECT_TRUE(RenderSystem::Get().Capture(W, H, s.rgba, error)) << error;
        RenderSystem::Get().SaveScreenshot(std::string(VW_BUILD_DIR) + "/ads_" + name + ".png", W, H, error);
        return s;
    }
};
} // namespace

TEST_F(AdsScreenshot, AnInterstitialCoversTheGameWithItsPictureTextsAndCloseButton) {
    Shot before = Capture("before");
    bool done = false;
    ads->ShowInterstitial([&] { done = true; });
    runtime.RunFrames(130);  // past the close button's 2 s
    Shot shot = Capture("interstitial");
    EXPECT_FALSE(done);

    // The picture fills the card: the screen has changed nearly everywhere.
    int changed = 0;
    for (int y = 0; y < H; y += 9)
        for (int x = 0; x < W; x += 9) {
            Color32 a = before.At(x, y), b = shot.At(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
        }
    EXPECT_GT(changed, (W / 9) * (H / 9) / 2) << "most of the screen shows the ad";
    // White headline letters on the dark band; the yellow test mark and button; a white cross.
    const std::string card = "AdsOverlay/InterstitialAd";
    EXPECT_GT(shot.Count(card + "/Band/Headline", White), 300);
    EXPECT_GT(shot.Count(card + "/TestAdLabel", Yellow), 1500);
    EXPECT_GT(shot.Count(card + "/CloseButton", White), 150);
    EXPECT_GT(shot.Count(card + "/Band/CallToAction", Yellow), 2000);
}

TEST_F(AdsScreenshot, TheBannerLiesBeneathTheUnlockPromptWhichLiesBeneathTheRewardedCard) {
    auto templates = Resources::LoadAll<LocalizationManager>("Prefabs/Model/Localization");
    ASSERT_FALSE(templates.empty());
    Instantiate(templates.front())->SetLanguage("English");
    // The loading screen is a popup and so lies over the banner too; take it away.
    M::MUIManager::instance()->CloseAllPopup();
    ads->ShowBanner();
    runtime.RunFrames(40);
    ASSERT_TRUE(ads->_bannerView && ads->_bannerView->View());
    Rect strip = dynamic_cast<RectTransform*>(ads->_bannerView->View()->GetTransform())->ScreenRect();
    Shot banner = Capture("banner");
    EXPECT_NEAR(strip.y + strip.height, H, 0.5f);
    const int bannerWhite = banner.Count(strip, White);
    EXPECT_GT(bannerWhite, 100) << "the headline's letters";
    EXPECT_GT(banner.Count(strip, Yellow), 1000) << "its button";

    auto* prompt = Kelvo::View::AdsPopupUI::Instantiate();
    ASSERT_NE(prompt, nullptr);
    prompt->Init("Cemetery", "BlockLock", nullptr);
    runtime.RunFrames(40);
    Shot dimmed = Capture("prompt");
    EXPECT_LT(dimmed.Count(strip, White), bannerWhite / 4) << "the popup's dim lies over the banner";
    Rect panel = dynamic_cast<RectTransform*>(prompt->GetTransform())->ScreenRect();
    // The game's one look: a navy panel, light letters, the accent watch button with ink letters.
    auto navy = [](Color32 c) { return c.b > c.r + 25 && c.r < 70 && c.g < 90; };
    EXPECT_GT(dimmed.Count(panel, navy), int(panel.width * panel.height * 0.5f)) << "the panel of the shared look";
    auto light = [](Color32 c) { return c.r > 140 && c.g > 160 && c.b > 190; };
    for (auto* t : {prompt->m_title.Get(), prompt->m_message.Get()}) {
        Rect r = dynamic_cast<RectTransform*>(t->GetTransform())->ScreenRect();
        EXPECT_GT(dimmed.Count(r, light), 60) << t->GetGameObject()->Name() << " shows its letters";
    }
    Rect watch = dynamic_cast<RectTransform*>(prompt->m_enterAds->GetTransform())->ScreenRect();
    EXPECT_GT(dimmed.Count(watch, Yellow), 3000) << "the accent watch button";
    EXPECT_GT(dimmed.Count(watch, [](Color32 c) { return c.r < 80 && c.g < 80; }), 40) << "its ink letters";

    prompt->m_enterAds->Press();
    runtime.RunFrames(75);  // 1.25 s into the countdown
    Shot card = Capture("rewarded");
    EXPECT_GT(card.Count("AdsOverlay/RewardedAd/Countdown", White), 100) << "Reward in 4 s";
    int unchanged = 0;
    for (int y = int(panel.y); y < int(panel.y + panel.height); ++y)
        for (int x = int(panel.x); x < int(panel.x + panel.width); ++x) {
            Color32 a = dimmed.At(x, y), b = card.At(x, y);
            unchanged += a.r == b.r && a.g == b.g && a.b == b.b;
        }
    EXPECT_LT(unchanged, int(panel.width * panel.height * 0.2f)) << "the card covers the prompt";
}
