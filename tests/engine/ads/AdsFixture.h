#pragma once
// A runtime on the game's own assets (configuration and house ads) with a
// 960 x 540 screen and an event system, and helpers that load ads, run the
// virtual clock by seconds and tap UI objects.
#include "engine/ads/AdNetwork.h"
#include "engine/ads/Banner.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace AdsTest {

struct AdsFixture : ::testing::Test {
    Engine::Runtime runtime;
    std::thread::id mainThread = std::this_thread::get_id();
    int offThread = 0;  // callbacks that ran on another thread

    AdsFixture();
    ~AdsFixture() override;

    // Frames for that many seconds of the virtual clock (60 a second).
    void Seconds(double s) { runtime.RunFrames(static_cast<int>(s * 60 + 0.5)); }
    void NoteThread() {
        if (std::this_thread::get_id() != mainThread) ++offThread;
    }

    struct Loaded {
        std::shared_ptr<Engine::Ads::FullScreenAd> ad;
        std::optional<Engine::Ads::AdError> error;
        bool answered = false;
    };
    // Starts a load; the result fills in when the network answers.
    std::shared_ptr<Loaded> LoadInterstitial(const std::string& unit = TestUnits().interstitial);
    std::shared_ptr<Loaded> LoadRewarded(const std::string& unit = TestUnits().rewarded);
    static const Engine::Ads::AdUnitIds& TestUnits() { return Engine::Ads::AdNetwork::Settings().testUnits; }

    // The UI object at the path, if active.
    static Engine::GameObject* Find(const std::string& path);
    static Engine::RectTransform* RT(Engine::GameObject* go) {
        return go ? dynamic_cast<Engine::RectTransform*>(go->GetTransform()) : nullptr;
    }
    // A finger tap at a screen point, played out over the next frames.
    void TapAt(Engine::Vector2 p);
    // A tap at the centre of the object at the path (which must be there).
    void Tap(const std::string& path);
};

} // namespace AdsTest
