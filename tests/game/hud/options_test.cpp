// The options popup, opened from the menu's place and from a game's HUD:
// the detail tab only in the game, the tab kept on reopening, sliders that
// store once on release, toggles, the language and bad stored values.
#include "engine/core/Log.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/render/Light.h"
#include "engine/save/SaveValue.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/control/UserControl.h"
#include "game/data/DataKey.h"
#include "game/view/CustomSlider.h"
#include "game/view/OptionUI.h"
#include "tests/game/hud/HudFixture.h"

namespace {

using HudTest::Hud;
using HudTest::kHud;
using HudTest::kOptions;
using Kelvo::Control::UserControl;

Kelvo::Data::DataKey& Keys() { return *Kelvo::Data::DataKey::instance(); }

// An empty result means the key was never written, which differs from a stored false or zero.
// Comparing the result with a plain value therefore checks two things at once: that the key exists
// and that it holds that value.
template <class T>
std::optional<T> Stored(const std::string& key) {
    auto& store = Engine::SaveStore::Current();
    if (!store.HasKey(key)) return std::nullopt;
    return Engine::LoadValue<T>(store, key);
}

// Open builds the popup directly, so a test can show it without a game or a HUD button. CloseIt
// goes through the popup's own close button, so it works only while the popup is shown.
struct Options : Hud {
    OptionUI* Open() {
        // A null popup skips Init and is handed back as it is, so a test that uses the pointer has
        // to check it first.
        OptionUI* o = OptionUI::Instantiate();
        if (o) o->Init();
        Frames(30);  // grown to its size
        return o;
    }
    void CloseIt() {
        Click(kOptions + "CloseButton");
        Frames(30);
    }
};

TEST_F(Options, TheDetailTabIsTheGamesAndTheTabShownLastIsShownOnReopening) {
    // The menu's place in the flow: the main scene, loaded as the game loads it.
    Kelvo::Control::SceneControl::LoadingUI = Engine::Ref<Kelvo::View::LoadingUI>(Kelvo::View::LoadingUI::Instantiate());
    Kelvo::Control::SceneControl::LoadScene(Kelvo::Control::SceneType::MainScene);
    RunSeconds(3);
    ASSERT_EQ(Kelvo::Control::SceneControl::CurrentScene(), Kelvo::Control::SceneType::MainScene);
    // The pointer is read again after the game has been entered, so the test relies on the popup
    // opened here being the same object the HUD button shows later.
    OptionUI* o = Open();
    ASSERT_TRUE(o);
    EXPECT_FALSE(Shown(kOptions + "DetailTabButton"));
    EXPECT_TRUE(Shown(kOptions + "NormalPage"));
    CloseIt();
    EXPECT_FALSE(Shown(kOptions + "NormalPage")) << "closed by its close button";

    ASSERT_TRUE(Play());
    Click(kHud + "OptionButton");
    Frames(30);
    ASSERT_TRUE(Shown(kOptions + "DetailTabButton"));
    Click(kOptions + "DetailTabButton");
    EXPECT_TRUE(Shown(kOptions + "DetailPage"));
    EXPECT_FALSE(Shown(kOptions + "NormalPage"));
    // Index 1 is the detail tab and index 0 the normal one. The selected tab is recognised by its
    // black text, the other by its half-grey image.
    EXPECT_EQ(o->m_taps[1].tapText->m_color, Engine::Color(0, 0, 0, 1)) << "its header marked";
    EXPECT_EQ(o->m_taps[0].tapImg->m_color, Engine::Color(0.5f, 0.5f, 0.5f, 1));
    CloseIt();
    Click(kHud + "OptionButton");
    Frames(30);
    EXPECT_TRUE(Shown(kOptions + "DetailPage")) << "reopened on the tab shown last";
}

TEST_F(Options, ASliderDraggedFrom2000To2500StoresOnlyWhenTheFingerLetsGo) {
    ASSERT_TRUE(Play());
    ASSERT_FLOAT_EQ(UserControl::MyOption().BulletSpeed, 2000.0f);
    Click(kHud + "OptionButton");
    Frames(30);
    Click(kOptions + "DetailTabButton");
    const std::string path = kOptions + "DetailPage/BulletSpeedRow/BulletSpeedSlider";
    auto* slider = Engine::FindGameObject(path)->GetComponent<Kelvo::CustomSlider>();
    // The rectangle is read only after the popup has grown and the detail page is up, since the
    // drag below uses fixed screen points. A path that is not found gives a zero width, which the
    // next check catches.
    const Engine::Rect r = RectOf(path);
    ASSERT_GT(r.width, 0.0f);
    ASSERT_FLOAT_EQ(slider->Value(), 2000.0f) << "the middle of 1000 to 3000";
    const float y = r.Center().y;
    // The range is 1000 to 3000, so half the width is 2000, where the handle stands, and three
    // quarters is 1000 + 0.75 * 2000 = 2500.
    script->Drag(Now(), {r.x + r.width * 0.5f, y}, {r.x + r.width * 0.75f, y}, 0.5f);
    // At 60 frames a second this is about 0.33 s into a drag of 0.5 s, so the finger is still
    // down. The 20 frames further on take it past the release.
    Frames(20);
    EXPECT_TRUE(slider->RxDrag().Value());
    EXPECT_GT(slider->Value(), 2000.0f) << "the slider follows the finger";
    EXPECT_FLOAT_EQ(UserControl::MyOption().BulletSpeed, 2000.0f) << "nothing stored while dragging";
    // The key has to be present with the old value already; an absent key would fail here too.
    EXPECT_EQ(Stored<float>(Keys().Option_BulletSpeed()), 2000.0f);
    Frames(20);
    EXPECT_FALSE(slider->RxDrag().Value());
    EXPECT_FLOAT_EQ(slider->Value(), 2500.0f);
    EXPECT_FLOAT_EQ(UserControl::MyOption().BulletSpeed, 2500.0f);
    EXPECT_EQ(Stored<float>(Keys().Option_BulletSpeed()), 2500.0f);
    EXPECT_EQ(Engine::FindGameObject(kOptions + "DetailPage/BulletSpeedRow/ValueText")
                  ->GetComponent<Engine::Text>()->GetText(), "2500");
}

TEST_F(Options, AToggleStoresItsOptionWhenClickedAndNotWhenShown) {
    // Saved before Load, so that the toggle's off state can only come from the store.
    Engine::SaveValue(Engine::SaveStore::Current(), Keys().Option_Shadow(), false);
    UserControl::Load();
    Open();
    EXPECT_FALSE(Engine::FindGameObject(kOptions + "NormalPage/ShadowToggle")->GetComponent<Engine::Toggle>()->IsOn());
    EXPECT_TRUE(Shown(kOptions + "NormalPage/ShadowToggle/OffMark"));
    // This asks whether the key is absent, not whether the option is off: an optional holding
    // false would still count as true and fail. After the click below the key must exist and hold
    // false.
    EXPECT_FALSE(Stored<bool>(Keys().Option_Volume())) << "showing the toggles stores nothing";
    Click(kOptions + "NormalPage/SoundToggle");
    EXPECT_EQ(Stored<bool>(Keys().Option_Volume()), false);
    EXPECT_FALSE(UserControl::MyOption().Volume);
    EXPECT_TRUE(Shown(kOptions + "NormalPage/SoundToggle/OffMark"));
    Click(kOptions + "NormalPage/ShadowToggle");
    EXPECT_EQ(Stored<bool>(Keys().Option_Shadow()), true);
}

TEST_F(Options, TheLanguageStopsAtTheFirstShowsItsOwnNameAndIsKeptAsTheLanguageOption) {
    auto* l = Engine::LocalizationManager::Current();
    ASSERT_TRUE(l);
    // Starting on the first language leaves the left arrow nowhere to go, so a list that wrapped
    // round would show up as a change.
    ASSERT_TRUE(l->SetLanguage(l->Languages().front()));
    ASSERT_TRUE(Play());
    Click(kHud + "OptionButton");
    Frames(30);
    const std::string label = kOptions + "NormalPage/LanguageWell/LanguageText";
    Click(kOptions + "NormalPage/LanguageLeftButton");
    EXPECT_EQ(l->CurrentLanguage(), "English") << "the first language stays";
    EXPECT_EQ(Engine::FindGameObject(label)->GetComponent<Engine::Text>()->GetText(), "English");
    Click(kOptions + "NormalPage/LanguageRightButton");
    EXPECT_EQ(l->CurrentLanguage(), "German");
    EXPECT_EQ(Engine::FindGameObject(label)->GetComponent<Engine::Text>()->GetText(), "Deutsch");
    // The HUD's text is read while the popup is still open, so it has to be translated again by
    // the language change itself and not by a reopening.
    EXPECT_EQ(Engine::FindGameObject(kHud + "SelectPanel/MissileNamePanel/MissileNameText")
                  ->GetComponent<Engine::Text>()->GetText(), "Säure") << "the HUD behind it too";
    EXPECT_EQ(Stored<std::string>(Keys().Option_Language()), "German");
}

TEST_F(Options, AStoredLanguageOptionIsTheLanguageAtTheNextStart) {
    auto* l = Engine::LocalizationManager::Current();
    ASSERT_TRUE(l);
    Engine::SaveValue(Engine::SaveStore::Current(), Keys().Option_Language(), std::string("French"));
    // Load stands in for the next start: it reads the stored option and applies it to the
    // localization manager.
    UserControl::Load();
    EXPECT_EQ(l->CurrentLanguage(), "French");
    Engine::SaveValue(Engine::SaveStore::Current(), Keys().Option_Language(), std::string("Klingon"));
    UserControl::Load();
    // French is kept from the load before, so an unknown name neither clears the language nor
    // falls back to the first one.
    EXPECT_EQ(l->CurrentLanguage(), "French") << "a language the table lacks changes nothing";
}

TEST_F(Options, AStoredOptionOutsideItsRangeIsShownAndStoredClampedWithOneLogLine) {
    Engine::SaveValue(Engine::SaveStore::Current(), Keys().Option_BulletSpeed(), 5000.0f);
    UserControl::Load();
    // Load keeps the value as stored; the clamp to 3000 comes only when the popup is opened. The
    // log capture starts between the two, so it counts just the warnings of the opening.
    ASSERT_FLOAT_EQ(UserControl::MyOption().BulletSpeed, 5000.0f);
    Engine::LogCapture log;
    OptionUI* o = Open();
    ASSERT_TRUE(o && o->m_gameBulletSpeedSlider);
    auto* slider = o->m_gameBulletSpeedSlider.Get();
    EXPECT_FLOAT_EQ(slider->Value(), 3000.0f);
    EXPECT_EQ(Stored<float>(Keys().Option_BulletSpeed()), 3000.0f);
    EXPECT_FLOAT_EQ(UserControl::MyOption().BulletSpeed, 3000.0f);
    // The two counts together show that the single warning logged is the one naming BulletSpeed.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "BulletSpeed"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1) << "the others are in range";
}

} // namespace

namespace {

TEST_F(Options, ShadowsTurnedOffInAGameLeaveTheSceneLightOnTheNextFrame) {
    auto* vm = Play();
    ASSERT_TRUE(vm && vm->m_light);
    // The light has to cast shadows at first, or the check at the end would pass without any
    // change.
    ASSERT_EQ(vm->m_light->m_shadows, Engine::LightShadows::Hard);
    Click(kHud + "OptionButton");
    Frames(30);
    // The fixture's Click would run six frames at once. The bare scripted click lets the loop stop
    // on the very frame the option changes, so that exactly one more frame is given to the light.
    // If ten frames pass without a change, the assertion after the loop fails.
    script->Click(Now(), kOptions + "NormalPage/ShadowToggle");
    int f = 0;
    while (UserControl::MyOption().Shadow && f++ < 10) Frames(1);
    ASSERT_FALSE(UserControl::MyOption().Shadow);
    Frames(1);
    EXPECT_EQ(vm->m_light->m_shadows, Engine::LightShadows::None);
}

} // namespace
