// The ads configuration: the shipped one, and every way a bad one degrades
// to the defaults with one clear line.
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSettings.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Engine;
using namespace Engine::Ads;

TEST(AdsSettings, TheShippedConfigurationIsTestModeWithItsOwnUnits) {
    Runtime runtime;  // the game's own assets
    // Starts after the runtime is built, so the count covers what is logged from here on,
    // including the first read of the settings.
    LogCapture log;
    const AdSettings& s = AdNetwork::Settings();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(s.testMode);
    EXPECT_FALSE(s.applicationId.empty());
    // Both sets of units must be complete, since test mode decides which one is used.
    for (const AdUnitIds* u : {&s.testUnits, &s.publisherUnits}) {
        EXPECT_FALSE(u->banner.empty() || u->interstitial.empty() || u->rewarded.empty());
        EXPECT_NE(u->banner, u->interstitial);
    }
    EXPECT_TRUE(s.IsTestUnit(s.testUnits.rewarded));
    EXPECT_FALSE(s.IsTestUnit(s.publisherUnits.rewarded));
    EXPECT_FALSE(s.interstitialKeyword.empty());
    EXPECT_EQ(s.fill, FillMode::Fill);
    EXPECT_DOUBLE_EQ(s.loadDelaySeconds, 0.5);
}

TEST(AdsSettings, BadConfigurationsLogOneLineEachAndKeepTheDefaults) {
    // Default settings, the yardstick for fields that a bad configuration must leave alone.
    const AdSettings d;
    struct Case {
        // An empty list of lines means that the text is valid and must log no error.
        const char* text;
        std::vector<const char*> lines;  // one error line containing each
        bool testMode;
        FillMode fill;
        double delay;
    };
    // Each field is judged alone, so a bad one does not spoil its neighbours. The third row loses
    // testMode and fill but keeps its delay of 2, and the fourth rejects a delay of -1, falling
    // back to 0.5, while its nofill still applies. In the last row the slow delay leaves the
    // ordinary delay at 0.5.
    const Case cases[] = {
        {"not json {", {"not a JSON object"}, true, FillMode::Fill, 0.5},
        {"[1, 2]", {"not a JSON object"}, true, FillMode::Fill, 0.5},
        {R"({"testMode": "yes", "network": {"fill": "sometimes", "loadDelaySeconds": 2}})",
         {"'testMode' must be true or false", "'network.fill' must be one of"}, true, FillMode::Fill, 2.0},
        {R"({"units": [], "network": {"loadDelaySeconds": -1, "fill": "nofill"}})",
         {"'units' must be an object", "'network.loadDelaySeconds' must be"}, true, FillMode::NoFill, 0.5},
        {R"({"testMode": false, "network": {"fill": "slow", "slowLoadDelaySeconds": 3}})", {}, false, FillMode::Slow, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        AdSettings s = AdSettings::Parse(c.text, "Properties/Ads");
        // The total together with one match per expected line rules out both extra errors and
        // repeated ones.
        EXPECT_EQ(log.Count(LogLevel::Error), static_cast<int>(c.lines.size()));
        for (const char* line : c.lines) EXPECT_EQ(log.Count(LogLevel::Error, line), 1) << line;
        EXPECT_EQ(s.testMode, c.testMode);
        EXPECT_EQ(s.fill, c.fill);
        EXPECT_DOUBLE_EQ(s.loadDelaySeconds, c.delay);
        EXPECT_EQ(s.testUnits.interstitial, d.testUnits.interstitial);
    }
}

TEST(AdsSettings, AMissingResourceIsOneLineAndTheNetworkStillServes) {
    TempDir assets;  // an asset folder without Properties/Ads
    // Resources exists but is empty, so the asset root is valid and just the files in it are
    // missing.
    std::filesystem::create_directories(assets.path / "Resources");
    RuntimeConfig config;
    config.assetRoot = assets.path.string();
    Runtime runtime(config);
    LogCapture log;
    const AdSettings& s = AdNetwork::Settings();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Properties/Ads is missing"), 1);
    EXPECT_TRUE(s.testMode);
    // A second call must not report the missing file again.
    AdNetwork::Settings();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once";

    // Without the house ads either, ads are text only but still come.
    std::shared_ptr<InterstitialAd> got;
    InterstitialAd::Load(s.testUnits.interstitial, AdRequest(), [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { got = ad; });
    // The first frame lasts no time, so 31 frames give 30/60 = 0.5 s, the default load delay.
    runtime.RunFrames(31);
    ASSERT_TRUE(got);
    // A headline must still be there for an ad built without any house ad data.
    EXPECT_FALSE(got->Headline().empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Ads/HouseAds"), 1);
}
