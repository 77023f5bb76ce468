// The game HUD in a running game: observer buttons per rise of their flag,
// the count-driven buttons, the zoom viewer, the way back, and touches on
// controls that never reach the game.
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/control/TouchController.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/model/ShooterController.h"
#include "tests/game/hud/HudFixture.h"

namespace {

using HudTest::Hud;
using HudTest::kHud;
using IconType = Kelvo::Define::IconType;
using Kelvo::Model::BlockController;

// A one-finger drag across the middle of the screen: the camera orbits.
void Orbit(Hud& t) {
    t.script->Drag(t.Now(), {500, 360}, {760, 380}, 0.4f);
    t.Frames(40);
}

TEST_F(Hud, OneCameraButtonPerOrbitItsClickPutsTheCameraBackAndTheNextOrbitShowsANewOne) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    auto* hud = HudOf(vm);
    ASSERT_TRUE(hud);
    Frames(2);
    EXPECT_EQ(ObserverButtons(hud).size(), 0u) << "nothing to put back yet";

    Orbit(*this);
    ASSERT_TRUE(vm->CameraCntr()->IsChanged());
    EXPECT_EQ(Count(hud, IconType::Camera), 1);
    Orbit(*this);
    EXPECT_EQ(Count(hud, IconType::Camera), 1) << "a second orbit adds none";
    EXPECT_EQ(ObserverButtons(hud).size(), 1u);

    GameUIButton* button = ObserverButtons(hud)[0];
    EXPECT_EQ(button->m_title->TranslationName(), "Camera");
    Frames(60);  // faded in
    script->Tap(Now(), dynamic_cast<Engine::RectTransform*>(button->GetTransform())->ScreenRect().Center());
    Frames(6);
    EXPECT_FALSE(vm->CameraCntr()->IsChanged()) << "the click put the camera back";
    EXPECT_EQ(ObserverButtons(hud).size(), 0u) << "and the button is gone";
    EXPECT_EQ(vm->ShooterCntr()->IsLoopFiring(), false);

    Orbit(*this);
    EXPECT_EQ(Count(hud, IconType::Camera), 1) << "the next orbit shows a new one";
}

TEST_F(Hud, AModelStillChangedFromTheLastGameShowsItsResetButtonAtOnce) {
    BlockController::IsBlockChanged = true;
    auto* vm = Play();
    ASSERT_TRUE(vm);
    Frames(1);
    EXPECT_EQ(Count(HudOf(vm), IconType::AllVoxelReset), 1);
}

// Two mines laid where cluster bullets lay them, beside the model.
TEST_F(Hud, TwoMinesShowTheSetOffButtonAndOneMineResetButtonAndSettingThemOffRemovesBoth) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    auto* hud = HudOf(vm);
    auto* shooter = vm->ShooterCntr();
    const auto& mines = shooter->SubBulletContainer();
    using MissileType = Kelvo::Define::MissileType;
    shooter->SubBullet(MissileType::Cluster, Kelvo::Define::ColorType::Blue, {4, 0.3f, 0});
    Frames(1);
    shooter->SubBullet(MissileType::Cluster, Kelvo::Define::ColorType::Blue, {-4, 0.3f, 0});
    ASSERT_EQ(mines.size(), 2u);
    Frames(2);
    EXPECT_TRUE(Shown(kHud + "DetonateButton"));
    EXPECT_EQ(Count(hud, IconType::SubBulletReset), 1);
    EXPECT_FALSE(Shown(kHud + "UnpaintButton"));
    EXPECT_FALSE(Shown(kHud + "ClearLooseButton"));

    Frames(60);
    script->Click(Now(), kHud + "DetonateButton");
    int f = 0;
    while (!mines.empty() && f++ < 10) Frames(1);
    ASSERT_TRUE(mines.empty()) << "both set off";
    EXPECT_EQ(Count(hud, IconType::SubBulletReset), 0) << "its reset button went with them";
    EXPECT_FALSE(Shown(kHud + "DetonateButton")) << "the count it follows is 0";
}

TEST_F(Hud, ThePutBackButtonsFollowThePaintedAndLooseCounts) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    auto& painted = BlockController::ColorVoxelList();
    auto& loose = BlockController::ActiveVoxelList();
    ASSERT_TRUE(painted.empty() && loose.empty());
    painted.emplace_back();
    Frames(1);
    EXPECT_TRUE(Shown(kHud + "UnpaintButton"));
    EXPECT_FALSE(Shown(kHud + "ClearLooseButton"));
    loose.emplace_back();
    painted.clear();
    Frames(1);
    EXPECT_FALSE(Shown(kHud + "UnpaintButton"));
    EXPECT_TRUE(Shown(kHud + "ClearLooseButton"));
    loose.clear();
}

TEST(HudZoom, TheTextIsTheWholePercentWithAtLeastTwoDigits) {
    struct Case { float ratio; const char* text; };
    for (Case c : {Case{0.5f, "50%"}, Case{0.05f, "05%"}, Case{1.234f, "123%"}, Case{0.0f, "00%"}, Case{1.0f, "100%"}})
        EXPECT_EQ(Kelvo::View::GameUI::ZoomPercent(c.ratio), c.text) << c.ratio;
}

TEST_F(Hud, TheZoomBarIsItsShareOfTheScreenAndTheViewerStaysFromZoomToNone) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    auto* hud = HudOf(vm);
    auto* camera = vm->CameraCntr();
    camera->CurrentZoom().SetValue(camera->CameraLimit().Min.z * 0.5f);
    Frames(1);
    EXPECT_NEAR(RectOf(kHud + "ZoomViewer/ZoomStrip/ZoomBar").width, 640.0f, 0.5f) << "half of 1280 px";
    EXPECT_EQ(hud->m_zoomText->GetText(), "50%");

    using State = Kelvo::Control::TouchController::TouchState;
    auto& touch = vm->TouchCntr()->TouchStateRP();
    const float& alpha = hud->m_zoomCanvasGroup->m_alpha;
    EXPECT_EQ(alpha, 0.0f) << "hidden until a pinch";
    touch.SetValue(State::CameraZoom);
    Frames(40);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    touch.SetValue(State::CameraMove);
    Frames(40);
    EXPECT_FLOAT_EQ(alpha, 1.0f) << "an orbit after the pinch keeps it";
    touch.SetValue(State::None);
    Frames(40);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
}

TEST_F(Hud, TwoPressesOfTheWayBackWithinFiveFramesAskForOneInterstitial) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    auto* back = HudOf(vm)->m_mainMoveSceneBtn.Get();
    Engine::LogCapture log;
    back->Press();
    Frames(4);
    back->Press();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Interstitial ad is not ready"), 1);
    Frames(1);
    back->Press();  // five frames after the first
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Interstitial ad is not ready"), 2);
    EXPECT_FALSE(vm->IsRunning()) << "the game is closing";
}

// A finger on a control is the control's; anywhere else it is a shot.
TEST_F(Hud, ATapOnAControlFiresNothingAndATapBesideThemFires) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    int shots = 0;
    vm->ShooterCntr()->Fired.Add([&](Engine::Vector3, Engine::Vector3) { ++shots; });
    const auto before = vm->PlayerCntr()->CurrentMissileType().Value();
    Click(kHud + "SelectPanel/MissileRightButton");
    Frames(30);
    EXPECT_NE(vm->PlayerCntr()->CurrentMissileType().Value(), before);
    EXPECT_EQ(HudOf(vm)->m_lltMissilename->TranslationName(),
              Engine::EnumName(vm->PlayerCntr()->CurrentMissileType().Value()));
    // The name between the arrows is no control: a finger there is a shot.
    script->Tap(Now(), RectOf(kHud + "SelectPanel/MissileNamePanel").Center());
    Frames(30);
    EXPECT_EQ(shots, 1) << "only the tap on the name's panel, which takes no touches, fired";
    Click(kHud + "OptionButton");
    Frames(30);
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(Shown(HudTest::kOptions + "NormalPage"));
}

} // namespace

namespace {

// Leaving puts the observer buttons back; the next game gets the pooled HUD
// with its observers made afresh (one button per rise, not one per game).
TEST_F(Hud, TheNextGameGetsThePooledHudWithNothingLeftFromTheLast) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    auto* hud = HudOf(vm);
    Orbit(*this);
    ASSERT_EQ(Count(hud, IconType::Camera), 1);
    BlockController::ColorVoxelList().emplace_back();
    Frames(1);
    ASSERT_TRUE(Shown(kHud + "UnpaintButton"));
    vm->Dispose();
    RunSeconds(3);
    BlockController::ColorVoxelList().clear();
    EXPECT_EQ(ObserverButtons(hud).size(), 0u);

    ASSERT_EQ(Play(), vm);
    EXPECT_EQ(HudOf(vm), hud) << "the pooled HUD";
    Frames(2);
    ASSERT_EQ(ObserverButtons(hud).size(), 1u);
    EXPECT_EQ(Count(hud, IconType::Camera), 1) << "the camera is still turned as the last game left it";
    EXPECT_FALSE(Shown(kHud + "UnpaintButton"));
    Orbit(*this);
    EXPECT_EQ(Count(hud, IconType::Camera), 1);
    Click(kHud + "SelectPanel/MissileRightButton");
    EXPECT_EQ(hud->m_lltMissilename->TranslationName(), "Bullet") << "the wiring of the first game still works";
}

} // namespace

namespace {

// An observer button fades in over a second, its reset mark turning half a
// turn clockwise every two seconds, each turn going on from the last.
TEST_F(Hud, AnObserverButtonFadesInWithItsResetMarkSpinningOn) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    auto* hud = HudOf(vm);
    script->Drag(Now(), {500, 360}, {760, 380}, 0.4f);
    int f = 0;
    while (ObserverButtons(hud).empty() && f++ < 60) Frames(1);
    ASSERT_EQ(ObserverButtons(hud).size(), 1u);
    GameUIButton* b = ObserverButtons(hud)[0];
    Engine::Transform* mark = b->m_resetImg->GetTransform();
    auto angle = [&] { return mark->LocalEulerAngles().z; };
    EXPECT_LT(b->m_cvGroup->m_alpha, 0.05f);
    Frames(30);
    EXPECT_GT(b->m_cvGroup->m_alpha, 0.3f);
    EXPECT_LT(b->m_cvGroup->m_alpha, 0.9f);
    EXPECT_NEAR(angle(), 360.0f - 45.0f, 3.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(b->m_cvGroup->m_alpha, 1.0f);
    EXPECT_NEAR(angle(), 360.0f - 90.0f, 3.0f);
    Frames(150);  // 3.5 s: a turn and three quarters of the next
    EXPECT_NEAR(angle(), 360.0f - 315.0f, 3.0f);
}

} // namespace

namespace {

// A game played through the screen alone: missiles picked with the arrows
// and fired at the model, and everything they changed put back with the
// buttons that come up for it.
TEST_F(Hud, WhatTheMissilesChangeIsPutBackThroughTheButtonsThatComeUp) {
    auto* vm = Play();
    ASSERT_TRUE(vm);
    auto* hud = HudOf(vm);
    auto* shooter = vm->ShooterCntr();
    // The model's middle on the screen: the camera turns about it.
    const Engine::Vector3 p =
        vm->CameraCntr()->Camera()->WorldToScreenPoint(vm->CameraCntr()->m_pivot->Position());
    const Engine::Vector2 model{p.x, p.y};
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) Click(kHud + "SelectPanel/MissileRightButton");
    };
    auto fire = [&] {
        script->Tap(Now(), model);
        RunSeconds(1.5);
    };

    steps(4);  // FatBullet: a blast that throws voxels loose
    ASSERT_EQ(hud->m_lltMissilename->TranslationName(), "FatBullet");
    fire();
    EXPECT_FALSE(BlockController::ActiveVoxelList().empty());
    EXPECT_TRUE(Shown(kHud + "ClearLooseButton"));
    EXPECT_EQ(Count(hud, IconType::AllVoxelReset), 1);
    steps(3);  // FireballBig: leaves a burning patch
    fire();
    EXPECT_TRUE(shooter->IsEffectBullet());
    EXPECT_EQ(Count(hud, IconType::EffectBulletReset), 1);
    steps(2);  // Glitter: paints what it bursts over
    fire();
    EXPECT_FALSE(BlockController::ColorVoxelList().empty());
    EXPECT_TRUE(Shown(kHud + "UnpaintButton"));

    Click(kHud + "UnpaintButton");
    EXPECT_TRUE(BlockController::ColorVoxelList().empty());
    EXPECT_FALSE(Shown(kHud + "UnpaintButton"));
    Click(kHud + "ClearLooseButton");
    EXPECT_TRUE(BlockController::ActiveVoxelList().empty());
    RunSeconds(1.0);  // the observer buttons have faded in
    for (IconType type : {IconType::EffectBulletReset, IconType::AllVoxelReset}) {
        GameUIButton* button = nullptr;
        for (auto* b : ObserverButtons(hud))
            if (b->IconType() == type) button = b;
        ASSERT_TRUE(button) << Engine::EnumName(type);
        script->Tap(Now(), dynamic_cast<Engine::RectTransform*>(button->GetTransform())->ScreenRect().Center());
        Frames(6);
    }
    EXPECT_FALSE(shooter->IsEffectBullet());
    EXPECT_FALSE(BlockController::IsBlockChanged);
    EXPECT_EQ(ObserverButtons(hud).size(), 0u) << "each went with its click";
}

} // namespace

namespace {

// Every control of the HUD, all of them up at once, on screens from 4:3 to
// 21:9: on the screen, large enough for a finger, clear of each other, of
// the banner's place at the top and of the middle.
TEST_F(Hud, EveryControlIsOnScreenLargeEnoughAndClearOfTheOthersFrom4by3To21by9) {
    struct Size { int w, h; };
    for (Size size : {Size{1280, 720}, Size{1440, 1080}, Size{2520, 1080}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Engine::Screen::SetHeadlessSize(size.w, size.h);
        auto* vm = Play();
        ASSERT_TRUE(vm);
        auto* hud = HudOf(vm);
        BlockController::ColorVoxelList().emplace_back();
        BlockController::ActiveVoxelList().emplace_back();
        BlockController::IsBlockChanged = true;
        auto* shooter = vm->ShooterCntr();
        shooter->SubBullet(Kelvo::Define::MissileType::Cluster, Kelvo::Define::ColorType::Blue, {4, 0.3f, 0});
        shooter->EffectBullet(Kelvo::Define::MissileType::FireballBig, Kelvo::Define::ColorType::Blue, {-4, 0.3f, 0});
        Orbit(*this);
        ASSERT_EQ(ObserverButtons(hud).size(), 4u);

        const float unit = std::min(size.w / 1920.0f, size.h / 1080.0f);  // pixels per reference unit
        const Engine::Rect screen{0, 0, float(size.w), float(size.h)};
        const Engine::Rect banner{size.w / 2.0f - 416 * unit, size.h - 130 * unit, 832 * unit, 130 * unit};
        const Engine::Rect middle{size.w * 0.3f, size.h * 0.3f, size.w * 0.4f, size.h * 0.4f};
        auto overlaps = [](const Engine::Rect& a, const Engine::Rect& b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        };
        std::vector<std::pair<std::string, Engine::Rect>> controls;
        for (auto* b : hud->GetGameObject()->GetComponentsInChildren<Engine::Button>()) {
            auto* rt = dynamic_cast<Engine::RectTransform*>(b->GetTransform());
            controls.emplace_back(rt->Path(), rt->ScreenRect());
        }
        EXPECT_EQ(controls.size(), 6u + 3u + 4u) << "the six always there, three put-back, four observers";
        for (size_t i = 0; i < controls.size(); ++i) {
            const auto& [path, r] = controls[i];
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width && r.y + r.height <= screen.height) << path;
            EXPECT_GE(std::min(r.width, r.height), 96 * unit - 0.5f) << path;
            EXPECT_FALSE(overlaps(r, banner)) << path;
            EXPECT_FALSE(overlaps(r, middle)) << path;
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlaps(r, controls[j].second)) << path << " and " << controls[j].first;
        }
        BlockController::ColorVoxelList().clear();
        BlockController::ActiveVoxelList().clear();
        vm->Dispose();
        RunSeconds(3);
    }
}

} // namespace
