// The local network's answers: on the game clock, never inside the call,
// always on the main thread, and one branch per fill behaviour.
#include "tests/engine/ads/AdsFixture.h"

#include "engine/ads/AdNetwork.h"

#include <thread>

using namespace Engine::Ads;
using AdsTest::AdsFixture;

using AdsNetwork = AdsFixture;

TEST_F(AdsNetwork, LoadsAnswerAfterHalfASecondOfGameTimeNeverInsideTheCall) {
    auto inter = LoadInterstitial();
    auto reward = LoadRewarded();
    EXPECT_FALSE(inter->answered || reward->answered) << "answered inside Load";
    // Frames last 1/60 s and the first lasts no time, so 29 frames reach 28/60 = 0.467 s. The two
    // further frames reach 30/60 = 0.5 s, exactly the load delay.
    runtime.RunFrames(29);  // 0.47 s
    EXPECT_FALSE(inter->answered || reward->answered) << "answered before the delay";
    runtime.RunFrames(2);
    ASSERT_TRUE(inter->answered && reward->answered);
    ASSERT_TRUE(inter->ad && reward->ad);
    EXPECT_EQ(inter->ad->Format(), AdFormat::Interstitial);
    EXPECT_EQ(reward->ad->Format(), AdFormat::Rewarded);
    EXPECT_TRUE(inter->ad->IsReady());
    EXPECT_FALSE(inter->ad->GetResponseInfo().responseId.empty());
    // Each response carries its own id, even for two requests made in the same frame.
    EXPECT_NE(inter->ad->GetResponseInfo().responseId, reward->ad->GetResponseInfo().responseId);
    EXPECT_FALSE(inter->ad->Headline().empty()) << "a house ad from Ads/HouseAds";

    inter->ad->Destroy();
    EXPECT_FALSE(inter->ad->IsReady());
}

TEST_F(AdsNetwork, EveryFillBehaviourAnswersItsOwnWay) {
    // One row per fill behaviour. The opens flag matters just for rows that fill, as the others
    // leave the loop body early.
    struct Case {
        FillMode mode;
        double answerBy;  // seconds
        bool fills;
        bool opens;
    };
    const Case cases[] = {
        {FillMode::Fill, 0.6, true, true},
        {FillMode::NoFill, 0.6, false, false},
        {FillMode::FailOpen, 0.6, true, false},
        {FillMode::Slow, AdNetwork::Settings().slowLoadDelaySeconds + 0.1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FillModeWord(c.mode));
        AdNetwork::SetFillOverride(c.mode);
        EXPECT_EQ(AdNetwork::Fill(), c.mode);
        auto r = LoadInterstitial();
        // Looks 0.2 s before the deadline and again on it. For a 0.5 s delay that is 0.4 s and 0.6
        // s, and for the slow mode 0.1 s either side of its delay.
        Seconds(c.answerBy - 0.2);
        EXPECT_FALSE(r->answered) << "answered before its delay";
        Seconds(0.2);
        ASSERT_TRUE(r->answered);
        EXPECT_EQ(r->ad != nullptr, c.fills);
        // An answer holds either an ad or an error, not both and not neither.
        EXPECT_EQ(r->error.has_value(), !c.fills);
        if (!c.fills) {
            EXPECT_EQ(r->error->code, ErrorCode::kNoFill);
            EXPECT_FALSE(r->error->GetMessage().empty());
            continue;
        }
        int opened = 0, failed = 0;
        std::string why;
        r->ad->OnAdFullScreenContentOpened.Add([&] { ++opened; });
        r->ad->OnAdFullScreenContentFailed.Add([&](AdError e) { ++failed; why = e.GetMessage(); });
        static_cast<InterstitialAd&>(*r->ad).Show();
        EXPECT_EQ(opened + failed, 0) << "raised inside Show";
        runtime.Frame();
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(failed, c.opens ? 0 : 1);
        EXPECT_EQ(AdNetwork::IsShowingFullScreenAd(), c.opens);
        if (!c.opens) {
            // The reason names the fill behaviour, so a forced failure can be told from a real one
            // in a log.
            EXPECT_NE(why.find("fail-open"), std::string::npos) << why;
        }
        // Needed before the next row, because a card still on the screen would make that row's
        // Show fail as already showing.
        r->ad->Destroy();  // takes a shown card away with it
        EXPECT_FALSE(AdNetwork::IsShowingFullScreenAd());
    }
    // An empty override hands the choice back to the configured fill.
    AdNetwork::SetFillOverride(std::nullopt);
    EXPECT_EQ(AdNetwork::Fill(), AdNetwork::Settings().fill);
}

TEST_F(AdsNetwork, BadRequestsAndSecondShowsFailWithAReason) {
    auto noUnit = LoadRewarded("");
    auto ok = LoadInterstitial();
    Seconds(0.6);
    ASSERT_TRUE(noUnit->error);
    EXPECT_EQ(noUnit->error->code, ErrorCode::kInvalidRequest);
    ASSERT_TRUE(ok->ad);

    auto& ad = static_cast<InterstitialAd&>(*ok->ad);
    std::vector<int> failures;
    ad.OnAdFullScreenContentFailed.Add([&](AdError e) { failures.push_back(e.code); });
    ad.Show();
    // The first Show succeeds and uses the ad up. The second adds the one failure expected below
    // and leaves the card on the screen, which the last part of the test relies on.
    ad.Show();  // an ad shows once
    runtime.Frame();
    EXPECT_EQ(failures, std::vector<int>{ErrorCode::kNotReady});
    EXPECT_FALSE(ad.IsReady());

    auto other = LoadInterstitial();
    Seconds(0.6);
    ASSERT_TRUE(other->ad);
    other->ad->OnAdFullScreenContentFailed.Add([&](AdError e) { failures.push_back(e.code); });
    static_cast<InterstitialAd&>(*other->ad).Show();  // while the first is on the screen
    runtime.Frame();
    EXPECT_EQ(failures.back(), ErrorCode::kAlreadyShowing);
}

TEST_F(AdsNetwork, WorkFromOtherThreadsIsHandedToTheFrame) {
    // A plain int is enough, because the posted jobs run on the main thread and the worker merely
    // queues them.
    int ran = 0;
    bool initialized = false;
    AdNetwork::Initialize([&](const InitializationStatus& s) {
        NoteThread();
        initialized = s.ready;
    });
    EXPECT_FALSE(initialized) << "reported inside Initialize";
    std::shared_ptr<MainThreadQueue> queue = AdNetwork::MainThread();
    // The queue is captured by value, so the worker holds its own share of it.
    std::thread worker([&, queue] {
        for (int i = 0; i < 50; ++i) queue->Post([&, i] {
            NoteThread();
            EXPECT_EQ(ran, i) << "in posting order";
            ++ran;
        });
    });
    // Joining first means that all 50 jobs are queued before the frame, so a single frame has to
    // drain them.
    worker.join();
    EXPECT_EQ(ran, 0) << "nothing runs before the frame";
    runtime.Frame();
    EXPECT_EQ(ran, 50);
    EXPECT_TRUE(initialized);
    EXPECT_TRUE(AdNetwork::IsInitialized());
}
