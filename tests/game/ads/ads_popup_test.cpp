// The unlock prompt over the ads service: its template and texts, the
// unlock on a reward, and every way it ends without one.
#include "tests/game/ads/AdsGameFixture.h"

#include "engine/core/Resources.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/MUIManager.h"
#include "game/view/AdsPopupUI.h"

using namespace Engine;
using namespace Engine::Ads;
using Kelvo::View::AdsPopupUI;
using AdsGameTest::AdsGame;

namespace {

// Opens the unlock prompt with a callback that counts unlocks, then presses its buttons and runs
// the clock. A press on the watch button shows a rewarded ad, the reward runs the callback, and
// the prompt closes. The prompt comes from a pool, so an opening can inherit what an earlier one
// left behind. The language is set to English up front because the tests compare the displayed
// sentences.
struct Prompt : AdsGame {
    int unlocks = 0;
    explicit Prompt(std::optional<FillMode> fill = std::nullopt) : AdsGame(fill) {
        auto templates = Resources::LoadAll<LocalizationManager>("Prefabs/Model/Localization");
        if (!templates.empty())
            if (auto* m = Instantiate(templates.front())) m->SetLanguage("English");
    }
    // Returns after the transition, so that IsOpen sees a settled state. The result may be null
    // after a failed expectation, so the tests assert it before use.
    AdsPopupUI* Open(const std::string& title, const std::string& message) {
        AdsPopupUI* p = AdsPopupUI::Instantiate();
        EXPECT_NE(p, nullptr) << "the template " << AdsPopupUI::kPath << " loads";
        if (p) p->Init(title, message, [this] {
            EXPECT_TRUE(OnMain());
            ++unlocks;
        });
        Seconds(0.5);  // its opening transition
        return p;
    }
    // Compares with SHOW alone, so a prompt in another state counts as not open.
    static bool IsOpen(AdsPopupUI* p) { return p->uiState.current() == M::MUIItem::STATE::SHOW; }
    static std::string Shown(const Ref<LocalizedText>& t) {
        auto* text = t ? t->GetGameObject()->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
};

struct PromptNoFill : Prompt {
    PromptNoFill() : Prompt(FillMode::NoFill) {}
};

} // namespace

TEST_F(Prompt, ShowsTheLocalizedTitleAndMessageAndUnlocksOnTheReward) {
    // Both strings go in as keys: "BlockLock" comes out as the sentence about the map, while
    // "Cemetery" reads the same in English.
    AdsPopupUI* p = Open("Cemetery", "BlockLock");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->m_title && p->m_message && p->m_closeBtn && p->m_enterAds);
    EXPECT_EQ(M::MUIManager::PopupCount(), 1);
    EXPECT_EQ(Shown(p->m_message), "Watch an ad to unlock this map.");
    EXPECT_EQ(Shown(p->m_title), "Cemetery");
    // The label is taken from the button's first child, so reordering the children in the template
    // would break this look-up.
    auto* watchLabel = p->m_enterAds->GetTransform()->Children().front()->GetGameObject()->GetComponent<Text>();
    EXPECT_EQ(watchLabel->GetText(), "Watch ad");

    p->m_enterAds->Press();
    EXPECT_TRUE(AdNetwork::IsShowingFullScreenAd());
    // The two waits bracket the 5 s countdown: no unlock after 4.9 s, one after 5.1 s.
    Seconds(4.9);
    EXPECT_EQ(unlocks, 0);
    EXPECT_TRUE(IsOpen(p));
    Seconds(0.2);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(Lines("Rewarded ad rewarded the user. Type: unlock, amount: 1."), 1);
    Seconds(0.5);
    EXPECT_FALSE(IsOpen(p)) << "the prompt closes with the unlock";
    // The ad card outlives the prompt. Closing it must not run the unlock a second time.
    Tap("AdsOverlay/RewardedAd/CloseButton");
    EXPECT_EQ(Lines("Rewarded ad full screen content closed."), 1);
    EXPECT_EQ(unlocks, 1);
}

TEST_F(Prompt, AnEarlyCloseOrTheCloseButtonUnlockNothingAndTheWiringIsMadeOnce) {
    AdsPopupUI* p = Open("Car1", "ColorLock");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Shown(p->m_message), "Watch an ad to unlock this colour.");
    p->m_enterAds->Press();
    Seconds(2.0);
    Tap("AdsOverlay/RewardedAd/SkipButton");
    // With the 2 s before the skip this makes 8 s, past the 5 s countdown, so a reward that
    // survived the skip would show up.
    Seconds(6.0);
    EXPECT_EQ(unlocks, 0);
    EXPECT_TRUE(IsOpen(p)) << "skipping leaves the prompt open";

    p->m_closeBtn->Press();
    Seconds(0.5);
    EXPECT_FALSE(IsOpen(p));
    EXPECT_EQ(M::MUIManager::PopupCount(), 0);

    // The pooled prompt again: one press is one rewarded ad, whatever the openings.
    AdsPopupUI* again = Open("Bridge", "BlockLock");
    ASSERT_EQ(again, p) << "the pool gives the same prompt back";
    EXPECT_EQ(Shown(again->m_title), "Bridge");
    // The first press already logged this line, so the difference is what counts. A listener added
    // at each opening would answer the next press twice.
    const int opened = Lines("Rewarded ad full screen content opened.");
    again->m_enterAds->Press();
    runtime.Frame();
    EXPECT_EQ(Lines("Rewarded ad full screen content opened.") - opened, 1);
    EXPECT_EQ(unlocks, 0);
}

// The press finds no ad, so the prompt closes without running the callback. The second "Loading"
// line comes from the press, the first from start-up.
TEST_F(PromptNoFill, WatchingWithNoAdLoadedClosesAtOnceAndUnlocksNothing) {
    AdsPopupUI* p = Open("Rocket", "ColorLock");
    ASSERT_NE(p, nullptr);
    p->m_enterAds->Press();
    EXPECT_FALSE(AdNetwork::IsShowingFullScreenAd());
    Seconds(0.5);
    EXPECT_FALSE(IsOpen(p));
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(Lines("Loading the rewarded ad."), 2) << "a load starts for the next try";
}
