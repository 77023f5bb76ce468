// A whole session played as a person plays it, from full_play.txt (the
// script format of `voxelwreck --script`, read by the same reader): the
// loading screen, the menu with its unlocks, a game with every missile kind,
// repeated fire from one and from two fingers, orbit and zoom, each reset,
// the options, back to the menu, a second game with other choices, quit.
// The script runs on the virtual clock; between its lines the test stops and
// checks what the player would see at that moment. Nothing may log an error
// or a warning.
//
// With VW_FULLPLAY_SHOTS set, the executable also renders the flow at a few
// of these moments into <build>/fullplay/*.png (GL, to look at by eye).
#include "engine/ads/AdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/control/DataStorageControl.h"
#include "game/control/SceneControl.h"
#include "game/control/UserControl.h"
#include "game/manager/GameSetup.h"
#include "game/model/BlockController.h"
#include "game/model/CameraController.h"
#include "game/model/ShooterController.h"
#include "game/view/GameUI.h"
#include "game/viewmodel/GameViewModel.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/app/RunExe.h"
#include "tests/engine/save/TempDir.h"
#include "voxels/VoxelGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kelvo;
using Control::DataStorageControl;
using Model::BlockController;

// VW_SOURCE_DIR has to expand to a string literal, because it is joined to the rest of the path at
// compile time.
const std::string kScript = VW_SOURCE_DIR "/tests/game/play/full_play.txt";
// These prefixes end in a slash, so a check appends the object's name directly.
const std::string kHud = "[M.MUIManager]/MUICanvas/GameUI/";
const std::string kMaps = "[M.MUIManager]/MUICanvas/MainUI/Select/MapScroll/Viewport/Content/";
const std::string kOptions = "[M.MUIManager]/MPopupCanvers/OptionUI/";

// One entry per Fired event: the game time, the missile selected at that moment and the point the
// shot left from.
struct Shot {
    double time;
    Define::MissileType kind;
    Engine::Vector3 from;
};

// The members are destroyed in reverse order, so the runtime goes down while the save folder's
// TempDir still exists. Keep dir declared before runtime.
struct FullPlay : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::vector<Shot> shots;
    // Only compared, never dereferenced. It stops a second subscription to the same shooter, which
    // would record each of its shots twice.
    Model::ShooterController* watched = nullptr;

    // Unscaled time, the clock that scripted input is timed by in the menu tests too, so script
    // times and the stops below compare directly.
    double Now() const { return Engine::Time::UnscaledTimeAsDouble(); }
    // Plays the script up to game time t.
    void RunTo(double t) {
        while (Now() < t) runtime->Frame();
        // Runs once per call, after the last frame, not on each frame. A game's shots are
        // therefore recorded only from the first stop at which its shooter exists, so each game
        // needs a stop between its start and its first shot: 30.9 and 87.9 below.
        Watch();
    }
    // Every shot of the game running now, with the kind it was.
    void Watch() {
        // Outside a game there may be no view-model or no shooter. The function then returns and
        // leaves watched as it was, and a later stop tries again.
        auto* vm = ViewModel::GameViewModel::Instance();
        auto* shooter = vm ? vm->ShooterCntr() : nullptr;
        if (!shooter || shooter == watched) return;
        watched = shooter;
        // The kind is read while the event runs, since the selection may have moved on by the time
        // a check looks at the list. The event's second vector is not kept.
        shooter->Fired.Add([this, shooter](Engine::Vector3 from, Engine::Vector3) {
            shots.push_back({Now(), shooter->CurrentMissile(), from});
        });
    }
    // Shots pile up over the whole session and are never cleared, so a block picks out its own by
    // a start time. The bound is inclusive.
    std::vector<Shot> ShotsSince(double t) const {
        std::vector<Shot> out;
        for (const Shot& s : shots)
            if (s.time >= t) out.push_back(s);
        return out;
    }

    // False both for an object that is not found and for one hidden by itself or by a parent.
    static bool Shown(const std::string& path) {
        Engine::GameObject* go = Engine::FindGameObject(path);
        return go && go->ActiveInHierarchy();
    }
    // A missing object or text yields a marker with the path in it, so a failed comparison names
    // the lookup that went wrong.
    static std::string TextOf(const std::string& path) {
        Engine::GameObject* go = Engine::FindGameObject(path);
        auto* t = go ? go->GetComponent<Engine::Text>() : nullptr;
        return t ? t->GetText() : "<no text at " + path + ">";
    }
    static const DataStorageControl::MainData& Selection() { return DataStorageControl::MainRP().Value(); }
    // Instance() alone does not prove that a game is running, because the view-model may exist
    // while inactive. Callers get null in that case.
    static ViewModel::GameViewModel* Game() {
        auto* vm = ViewModel::GameViewModel::Instance();
        return vm && vm->GetGameObject()->ActiveInHierarchy() ? vm : nullptr;
    }
    // Zero when any link from the game to its voxel group is missing, so a positive count also
    // proves that a model was built.
    static size_t ModelVoxels() {
        auto* vm = Game();
        auto* group = vm && vm->BlockCntr() ? vm->BlockCntr()->Group() : nullptr;
        return group ? group->voxels.size() : 0;
    }
    // Counts the row's direct children that are active themselves and whose name begins with the
    // prefix; rfind with position 0 matches only at the start. A missing row counts as zero.
    static int ObserverButtons() {
        Engine::GameObject* row = Engine::FindGameObject(kHud + "ObserverRow");
        int n = 0;
        if (row)
            for (Engine::Transform* t : row->GetTransform()->Children())
                n += t->GetGameObject()->ActiveSelf() && t->GetGameObject()->Name().rfind("ObserverButton_", 0) == 0;
        return n;
    }
    // The play button can be active while the loading screen still covers it, so both conditions
    // are needed.
    static bool OnMenu() { return Shown("PlayButton") && !Engine::FindGameObject("LoadingUI"); }
    // The current scene alone is not enough: the view-model must be active, the HUD visible and
    // the loading screen gone before checks or taps on the game make sense.
    static bool InGame() {
        return Control::SceneControl::CurrentScene() == Control::SceneType::GameScene && Game() &&
               Shown(kHud + "BackButton") && !Engine::FindGameObject("LoadingUI");
    }
};

// The blocks form one timeline: each goes on from the clock and the state the one before left, so
// they cannot be reordered or run alone. The stop times are tied to the times in full_play.txt;
// moving a step there means moving the stops around it here.
TEST_F(FullPlay, ASessionFromTheLoadingScreenToQuitShowsWhatThePlayerExpectsAndLogsNoError) {
    // Opened before the runtime is built, so start-up messages are captured along with those of
    // play.
    Engine::LogCapture log;
    ::setenv("LANGUAGE", "en", 1);
    runtime = std::make_unique<Engine::Runtime>();
    // The pictures run below passes the same size on its command line, as both play the one
    // script.
    Engine::Screen::SetHeadlessSize(1280, 720);
    // A fresh folder means no stored selection, which the first checks rely on: Hatchback, level
    // 3, paints and cemetery locked.
    Engine::SaveStore::SetFolder(dir.path.string());
    // The unlocks and the way into the game go through ads, so the session depends on ads being
    // served.
    Engine::Ads::AdNetwork::SetFillOverride(Engine::Ads::FillMode::Fill);
    Manager::RegisterGame();
    std::string error;
    auto script = Engine::ScriptedInput::Load(kScript, error);
    ASSERT_TRUE(script) << error;
    // Taken before the move below empties the unique_ptr. The input system owns the source from
    // then on; this pointer serves only for the Finished() check at the end.
    Engine::ScriptedInput* input = script.get();
    Engine::InputSystem::Get().AddSource(std::move(script));
    Engine::SceneManager::LoadScene(Manager::kStartScene);

    {
        SCOPED_TRACE("start: the loading screen, then the menu");
        RunTo(0.5);
        EXPECT_TRUE(Engine::FindGameObject("LoadingUI"));
        EXPECT_FALSE(Shown("PlayButton"));
        // Just short of the 3 s that MenuScript.h gives as the moment the menu can be clicked.
        RunTo(2.95);
        ASSERT_TRUE(OnMenu());
        EXPECT_EQ(TextOf("CarNameText"), "Hatchback");
        EXPECT_EQ(TextOf("LevelText"), "3");
    }
    {
        SCOPED_TRACE("menu: a sedan, its paints unlocked through a rewarded ad");
        RunTo(3.3);
        EXPECT_EQ(TextOf("CarNameText"), "Sedan");
        EXPECT_EQ(Selection().CarType, Define::CarType::Car2);
        EXPECT_TRUE(Shown("ColorLockButton"));
        RunTo(6.0);
        EXPECT_TRUE(Shown("AdsOverlay/RewardedAd")) << "the ad plays";
        RunTo(11.8);
        EXPECT_FALSE(Shown("AdsOverlay/RewardedAd"));
        EXPECT_FALSE(Shown("ColorLockButton")) << "the reward unlocked the paints";
        // An entry in this container is what marks a vehicle's paints as unlocked; a locked
        // vehicle has none.
        EXPECT_EQ(DataStorageControl::BuyBlockContainer().count(Define::CarType::Car2), 1u);
    }
    // Kept so that the next block can check that the paint changed without naming which one it
    // became.
    const auto unlockedPaint = Selection().ColorType;
    {
        SCOPED_TRACE("menu: another paint, level 5, filled");
        RunTo(13.5);
        EXPECT_NE(Selection().ColorType, unlockedPaint);
        EXPECT_EQ(Selection().VoxelLevel, 5);
        EXPECT_EQ(TextOf("LevelText"), "5");
        EXPECT_TRUE(Selection().VoxelFill);
        EXPECT_TRUE(Shown("[M.MUIManager]/MUICanvas/MainUI/Select/SettingsPanel/FillToggle/OnMark"));
    }
    {
        SCOPED_TRACE("menu: the locked cemetery through its prompt and a rewarded ad");
        EXPECT_TRUE(Shown(kMaps + "MapItem_Cemetery/LockMark"));
        RunTo(14.2);
        EXPECT_TRUE(Shown("[M.MUIManager]/MPopupCanvers/AdsPopupUI/WatchButton")) << "the unlock prompt";
        EXPECT_EQ(Selection().MapType, Define::MapType::Defalut) << "a locked map is not picked";
        // Two stops, because the reward only removes the lock; it takes a further tap on the entry
        // to select the map.
        RunTo(22.3);
        EXPECT_FALSE(Shown(kMaps + "MapItem_Cemetery/LockMark"));
        EXPECT_FALSE(Shown("[M.MUIManager]/MPopupCanvers/AdsPopupUI"));
        RunTo(22.9);
        EXPECT_EQ(Selection().MapType, Define::MapType::Cemetery);
        EXPECT_TRUE(Shown(kMaps + "MapItem_Cemetery/SelectMark"));
    }
    // Read after the last paint step in the menu, to be compared once the game has loaded.
    const auto paint = Selection().ColorType;
    {
        SCOPED_TRACE("play: an interstitial, closed by its button, then the game");
        RunTo(26.5);
        EXPECT_TRUE(Shown("AdsOverlay/InterstitialAd"));
        EXPECT_NE(Control::SceneControl::CurrentScene(), Control::SceneType::GameScene);
        RunTo(30.9);
        ASSERT_TRUE(InGame());
        EXPECT_FALSE(Shown("AdsOverlay/InterstitialAd"));
        EXPECT_TRUE(Shown("AdsBanner/Banner"));
        EXPECT_GT(ModelVoxels(), 500u) << "the sedan voxelized at level 5, filled";
        EXPECT_EQ(Selection().CarType, Define::CarType::Car2);
        EXPECT_EQ(Selection().ColorType, paint) << "in the paint picked";
        EXPECT_TRUE(Shown(kHud + "SelectPanel/MissileRightButton"));
        EXPECT_EQ(TextOf(kHud + "SelectPanel/MissileNamePanel/MissileNameText"), "Acid");
        for (const char* b : {"UnpaintButton", "ClearLooseButton", "DetonateButton"})
            EXPECT_FALSE(Shown(kHud + b)) << b << ": nothing to put back yet";
        EXPECT_EQ(ObserverButtons(), 0);
        EXPECT_TRUE(BlockController::ActiveVoxelList().empty());
    }
    // The untouched model's size, used twice: the resets must bring the count back to exactly
    // this, and the second, hollow model must stay below it.
    const size_t sedanVoxels = ModelVoxels();
    {
        SCOPED_TRACE("every missile kind, one after the other");
        RunTo(53.4);
        std::set<Define::MissileType> kinds;
        for (const Shot& s : shots) kinds.insert(s.kind);
        // Together with the next check this proves that each kind was fired exactly once: 22
        // entries holding 22 different kinds leave no room for a repeat. A shot recorded twice
        // would leave this at 22 but raise the total.
        EXPECT_EQ(kinds.size(), 22u);
        EXPECT_EQ(shots.size(), 22u) << "one shot per tap";
        EXPECT_EQ(TextOf(kHud + "SelectPanel/MissileNamePanel/MissileNameText"), "Symbol");
        // Lower bounds rather than exact counts, here and for the painted voxels.
        EXPECT_GT(BlockController::ActiveVoxelList().size(), 50u) << "voxels knocked loose";
        EXPECT_GT(BlockController::ColorVoxelList().size(), 20u) << "voxels painted";
        for (const char* b : {"UnpaintButton", "ClearLooseButton", "DetonateButton"})
            EXPECT_TRUE(Shown(kHud + b)) << b;
        EXPECT_GE(ObserverButtons(), 3) << "the model, the mines, the effects";
    }
    {
        SCOPED_TRACE("held still: repeated fire");
        RunTo(54.6);
        EXPECT_TRUE(Game()->ShooterCntr()->IsLoopFiring());
        RunTo(55.9);
        EXPECT_FALSE(Game()->ShooterCntr()->IsLoopFiring());
        // The window opens after the previous stop at 53.4, so the 22 single taps are left out.
        // One tap gives one shot; three or more need the repeat.
        EXPECT_GE(ShotsSince(53.5).size(), 3u);
    }
    {
        SCOPED_TRACE("two fingers held still: repeated fire under both");
        RunTo(58.9);
        // Positions are rounded so that tiny differences do not count as new places: x = 1.234
        // becomes 123. Height is left out, so shots from one spot at different heights share a
        // column.
        std::set<std::pair<long, long>> columns;  // where the shots leave, to the centimetre
        for (const Shot& s : ShotsSince(57.0)) columns.insert({std::lround(s.from.x * 100), std::lround(s.from.z * 100)});
        EXPECT_GE(ShotsSince(57.0).size(), 4u);
        EXPECT_EQ(columns.size(), 2u) << "shots leave from under each finger";
    }
    {
        SCOPED_TRACE("orbit and zoom");
        // A copy from before the pinch, compared with the value after it.
        const float zoom = Game()->CameraCntr()->CurrentZoom().Value();
        RunTo(59.7);
        EXPECT_TRUE(Game()->CameraCntr()->IsChanged());
        auto* hud = Game()->GameUI();
        // The camera has already changed here, so this also shows that orbiting alone does not
        // bring up the zoom display.
        EXPECT_EQ(hud->m_zoomCanvasGroup->m_alpha, 0.0f) << "no zoom shown before the pinch";
        RunTo(60.5);
        EXPECT_GT(hud->m_zoomCanvasGroup->m_alpha, 0.5f) << "the zoom shown while pinching";
        RunTo(61.9);
        EXPECT_NE(Game()->CameraCntr()->CurrentZoom().Value(), zoom);
        EXPECT_GE(ObserverButtons(), 4) << "and the camera's";
    }
    {
        SCOPED_TRACE("each reset");
        // One stop per reset, so each list and its button are checked before the next reset can
        // affect them.
        RunTo(62.3);
        EXPECT_TRUE(BlockController::ColorVoxelList().empty());
        EXPECT_FALSE(Shown(kHud + "UnpaintButton"));
        RunTo(62.8);
        EXPECT_TRUE(BlockController::ActiveVoxelList().empty());
        EXPECT_FALSE(Shown(kHud + "ClearLooseButton"));
        RunTo(63.3);
        EXPECT_TRUE(Game()->ShooterCntr()->SubBulletContainer().empty()) << "the mines went off";
        EXPECT_FALSE(Shown(kHud + "DetonateButton"));
        // A longer gap than between the resets above: all the observer buttons have to be used,
        // and the zoom display has to fade to exactly zero.
        RunTo(67.0);
        EXPECT_EQ(ObserverButtons(), 0) << "every observer button used once";
        EXPECT_FALSE(Game()->CameraCntr()->IsChanged());
        EXPECT_FALSE(BlockController::IsBlockChanged);
        EXPECT_FALSE(Game()->ShooterCntr()->IsEffectBullet());
        EXPECT_EQ(ModelVoxels(), sedanVoxels) << "the model whole again";
        EXPECT_EQ(Game()->GameUI()->m_zoomCanvasGroup->m_alpha, 0.0f) << "the zoom faded out";
    }
    {
        SCOPED_TRACE("options in the game: a toggle and a slider");
        // Read before the options are touched, as the slider check below only asks for a higher
        // value.
        const float zoomSpeed = Control::UserControl::MyOption().CameraZoom;
        RunTo(68.5);
        EXPECT_TRUE(Shown(kOptions + "NormalPage/ShadowToggle"));
        RunTo(68.9);
        EXPECT_FALSE(Control::UserControl::MyOption().Shadow);
        EXPECT_TRUE(Shown(kOptions + "NormalPage/ShadowToggle/OffMark"));
        RunTo(70.4);
        EXPECT_TRUE(Shown(kOptions + "DetailPage/CameraZoomRow/CameraZoomSlider"));
        EXPECT_GT(Control::UserControl::MyOption().CameraZoom, zoomSpeed);
        RunTo(71.0);
        EXPECT_FALSE(Shown(kOptions + "DetailPage"));
        EXPECT_TRUE(InGame());
    }
    {
        SCOPED_TRACE("back to the menu through an interstitial");
        RunTo(74.0);
        EXPECT_TRUE(Shown("AdsOverlay/InterstitialAd"));
        RunTo(79.9);
        ASSERT_TRUE(OnMenu());
        EXPECT_EQ(Control::SceneControl::CurrentScene(), Control::SceneType::MainScene);
        EXPECT_FALSE(Shown("AdsBanner/Banner"));
        EXPECT_EQ(TextOf("CarNameText"), "Sedan") << "the selection kept";
        EXPECT_EQ(TextOf("LevelText"), "5");
    }
    {
        SCOPED_TRACE("a second game with other choices");
        // Car, level, fill and map all differ from the first game, so a value left over from it
        // would show.
        RunTo(82.4);
        EXPECT_EQ(Selection().CarType, Define::CarType::Car1);
        EXPECT_EQ(Selection().ColorType, Define::ColorType::Blue) << "its paints are locked";
        EXPECT_EQ(Selection().VoxelLevel, 3);
        EXPECT_FALSE(Selection().VoxelFill);
        EXPECT_EQ(Selection().MapType, Define::MapType::Defalut);
        RunTo(87.9);
        ASSERT_TRUE(InGame()) << "no interstitial: one was shown less than 30 s ago";
        EXPECT_GT(ModelVoxels(), 0u);
        EXPECT_LT(ModelVoxels(), sedanVoxels) << "level 3, hollow";
        EXPECT_TRUE(Shown("AdsBanner/Banner"));
        EXPECT_EQ(ObserverButtons(), 0) << "the first game's changes are gone";
        // The list still holds the first game's shots, so the single shot of this game is checked
        // as a difference.
        const size_t before = shots.size();
        RunTo(95.4);
        EXPECT_EQ(TextOf(kHud + "SelectPanel/MissileNamePanel/MissileNameText"), "Cluster")
            << "nineteen steps back from the last game's kind";
        ASSERT_EQ(shots.size(), before + 1);
        EXPECT_EQ(shots.back().kind, Define::MissileType::Cluster);
        EXPECT_FALSE(Game()->ShooterCntr()->SubBulletContainer().empty()) << "mines laid";
        EXPECT_TRUE(Shown(kHud + "DetonateButton"));
        // Exactly one here, against three or more after the barrage: this shot leaves only mines
        // to clear.
        EXPECT_EQ(ObserverButtons(), 1);
        EXPECT_EQ(TextOf(kHud + "ObserverRow/ObserverButton_SubBulletReset/Title"), "Clear the mines");
        RunTo(96.0);
        EXPECT_TRUE(Game()->ShooterCntr()->SubBulletContainer().empty());
        EXPECT_FALSE(Shown(kHud + "DetonateButton"));
        EXPECT_EQ(ObserverButtons(), 0);
    }
    {
        SCOPED_TRACE("quit");
        RunTo(96.9);
        // Checked just before the script's last step, so a quit that comes too early fails here.
        EXPECT_FALSE(Engine::Application::QuitRequested());
        // Gives the quit ten frames at most and stops at the first that requests it, so a missing
        // quit fails instead of hanging.
        for (int f = 0; f < 10 && !Engine::Application::QuitRequested(); ++f) runtime->Frame();
        EXPECT_TRUE(Engine::Application::QuitRequested());
        // Catches script steps left unplayed, for instance one timed after the quit.
        EXPECT_TRUE(input->Finished());
    }
    // Not an error, and not a warning either: a whole session of ordinary
    // play has nothing to complain about.
    for (const auto& l : log.Lines())
        EXPECT_EQ(l.level, Engine::LogLevel::Info) << l.text;
}

// The same script through the executable, rendered at a few moments.
TEST(FullPlayPictures, TheFlowAsThePlayerSeesIt) {
    // Only the variable's presence counts; an empty value also turns the rendering on.
    if (!std::getenv("VW_FULLPLAY_SHOTS")) GTEST_SKIP() << "set VW_FULLPLAY_SHOTS to render the flow";
    TempDir dir;
    // The pictures go to the build folder so that they outlast the test, while the saves stay in
    // the temporary one.
    const std::string out = VW_BUILD_DIR "/fullplay";
    std::filesystem::create_directories(out);
    // Frames from the start at 60 per second, chosen to match the stops above: 1590 is 26.5 s,
    // when the interstitial is up, and 5710 is about 95.2 s, when the mines lie and are not yet
    // cleared.
    const std::pair<const char*, int> moments[] = {
        {"menu", 170},      {"prompt", 850},  {"interstitial", 1590}, {"game", 1860}, {"barrage", 3200},
        {"options", 4230},  {"second", 5300},       {"mines", 5710}};
    // Each picture is a new process that replays the script from the first frame. It needs a save
    // folder of its own, or the unlocks of one run would change the menu the next one starts from.
    for (auto [name, frames] : moments) {
        SCOPED_TRACE(name);
        auto r = AppTest::RunGame("--headless --frames " + std::to_string(frames) + " --width 1280 --height 720 --script '" +
                                      kScript + "' --screenshot '" + out + "/" + name + ".png' --save-dir '" +
                                      dir.File(name) + "'",
                                  "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANGUAGE=en");
        EXPECT_EQ(r.code, 0) << r.output;
        // Catches an error that was printed although the process still exited with 0.
        EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
    }
}

} // namespace
