// What the player sees: the interstitial card with its late close button,
// the rewarded card with its countdown, the banner strip at the top, and
// full-screen cards taking every touch.
#include "tests/engine/ads/AdsFixture.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace Engine;
using namespace Engine::Ads;
using AdsTest::AdsFixture;

namespace {

// Tallies of one ad's events, filled by the handlers that Ready attaches. The paid values are kept
// whole so that a test can check amount and currency.
struct Counts {
    int opened = 0, closed = 0, clicked = 0, impressions = 0, failed = 0;
    std::vector<AdValue> paid;
};

struct AdCards : AdsFixture {
    Counts n;
    // Waits 0.6 s, just past the 0.5 s load delay, then casts the loaded ad to T. The handlers are
    // attached before the caller can call Show, so the first event is counted too. Returns null
    // when there is no ad or it has another type, so callers must assert the result before using
    // it.
    template <class T>
    std::shared_ptr<T> Ready(std::shared_ptr<Loaded> r) {
        Seconds(0.6);
        EXPECT_TRUE(r->ad);
        auto ad = std::dynamic_pointer_cast<T>(r->ad);
        if (!ad) return nullptr;
        ad->OnAdFullScreenContentOpened.Add([this] { NoteThread(); ++n.opened; });
        ad->OnAdFullScreenContentClosed.Add([this] { NoteThread(); ++n.closed; });
        ad->OnAdClicked.Add([this] { NoteThread(); ++n.clicked; });
        ad->OnAdImpressionRecorded.Add([this] { NoteThread(); ++n.impressions; });
        ad->OnAdFullScreenContentFailed.Add([this](AdError) { ++n.failed; });
        ad->OnAdPaid.Add([this](AdValue v) { NoteThread(); n.paid.push_back(v); });
        return ad;
    }
    static std::string TextOf(const std::string& path) {
        GameObject* go = Find(path);
        auto* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->GetText() : std::string("<none>");
    }
};

} // namespace

TEST_F(AdCards, InterstitialCoversTheScreenAndCanBeClosedAfterTwoSeconds) {
    auto ad = Ready<InterstitialAd>(LoadInterstitial());
    ASSERT_TRUE(ad);
    ad->Show();
    GameObject* card = Find("AdsOverlay/InterstitialAd");
    ASSERT_NE(card, nullptr) << "the card is up as soon as the ad shows";
    EXPECT_EQ(n.opened, 0) << "raised inside Show";
    // Show builds the card at once but leaves its events to the next frame, so the counts are read
    // after one frame.
    runtime.Frame();
    EXPECT_EQ(n.opened, 1);
    EXPECT_EQ(n.impressions, 1);
    // An assertion rather than an expectation, because the next lines index the first element.
    ASSERT_EQ(n.paid.size(), 1u);
    EXPECT_GT(n.paid[0].value, 0);
    EXPECT_EQ(n.paid[0].currencyCode, "USD");

    Rect r = RT(card)->ScreenRect();
    EXPECT_EQ(r, (Rect{0, 0, float(Screen::Width()), float(Screen::Height())}));
    EXPECT_EQ(card->GetComponent<Graphic>()->GetCanvas()->SortingOrder(), kFullScreenAdSortingOrder);
    EXPECT_EQ(TextOf("AdsOverlay/InterstitialAd/TestAdLabel/Text"), "Test ad") << "a test unit's ad says so";
    EXPECT_EQ(TextOf("AdsOverlay/InterstitialAd/Band/Headline"), ad->Headline());

    const std::string close = "AdsOverlay/InterstitialAd/CloseButton";
    // The first tap on the close button comes about 1.5 s after opening, and the further 0.5 s
    // below carries the second one past the 2 s mark. The tap in between must not close the card,
    // or the second tap would find no button.
    Seconds(1.5);
    Tap(close);
    EXPECT_EQ(n.closed, 0) << "closed before 2 s";
    EXPECT_EQ(n.clicked, 0) << "a tap on the close button is no click on the ad";
    Tap("AdsOverlay/InterstitialAd/Band/Headline");
    EXPECT_EQ(n.clicked, 1) << "a tap on the card is a click";
    Seconds(0.5);
    Tap(close);
    EXPECT_EQ(n.closed, 1);
    // Closing must both remove the card object and clear the network's showing state, since a
    // leftover of either would get in the way of the next ad.
    EXPECT_EQ(Find("AdsOverlay/InterstitialAd"), nullptr);
    EXPECT_FALSE(AdNetwork::IsShowingFullScreenAd());
    EXPECT_EQ(n.failed, 0);
}

TEST_F(AdCards, PublisherUnitsServeAdsWithoutTheTestMark) {
    // A unit outside the test set still gets a card, but the label object is not created at all,
    // rather than created empty.
    auto ad = Ready<InterstitialAd>(LoadInterstitial("vw-pub-interstitial/12345"));
    ASSERT_TRUE(ad);
    ad->Show();
    EXPECT_NE(Find("AdsOverlay/InterstitialAd"), nullptr);
    EXPECT_EQ(Find("AdsOverlay/InterstitialAd/TestAdLabel"), nullptr);
}

TEST_F(AdCards, RewardedCountsDownFiveSecondsThenRewardsAndOffersClose) {
    auto ad = Ready<RewardedAd>(LoadRewarded());
    ASSERT_TRUE(ad);
    std::vector<Reward> rewards;
    ad->Show([&](Reward r) { NoteThread(); rewards.push_back(r); });
    const std::string countdown = "AdsOverlay/RewardedAd/Countdown/Text";
    // Read before any frame has run, so Show itself must have filled in the countdown text.
    EXPECT_EQ(TextOf(countdown), "Reward in 5 s");
    EXPECT_EQ(Find("AdsOverlay/RewardedAd/CloseButton"), nullptr) << "no close button during the countdown";
    EXPECT_NE(Find("AdsOverlay/RewardedAd/SkipButton"), nullptr);
    Seconds(2.0);
    EXPECT_EQ(TextOf(countdown), "Reward in 3 s");
    // 4.9 s have now passed. The 0.1 s that remains still reads as 1, so the countdown rounds up
    // and does not show 0 before the reward is due.
    Seconds(2.9);
    EXPECT_EQ(TextOf(countdown), "Reward in 1 s");
    EXPECT_TRUE(rewards.empty());
    // Takes the total to 5.1 s, just over the countdown, which must grant exactly one reward.
    Seconds(0.2);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, AdNetwork::Settings().rewardType);
    EXPECT_EQ(rewards[0].amount, AdNetwork::Settings().rewardAmount);
    EXPECT_EQ(TextOf(countdown), "Reward earned");
    EXPECT_EQ(Find("AdsOverlay/RewardedAd/SkipButton"), nullptr);
    EXPECT_EQ(n.closed, 0) << "the card stays until the player closes it";
    Tap("AdsOverlay/RewardedAd/CloseButton");
    EXPECT_EQ(n.closed, 1);
    // Closing after the reward was earned must not grant it a second time.
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdCards, SkippingARewardedAdEarlyGrantsNothing) {
    auto ad = Ready<RewardedAd>(LoadRewarded());
    ASSERT_TRUE(ad);
    int rewards = 0;
    ad->Show([&](Reward) { ++rewards; });
    Seconds(2.0);
    Tap("AdsOverlay/RewardedAd/SkipButton");
    EXPECT_EQ(n.closed, 1);
    // Runs well beyond the 5 s countdown, so a timer that outlived the skipped card would be
    // caught granting its reward.
    Seconds(6.0);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdCards, AFullScreenAdTakesEveryTouch) {
    // A button on a canvas above everything the UI framework makes, and
    // ordered above the ad canvas's own order.
    GameObject* canvasGO = GameObject::CreateWith<RectTransform>("TopUI");
    // 1000 above the ad's order, so sorting order alone would let this button win. The ad has to
    // take the touch by another rule.
    canvasGO->AddComponent<Canvas>()->m_sortingOrder = kFullScreenAdSortingOrder + 1000;
    GameObject* under = GameObject::CreateWith<RectTransform>("Under");
    under->GetTransform()->SetParent(canvasGO->GetTransform(), false);
    RT(under)->Stretch();
    under->AddComponent<Image>();
    int pressed = 0;
    under->AddComponent<Button>()->OnClick().Add([&] { ++pressed; });
    // A control tap before the ad exists. It proves that the button does react, which gives
    // meaning to the count staying at 1 later.
    TapAt({100, 100});
    ASSERT_EQ(pressed, 1);

    auto ad = Ready<InterstitialAd>(LoadInterstitial());
    ASSERT_TRUE(ad);
    ad->Show();
    runtime.Frame();
    // Two points near opposite corners of the 960 x 540 screen, the centre, and one near the left
    // edge, so a card that leaves a margin uncovered is noticed.
    for (Vector2 p : {Vector2{2, 2}, Vector2{480, 270}, Vector2{957, 537}, Vector2{100, 500}}) {
        Graphic* top = UISystem::Get().RaycastTop(p);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetCanvas()->SortingOrder(), kFullScreenAdSortingOrder) << p.x << "," << p.y;
        TapAt(p);
    }
    EXPECT_EQ(pressed, 1) << "a touch went through the ad";
    // The pointer belonged to the UI, so the game's gestures never saw it.
    auto script = std::make_unique<ScriptedInput>();
    // The press is stamped 1 ms after the current time, and two frames run so that it has been
    // delivered before the pointer list is read.
    script->Down(Time::UnscaledTimeAsDouble() + 0.001, 1, {300, 300});
    InputSystem::Get().AddSource(std::move(script));
    runtime.RunFrames(2);
    ASSERT_FALSE(InputSystem::Get().Pointers().empty());
    EXPECT_TRUE(InputSystem::Get().Pointers().front().ownedByUI);
}

TEST_F(AdCards, BannerIsAStandardStripAtTheTopThatHidesAndShows) {
    auto banner = std::make_shared<Banner>(TestUnits().banner, BannerSize::Standard, BannerPosition::Top);
    int loaded = 0, impressions = 0;
    // Attached before Load, so that the answer cannot arrive without being counted.
    banner->OnBannerAdLoaded.Add([&] { NoteThread(); ++loaded; });
    banner->OnAdImpressionRecorded.Add([&] { ++impressions; });
    banner->Load(AdRequest());
    EXPECT_FALSE(banner->IsVisible());
    Seconds(0.6);
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(banner->IsVisible()) << "a loaded banner shows without a further call";
    runtime.Frame();
    EXPECT_EQ(impressions, 1);

    Rect r = RT(banner->View())->ScreenRect();
    // At a height of 540 this is 540 / 1080 = 0.5, so the strip is expected to be 416 by 65
    // pixels.
    const float k = Screen::Height() / 1080.0f;  // 960 x 540 is the reference's shape
    // Screen y grows upwards, so the top edge of the strip is y plus height.
    EXPECT_NEAR(r.y + r.height, Screen::Height(), 0.5f) << "on the top edge";
    EXPECT_NEAR(r.Center().x, Screen::Width() / 2.0f, 0.5f);
    EXPECT_NEAR(r.width, 832 * k, 0.5f);
    EXPECT_NEAR(r.height, 130 * k, 0.5f);
    EXPECT_EQ(banner->View()->GetComponent<Graphic>()->GetCanvas()->SortingOrder(), kBannerSortingOrder);
    EXPECT_LT(kBannerSortingOrder, kFullScreenAdSortingOrder);

    banner->Hide();
    EXPECT_FALSE(banner->IsVisible());
    banner->Show();
    EXPECT_TRUE(banner->IsVisible());
    runtime.Frame();
    EXPECT_EQ(impressions, 1) << "one impression per load";

    // Hidden before its answer arrives: it stays hidden.
    banner->Hide();
    // Loading again on the same banner raises the loaded event a second time, yet must not undo
    // the Hide that came before it.
    banner->Load(AdRequest());
    Seconds(0.6);
    EXPECT_EQ(loaded, 2);
    EXPECT_FALSE(banner->IsVisible());

    banner->Destroy();
    // Show after Destroy must be harmless: it neither brings the view back nor makes the banner
    // visible.
    banner->Show();
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(banner->View(), nullptr);
}
