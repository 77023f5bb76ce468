/*
 * Sets up a headless screen with an event system, on which tests load ads and tap UI objects. A
 * load returns a shared record that its callback fills in once the network answers, so tests run
 * frames before reading it. The callbacks also note their thread, and the destructor fails the
 * test if one ran off the main thread.
 */
#include "tests/engine/ads/AdsFixture.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIComponents.h"

namespace AdsTest {

using namespace Engine;
using namespace Engine::Ads;

AdsFixture::AdsFixture() {
    RegisterUIComponents();
    Screen::SetHeadlessSize(960, 540);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

AdsFixture::~AdsFixture() { EXPECT_EQ(offThread, 0) << "callbacks ran off the main thread"; }

std::shared_ptr<AdsFixture::Loaded> AdsFixture::LoadInterstitial(const std::string& unit) {
    auto r = std::make_shared<Loaded>();
    // The callback shares ownership of the record but holds the fixture by plain pointer, so the
    // fixture must outlive the answer.
    InterstitialAd::Load(unit, AdRequest({"voxel"}), [this, r](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
        NoteThread();
        r->answered = true;
        r->ad = ad;
        r->error = e;
    });
    return r;
}

std::shared_ptr<AdsFixture::Loaded> AdsFixture::LoadRewarded(const std::string& unit) {
    auto r = std::make_shared<Loaded>();
    RewardedAd::Load(unit, AdRequest(), [this, r](std::shared_ptr<RewardedAd> ad, std::optional<AdError> e) {
        NoteThread();
        r->answered = true;
        r->ad = ad;
        r->error = e;
    });
    return r;
}

GameObject* AdsFixture::Find(const std::string& path) { return FindGameObject(path); }

void AdsFixture::TapAt(Vector2 p) {
    auto script = std::make_unique<ScriptedInput>();
    // Set 1 ms ahead so the tap is still to come when the source is added; the six frames below
    // then play it.
    script->Tap(Time::UnscaledTimeAsDouble() + 0.001, p);
    InputSystem::Get().AddSource(std::move(script));
    runtime.RunFrames(6);
}

void AdsFixture::Tap(const std::string& path) {
    GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << path;
    TapAt(RT(go)->ScreenRect().Center());
}

} // namespace AdsTest
