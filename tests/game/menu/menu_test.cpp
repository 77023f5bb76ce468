// The main menu driven as a player drives it: taps on its controls by name,
// frame by frame on the virtual clock, on the shipped content.
#include "tests/game/menu/MenuFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/save/SaveValue.h"
#include "framework/core/MObjectPool.h"
#include "game/control/DataControl.h"
#include "game/control/SceneControl.h"
#include "game/control/UserControl.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/data/DataKey.h"
#include "engine/ui/Selectable.h"
#include "game/view/AdsPopupUI.h"
#include "game/viewmodel/GameViewModel.h"
#include "game/view/LoadingUI.h"
#include "game/view/MainBlock.h"
#include "game/view/MainUIMapSelectItem.h"

using namespace MenuTest;
using Kelvo::Define;
using Kelvo::Control::DataStorageControl;
using Car = Kelvo::Define::CarType;
using Colour = Kelvo::Define::ColorType;
using Map = Kelvo::Define::MapType;

namespace {

Kelvo::View::MainBlock* Model(Car car) {
    for (auto& b : *Menu::ViewModel()->m_mainblocks)
        if (b->CarType() == car) return b.Get();
    return nullptr;
}

std::string PathOf(Engine::GameObject* go) {
    std::string path = go->Name();
    for (Engine::Transform* t = go->GetTransform()->Parent(); t; t = t->Parent())
        path = t->GetGameObject()->Name() + "/" + path;
    return path;
}

bool Painted(Kelvo::View::MainBlock* block, Colour colour) {
    return block->m_renderer->SharedMaterials().at(0) == Define::GetColorMaterial(colour);
}

Kelvo::View::MainUIMapSelectItem* MapEntry(Map map) {
    for (auto& item : Menu::Screen()->MapItems())
        if (item->m_mapType == map) return item.Get();
    return nullptr;
}

} // namespace

TEST_F(Menu, ArrowsStepAndClampAtBothEndsAndTheLabelsFollowOnTheNextFrame) {
    {
        Engine::LogCapture log;
        ASSERT_TRUE(Launch());
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning) + log.Count(Engine::LogLevel::Error), 0)
            << "the menu's templates load whole and every text is translated";
    }
    EXPECT_EQ(ViewModel()->m_mainblocks->size(), 10u);
    struct Case {
        const char* button;
        Car carBefore;
        int levelBefore;
        Car carAfter;
        int levelAfter;
        const char* name;
    } cases[] = {
        {"CarRightButton", Car::Truck1, 3, Car::Truck2, 3, "Tanker"},
        {"CarRightButton", Car::Truck2, 3, Car::Truck2, 3, "Tanker"},
        {"CarLeftButton", Car::Car2, 3, Car::Car1, 3, "Hatchback"},
        {"CarLeftButton", Car::Car1, 3, Car::Car1, 3, "Hatchback"},
        {"LevelRightButton", Car::Car1, 3, Car::Car1, 4, "Hatchback"},
        {"LevelRightButton", Car::Car1, 5, Car::Car1, 5, "Hatchback"},
        {"LevelLeftButton", Car::Car1, 1, Car::Car1, 1, "Hatchback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + Engine::EnumName(c.carBefore) + " level " +
                     std::to_string(c.levelBefore));
        DataStorageControl::SetMainCurrentCarIndex(static_cast<int32_t>(c.carBefore));
        DataStorageControl::SetMainLevel(c.levelBefore);
        Frames(2);
        Click(c.button);
        EXPECT_EQ(Selection().CarType, c.carAfter);
        EXPECT_EQ(Selection().VoxelLevel, c.levelAfter);
        EXPECT_EQ(TextOf("LevelText"), std::to_string(c.levelAfter));
        EXPECT_EQ(TextOf("CarNameText"), c.name);
    }
    // The fill toggle stores the mode; its marker follows. (A full path, as the UI tree gives it.)
    ASSERT_FALSE(Selection().VoxelFill);
    Click("[M.MUIManager]/MUICanvas/MainUI/Select/SettingsPanel/FillToggle");
    EXPECT_TRUE(Selection().VoxelFill);
    EXPECT_TRUE(Shown("OnMark"));
    EXPECT_FALSE(Shown("OffMark"));
}

TEST_F(Menu, ThePivotGlidesHalfASecondToTheModelAndToTheRaisedSpotForBigVehicles) {
    ASSERT_TRUE(Launch());
    auto* vm = ViewModel();
    Click("CarRightButton");  // Car2
    Engine::Vector3 car2 = Model(Car::Car2)->GetTransform()->Position();
    float halfway = vm->m_cameraPivot->Position().x;
    EXPECT_GT(halfway, 0.5f) << "moving";
    EXPECT_LT(halfway, car2.x - 0.5f) << "not jumped";
    Frames(30);
    Engine::Vector3 p = vm->m_cameraPivot->Position();
    EXPECT_NEAR(p.x, car2.x, 1e-3);
    EXPECT_NEAR(p.y, 0.0f, 1e-3);
    EXPECT_NEAR(p.z, car2.z, 1e-3);

    DataStorageControl::SetMainCurrentCarIndex(static_cast<int32_t>(Car::Bus));
    Frames(40);
    p = vm->m_cameraPivot->Position();
    EXPECT_NEAR(p.x, Model(Car::Bus)->GetTransform()->Position().x, 1e-3);
    EXPECT_NEAR(p.y, 1.0f, 1e-3);
    EXPECT_NEAR(p.z, -1.0f, 1e-3);
    EXPECT_EQ(vm->m_catchBlock.Get(), Model(Car::Bus));
}

TEST_F(Menu, ColourListsPositionsAndWhatIsRecorded) {
    ASSERT_TRUE(Launch());
    auto* vm = ViewModel();
    // The police car has one colour; the arrows keep it, whatever is stored.
    DataStorageControl::BuyBlockContainer()[Car::Policecar] = Colour::Red;
    DataStorageControl::SetMainCurrentCarIndex(static_cast<int32_t>(Car::Policecar));
    Frames(2);
    Click("ColorRightButton");
    EXPECT_EQ(vm->m_carColorTempIndex, 0);
    EXPECT_EQ(Selection().ColorType, Colour::OnlyOne);

    // An unlocked Car3 stored as Red: position 4, painted red on the next frame.
    DataStorageControl::SaveAddCarAndColor(Car::Car3, Colour::Red);
    DataStorageControl::SetMainCurrentCarIndex(static_cast<int32_t>(Car::Car3));
    Frames(1);
    EXPECT_EQ(vm->m_carColorTempIndex, 4);
    Frames(1);
    EXPECT_TRUE(Painted(Model(Car::Car3), Colour::Red));
    EXPECT_FALSE(Shown("ColorLockButton"));

    // A locked Car4 starts at Blue; a colour picked shows on it, unrecorded.
    DataStorageControl::SetMainCurrentCarIndex(static_cast<int32_t>(Car::Car4));
    Frames(2);
    EXPECT_EQ(vm->m_carColorTempIndex, 0);
    EXPECT_TRUE(Shown("ColorLockButton"));
    Click("ColorLeftButton");
    Click("ColorRightButton");
    EXPECT_EQ(Selection().ColorType, Colour::Green);
    EXPECT_TRUE(Painted(Model(Car::Car4), Colour::Green));
    EXPECT_EQ(DataStorageControl::BuyBlockContainer().count(Car::Car4), 0u);
    EXPECT_EQ(Screen()->m_voxelColorValue->m_color, Define::GetColorTypeToColor(Colour::Green));
}

TEST_F(Menu, RewardsUnlockAndTheLockMarksGoOnTheNextFrame) {
    ASSERT_TRUE(Launch());
    auto* vm = ViewModel();
    DataStorageControl::SetMainCurrentCarIndex(static_cast<int32_t>(Car::Car4));
    Frames(2);
    ASSERT_TRUE(Shown("ColorLockButton"));
    vm->RewardColorUnlock();  // what the rewarded prompt runs when the ad pays out
    EXPECT_EQ(DataStorageControl::BuyBlockContainer().at(Car::Car4), Colour::Blue);
    Frames(1);
    EXPECT_FALSE(Shown("ColorLockButton"));

    auto* park = MapEntry(Map::Park);
    ASSERT_TRUE(park && park->m_lockGO->ActiveSelf());
    Click("MapItem_Park");  // locked: asks for the ad, selects nothing
    EXPECT_EQ(Selection().MapType, Map::Defalut);
    auto* prompt = Engine::FindObjectOfType<Kelvo::View::AdsPopupUI>();
    ASSERT_TRUE(prompt && prompt->GetGameObject()->ActiveInHierarchy()) << "the unlock prompt is up";
    Frames(30);  // its show transition
    Click(PathOf(prompt->m_closeBtn->GetGameObject()));
    Frames(60);
    EXPECT_FALSE(prompt->GetGameObject()->ActiveInHierarchy());
    vm->RewardMapUnlock(Map::Park);
    EXPECT_EQ(Selection().MapType, Map::Defalut) << "the reward does not select";
    Frames(1);
    EXPECT_FALSE(park->m_lockGO->ActiveSelf());
    EXPECT_FALSE(park->m_selectGO->ActiveSelf());
    Click("MapItem_Park");
    EXPECT_EQ(Selection().MapType, Map::Park);
    EXPECT_TRUE(park->m_selectGO->ActiveSelf());
    EXPECT_FALSE(MapEntry(Map::Defalut)->m_selectGO->ActiveSelf());
}

// A press with no vehicle selected does nothing but still holds play shut
// for five seconds; the press after that leaves for the game, and the next
// visit of the menu reuses the pooled view-model and its showroom.
TEST_F(Menu, PlayIsThrottledAndASecondVisitBuildsNoSecondShowroom) {
    ASSERT_TRUE(Launch());
    auto* vm = ViewModel();
    auto* screen = Screen();
    Engine::GameObject* carTemplate = Kelvo::Control::DataControl::CarModelsInOrder()[0].VoxelBlock->GetGameObject();

    DataStorageControl::MainRP().MutableValue().CarType = Car::NONE;
    Click("PlayButton");
    DataStorageControl::SetMainCurrentCarIndex(0);
    Frames(60);
    Click("PlayButton");  // within five seconds of the first press
    Frames(90);
    EXPECT_TRUE(Shown("PlayButton")) << "still on the menu";
    Frames(150);
    Click("PlayButton");
    // The menu closes behind its loading screen, then an interstitial shows;
    // the game loads once the player closes it (its close button works after 2 s).
    Frames(240);
    EXPECT_NE(Kelvo::Control::SceneControl::CurrentScene(), Kelvo::Control::SceneType::GameScene);
    Click("AdsOverlay/InterstitialAd/CloseButton");
    Frames(120);
    EXPECT_EQ(Kelvo::Control::SceneControl::CurrentScene(), Kelvo::Control::SceneType::GameScene);
    EXPECT_FALSE(vm->GetGameObject()->ActiveInHierarchy()) << "back in the pool";
    EXPECT_FALSE(Shown("PlayButton"));

    // Leaving the game the way its back button does (the banner goes, then
    // a loading screen and the main scene in single mode).
    Frames(300);
    ASSERT_TRUE(Kelvo::ViewModel::GameViewModel::Instance());
    Kelvo::ViewModel::GameViewModel::Instance()->Dispose();
    ASSERT_TRUE(RunUntilMenu());
    EXPECT_EQ(ViewModel(), vm) << "the pooled view-model came back";
    EXPECT_EQ(Screen(), screen) << "and the pooled screen, with its one map list";
    EXPECT_EQ(screen->MapItems().size(), 5u);
    EXPECT_EQ(vm->m_mainblocks->size(), 10u);
    EXPECT_EQ(vm->m_carContent->ChildCount(), 10);
    EXPECT_EQ(MObjectPool::CountSpawned(carTemplate), 1);
    Click("CarRightButton");
    EXPECT_EQ(Selection().CarType, Car::Car2) << "the screen works on the second visit";
}

TEST_F(Menu, AStoredSelectionOutOfRangeIsClampedWithOneLogLine) {
    {
        Engine::Runtime store;
        Engine::SaveStore::SetFolder(dir.path.string());
        DataStorageControl::MainData bad;
        bad.CarType = static_cast<Car>(42);
        bad.CurrentCarIndex = 42;
        bad.VoxelLevel = 9;
        bad.MapType = static_cast<Map>(-3);
        ASSERT_TRUE(Engine::SaveValue(Engine::SaveStore::Current(), Kelvo::Data::DataKey::instance()->MainKey(), bad));
    }
    Engine::LogCapture log;
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Selection().CarType, Car::Truck2);
    EXPECT_EQ(Selection().VoxelLevel, 5);
    EXPECT_EQ(Selection().MapType, Map::Defalut);
    // The store clamps the record as it reads it, with one line; the menu
    // then finds nothing left to clamp.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "clamped"), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "CarType 42 is not a member, using Truck2"), 1);
    EXPECT_EQ(TextOf("CarNameText"), "Tanker");
    EXPECT_EQ(ViewModel()->m_catchBlock.Get(), Model(Car::Truck2));
}

// The showroom answers taps: a neighbour in view becomes the selection; the
// floor and the screen's controls do not select a model.
TEST_F(Menu, TappingANeighbourSelectsItAndTheLightFollowsTheShadowOption) {
    ASSERT_TRUE(Launch());
    auto* vm = ViewModel();
    DataStorageControl::SetMainCurrentCarIndex(static_cast<int32_t>(Car::Car3));
    Frames(40);
    auto onScreen = [vm](Car car) {
        Engine::Vector3 p = vm->m_camera->WorldToScreenPoint(Model(car)->m_renderer->GetBounds().center);
        return Engine::Vector2(p.x, p.y);
    };
    Engine::Vector2 car2 = onScreen(Car::Car2);
    ASSERT_GT(car2.x, 0);
    ASSERT_LT(car2.x, 1280);
    // Just above the screen outline of its box: nothing there.
    Engine::Bounds b = Model(Car::Car2)->m_renderer->GetBounds();
    float top = 0;
    for (int i = 0; i < 8; ++i) {
        Engine::Vector3 corner = b.center + b.extents * Engine::Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        top = std::max(top, vm->m_camera->WorldToScreenPoint(corner).y);
    }
    script->Tap(Engine::Time::UnscaledTimeAsDouble(), {car2.x, top + 12});
    Frames(6);
    EXPECT_EQ(Selection().CarType, Car::Car3);
    script->Tap(Engine::Time::UnscaledTimeAsDouble(), car2);
    Frames(6);
    EXPECT_EQ(Selection().CarType, Car::Car2);

    ASSERT_EQ(vm->m_light->m_shadows, Engine::LightShadows::Hard);
    Kelvo::Control::UserControl::SetShadow(false);
    Frames(1);
    EXPECT_EQ(vm->m_light->m_shadows, Engine::LightShadows::None);
    Kelvo::Control::UserControl::SetShadow(true);
    Frames(1);
    EXPECT_EQ(vm->m_light->m_shadows, Engine::LightShadows::Hard);
}
