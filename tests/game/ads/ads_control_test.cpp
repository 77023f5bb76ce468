// The ads service on the virtual clock: the 30-second window, shows that
// find no ad, the stored action after a close and after a failure to open,
// superseded loads and the banner, each with the service's own log lines.
#include "tests/game/ads/AdsGameFixture.h"

using namespace Engine;
using namespace Engine::Ads;
using AdsGameTest::AdsGame;

namespace {
// Steps one ads service through frames and judges it by three things: its own fields, the number
// of log lines with a given text, and the actions handed to it. The fill mode is fixed at
// construction because the start-up loads have already been answered when a test body begins, so
// no-fill and fail-open each need their own fixture. Line counts run from start-up: a "Loading"
// count of 2 means the start-up load and one more. Shows and loads are asked for directly, while
// the answers arrive as frames run.
struct AdsNoFill : AdsGame {
    AdsNoFill() : AdsGame(FillMode::NoFill) {}
};
struct AdsFailOpen : AdsGame {
    AdsFailOpen() : AdsGame(FillMode::FailOpen) {}
};
const char* kClose = "AdsOverlay/InterstitialAd/CloseButton";
} // namespace

// No frame is run in this body, so the fixture must have waited until both start-up loads were
// answered. A count other than 1 would mean that a load was missed or repeated.
TEST_F(AdsGame, StartUpLoadsOneOfEachWithTheTestUnits) {
    EXPECT_TRUE(ads->_isTest);
    EXPECT_TRUE(ads->_app_id.empty()) << "no application id in test mode";
    EXPECT_EQ(ads->_interstitial_id, AdNetwork::Settings().testUnits.interstitial);
    EXPECT_EQ(ads->_reward_id, AdNetwork::Settings().testUnits.rewarded);
    EXPECT_EQ(Lines("Loading the interstitial ad."), 1);
    EXPECT_EQ(Lines("Loading the rewarded ad."), 1);
    EXPECT_EQ(LinesStarting("Interstitial ad loaded with response : {ResponseId: "), 1);
    EXPECT_EQ(LinesStarting("Rewarded ad loaded with response : {ResponseId: "), 1);
    ASSERT_TRUE(ads->interstitialAd && ads->rewardedAd);
    EXPECT_TRUE(ads->interstitialAd->IsReady());
}

// Follows one action counter along a single time line: 0 at the show, 1 at the close, 2 for the
// request at 20 s, still 2 when the second ad opens at 31 s, 3 for the request made while it is
// up, 4 at its close.
TEST_F(AdsGame, OneInterstitialPerThirtySecondsAndTheActionAfterItCloses) {
    int actions = 0;
    // The thread is checked inside the action, so each run is covered, whether it comes from a
    // close or straight from the request.
    auto action = [&] {
        EXPECT_TRUE(OnMain());
        ++actions;
    };
    ads->ShowInterstitial(action);
    // Copied right after the show, because both waits below count from this first show and not
    // from its close.
    const auto shownAt = ads->_lastShowtime;
    // Stops on the first frame at or past the given time by the service's own clock, so the
    // overshoot stays within a frame: 20.0 remains well inside the window and 31.0 is past it.
    auto runUntil = [&](double seconds) {
        while (std::chrono::duration<double>(ads->UtcNow() - shownAt).count() < seconds) runtime.Frame();
    };
    EXPECT_EQ(Lines("Showing interstitial ad."), 1);
    EXPECT_EQ(actions, 0) << "the caller waits for the close";
    // The "Showing" line is written during the call, but the network's opened, impression and paid
    // events are looked for after one frame.
    runtime.Frame();
    for (const char* line : {"Interstitial ad full screen content opened.", "Interstitial ad recorded an impression.",
                             "Interstitial ad paid 5200 USD."})
        EXPECT_EQ(Lines(line), 1) << line;
    Tap("AdsOverlay/InterstitialAd/Band/Body");
    EXPECT_EQ(Lines("Interstitial ad was clicked."), 1);
    Seconds(2.0);
    Tap(kClose);
    EXPECT_EQ(Lines("Interstitial ad full screen content closed."), 1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Lines("Loading the interstitial ad."), 2) << "a new one is asked for at the close";
    // Gives the load started by the close time to finish. With an ad ready, the refusal at 20 s
    // can come from the window alone and not from a missing ad.
    Seconds(0.6);
    ASSERT_TRUE(ads->interstitialAd && ads->interstitialAd->IsReady());

    // 20 s after that show: the action at once, nothing shown.
    runUntil(20.0);
    ads->ShowInterstitial(action);
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(Lines("Showing interstitial ad."), 1);
    EXPECT_FALSE(AdNetwork::IsShowingFullScreenAd());
    EXPECT_TRUE(ads->interstitialAd->IsReady()) << "a skipped request keeps the ad";

    // 31 s after it: the next one shows.
    runUntil(31.0);
    ads->ShowInterstitial(action);
    EXPECT_EQ(Lines("Showing interstitial ad."), 2);
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(AdNetwork::IsShowingFullScreenAd());
    ads->ShowInterstitial(action);  // while it is up: within the window, so at once
    EXPECT_EQ(actions, 3);
    Seconds(2.0);
    Tap(kClose);
    EXPECT_EQ(actions, 4) << "the stored action runs once";
    // A further second would bring to light a stored action that was kept and run again after the
    // close.
    Seconds(1.0);
    EXPECT_EQ(actions, 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Moves the stored show time back instead of waiting, which reaches the boundary to the
// millisecond.
TEST_F(AdsGame, TheWindowIsMeasuredOnUtcTimeFromTheShow) {
    EXPECT_TRUE(ads->InterstitialTimeCheck()) << "nothing shown yet";
    // The difference is exactly 30 s because the clock moves with the frames and none is run
    // before the check. The comparison is strict, so 30.000 s is refused and 30.001 s below is
    // allowed.
    ads->_lastShowtime = ads->UtcNow() - std::chrono::seconds(30);
    EXPECT_FALSE(ads->InterstitialTimeCheck()) << "30 s exactly is not enough";
    ads->_lastShowtime = ads->UtcNow() - std::chrono::milliseconds(30001);
    EXPECT_TRUE(ads->InterstitialTimeCheck());
    auto before = ads->UtcNow();
    Seconds(1.0);
    EXPECT_NEAR(std::chrono::duration<double>(ads->UtcNow() - before).count(), 1.0, 1e-3) << "the game's clock";
    // The wide tolerance leaves room for the virtual clock and the real one running at different
    // speeds during the test.
    EXPECT_NEAR(std::chrono::duration<double>(std::chrono::system_clock::now() - ads->UtcNow()).count(), 0.0, 60.0)
        << "near the real UTC time";
}

// With no ad held, one request does three things before it returns: it runs the action, logs an
// error and starts a load. No frame is run here, so a delayed action would leave the counter at 0.
TEST_F(AdsNoFill, AShowWithNoAdRunsTheActionAtOnceLogsAndLoadsAgain) {
    EXPECT_EQ(Lines("interstitial ad failed to load an ad with error : No fill: the ad network has no ad for this request."), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Rewarded ad failed to load an ad with error : "), 1);
    EXPECT_EQ(ads->interstitialAd, nullptr);
    int actions = 0;
    ads->ShowInterstitial([&] { ++actions; });
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Interstitial ad is not ready yet."), 1);
    EXPECT_EQ(Lines("Loading the interstitial ad."), 2);
    EXPECT_EQ(Lines("Showing interstitial ad."), 0);
    // A not-ready request does not start the window: the next one tries again.
    ads->ShowInterstitial(nullptr);
    // Start-up, the first request and this one make 3. The empty action given here must be
    // accepted as well.
    EXPECT_EQ(Lines("Loading the interstitial ad."), 3);

    int completed = 0, failed = 0;
    // The rewarded show takes two callbacks, the first for the reward and the second for having no
    // ad. Here the second runs during the call.
    ads->ShowRewardedAd([&] { ++completed; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "at once";
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Lines("Loading the rewarded ad."), 2);
}

// The load succeeds here and the opening fails, so the action is stored first and then released by
// the failure one frame later. Without that release the caller would wait for a close that cannot
// come.
TEST_F(AdsFailOpen, TheStoredActionRunsAfterAFailureToOpen) {
    ASSERT_TRUE(ads->interstitialAd);
    int actions = 0;
    ads->ShowInterstitial([&] {
        EXPECT_TRUE(OnMain());
        ++actions;
    });
    EXPECT_EQ(actions, 0);
    runtime.Frame();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Interstitial ad failed to open full screen content with error : The ad could not be opened"), 1);
    EXPECT_EQ(Lines("Loading the interstitial ad."), 2);

    int completed = 0, failed = 0;
    ads->ShowRewardedAd([&] { ++completed; }, [&] { ++failed; });
    // Longer than the rewarded countdown of about 5 s, so a reward given late by mistake would be
    // counted too.
    Seconds(6.0);
    EXPECT_EQ(completed + failed, 0) << "a rewarded ad that fails to open runs neither";
    EXPECT_EQ(log.Count(LogLevel::Error, "Rewarded ad failed to open full screen content with error : "), 1);
    EXPECT_EQ(Lines("Loading the rewarded ad."), 2);
}

TEST_F(AdsGame, TwoLoadsInARowLeaveOnlyTheLaterAd) {
    // Keeps a handle on the start-up ad, so it can still be asked about after the service has
    // moved on to another.
    auto first = ads->rewardedAd;
    ads->LoadRewardedAd();
    EXPECT_TRUE(first->IsDestroyed()) << "a new load destroys the ad held before";
    // Asked for before a frame has run, so the load above is still pending and is superseded by
    // this one.
    ads->LoadRewardedAd();
    Seconds(0.6);
    ASSERT_TRUE(ads->rewardedAd);
    // A count of 3 would mean that the superseded load was reported as well.
    EXPECT_EQ(LinesStarting("Rewarded ad loaded with response : "), 2) << "the start-up one and the later one";
    const std::string later = ads->rewardedAd->GetResponseInfo().responseId;
    // The last line must carry the id of the ad now held, which ties the ad reported to the ad
    // kept.
    EXPECT_NE(log.Lines().back().text.find(later), std::string::npos);
    for (auto& l : log.Lines()) EXPECT_EQ(l.level == LogLevel::Error, false) << l.text;
    Seconds(1.0);
    EXPECT_EQ(ads->rewardedAd->GetResponseInfo().responseId, later);
}

TEST_F(AdsGame, TheBannerIsMadeOnceThenShownAndHidden) {
    ads->HideBanner();  // before any banner: nothing
    EXPECT_EQ(ads->_bannerView, nullptr);
    EXPECT_EQ(Lines("Creating banner view"), 0);

    ads->ShowBanner();
    EXPECT_EQ(Lines("Creating banner view"), 1);
    EXPECT_EQ(Lines("Loading banner ad."), 1);
    Seconds(0.6);
    ASSERT_TRUE(ads->_bannerView);
    EXPECT_TRUE(ads->_bannerView->IsVisible());
    ads->HideBanner();
    EXPECT_FALSE(ads->_bannerView->IsVisible());
    ads->ShowBanner();
    EXPECT_TRUE(ads->_bannerView->IsVisible());
    EXPECT_EQ(Lines("Loading banner ad."), 1) << "shown again, not loaded again";

    // Called directly with a banner already there, so the old one has to go first. No load
    // follows, so after the next frame nothing may be found at the banner's path.
    ads->CreateBannerView();
    EXPECT_EQ(Lines("Destroying banner ad."), 1);
    runtime.Frame();
    EXPECT_EQ(FindGameObject("AdsBanner/Banner"), nullptr);
}
