// Start-up data load and the table look-ups.
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/save/SaveValue.h"
#include "game/data/DataKey.h"
#include "game/common/Define.h"
#include "game/view/MainBlock.h"
#include "tests/game/data/GameDataFixture.h"

#include <stdexcept>

using namespace Kelvo;
using Kelvo::Control::DataControl;
using C = Define::ColorType;
using Mis = Define::MissileType;
using Car = Define::CarType;
using Map = Define::MapType;

namespace {

// A missing object becomes the text "(nothing)", so the tables of expected names below can state a
// miss and a hit in the same column, and a failed comparison prints a readable name.
std::string NameOf(Engine::GameObject* go) { return go ? go->Name() : "(nothing)"; }
Car DataStorageControlFirstCar() { return Kelvo::Control::DataStorageControl::MainRP().Value().CarType; }

// A stored selection tells that the player's data was loaded too.
void StoreCar2() {
    // Written straight into the current save store under the main key, so it has to happen before
    // ILoadData runs. The load can then only have got Car2 from the store.
    Kelvo::Control::DataStorageControl::MainData main;
    main.CurrentCarIndex = 1;
    main.CarType = Car::Car2;
    Engine::SaveValue(Engine::SaveStore::Current(), Kelvo::Data::DataKey::instance()->MainKey(), main);
}

struct Tables : GameDataTest::GameData {
    Tables() {
        // The selection is stored first because the load on the next line is what reads it. Each
        // test on this fixture therefore starts with the tables and the player's data already
        // loaded.
        StoreCar2();
        Run(DataControl::ILoadData());
    }
};

} // namespace

TEST_F(Tables, LoadFillsEveryTableTheLocalizationAndThePlayerData) {
    // These four are fatal checks, since the tables are used through their handles further down.
    ASSERT_TRUE(DataControl::BulletData());
    ASSERT_TRUE(DataControl::BulletPrefabsData());
    ASSERT_TRUE(DataControl::BlockPrefabsData());
    ASSERT_TRUE(DataControl::MapPrefabsData());
    EXPECT_EQ(DataControl::BulletData()->BulletList().size(), 3u);
    EXPECT_EQ(DataStorageControlFirstCar(), Car::Car2);

    auto* loc = DataControl::Localization();
    ASSERT_NE(loc, nullptr);
    // The manager is a live copy, not the template it was made from.
    EXPECT_FALSE(loc->GetGameObject()->IsTemplate());
    EXPECT_EQ(loc->Translate("Bus"), "Bus");
    EXPECT_EQ(Engine::LocalizationManager::Current(), loc);

    Engine::SceneManager::RegisterScene("Elsewhere", [](Engine::Scene&) {});
    Engine::SceneManager::LoadScene("Elsewhere");
    // The scene change is carried out during a frame, so the pointer is compared only after one
    // has run.
    runtime->Frame();
    EXPECT_EQ(DataControl::Localization(), loc) << "the manager outlives scene loads";
    // A second load must find the existing manager. A new copy would show up here as a different
    // pointer.
    Run(DataControl::ILoadData());
    EXPECT_EQ(DataControl::Localization(), loc) << "and is made once";
}

TEST_F(Tables, VisualsByKindAndColour) {
    struct Case { Mis missile; C color; const char* missileVisual; const char* explosion; const char* sub; };
    // Each row gives a kind, a colour and the three expected names. For Plasma with Red,
    // "Plasma_DarkRed" matches because "Red" occurs inside it, not because the names are equal.
    // Plasma's sub visuals offer Red and Green, so Blue finds a missile visual but no sub visual.
    const Case cases[] = {
        // One element serves every colour.
        {Mis::Acid, C::Red, "AcidMissile", "AcidExplosion", "(nothing)"},
        {Mis::Acid, C::OnlyOne, "AcidMissile", "AcidExplosion", "(nothing)"},
        {Mis::Acid, C::NONE, "AcidMissile", "AcidExplosion", "(nothing)"},
        // Several: the first whose name contains the colour's name; empty gives nothing.
        {Mis::Plasma, C::Red, "Plasma_DarkRed", "(nothing)", "PlasmaSub_Red"},
        {Mis::Plasma, C::Blue, "Plasma_Blue", "(nothing)", "(nothing)"},
        {Mis::Plasma, C::Green, "(nothing)", "(nothing)", "PlasmaSub_Green"},
        {Mis::Plasma, C::OnlyOne, "(nothing)", "(nothing)", "(nothing)"},
        // A kind missing from the table.
        {Mis::Nuke, C::Red, "(nothing)", "(nothing)", "(nothing)"},
    };
    for (auto& c : cases) {
        // Adds the row to any failure message, for example "Plasma/Blue", as all rows share the
        // same three checks.
        SCOPED_TRACE(std::string(Engine::EnumName(c.missile)) + "/" + Engine::EnumName(c.color));
        EXPECT_EQ(NameOf(DataControl::GetMissileVisual(c.missile, c.color)), c.missileVisual);
        EXPECT_EQ(NameOf(DataControl::GetExplosionVisual(c.missile, c.color)), c.explosion);
        EXPECT_EQ(NameOf(DataControl::GetSubVisual(c.missile, c.color)), c.sub);
    }
    // The look-up hands out the template itself, so a caller that wants an object in the scene has
    // to make its own copy.
    EXPECT_TRUE(DataControl::GetMissileVisual(Mis::Acid, C::Red)->IsTemplate());
    // An empty list gives null whatever the colour is.
    EXPECT_EQ(DataControl::PickByColor({}, C::Red), nullptr);
    EXPECT_EQ(DataControl::MaxMissileIndex(), 2);
}

TEST_F(Tables, TemplatesModelsAndMapsTakeTheFirstMatch) {
    EXPECT_EQ(NameOf(DataControl::GetBulletPrefab(Mis::Plasma)), "PlasmaBullet");
    EXPECT_EQ(NameOf(DataControl::GetBulletPrefab(Mis::Acid)), "AcidBullet");
    // A kind without an entry gives null as long as the table itself is loaded. With no table at
    // all the same call throws, as the last test in this file checks.
    EXPECT_EQ(DataControl::GetBulletPrefab(Mis::Storm), nullptr);

    auto* car2 = DataControl::GetOrizinBlock(Car::Car2);
    // Fatal, because the next two checks dereference the block.
    ASSERT_NE(car2, nullptr);
    EXPECT_EQ(car2->GetGameObject()->Name(), "Car2_Orizin");
    EXPECT_EQ(car2->CarType(), Car::Car2);
    EXPECT_EQ(DataControl::GetOrizinBlock(Car::Bus), nullptr) << "a model missing from the table";

    auto models = DataControl::CarModelsInOrder();
    // The size is settled before the elements are indexed, so a short list ends the test instead
    // of reading past its end.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].CarType(), Car::Car1);
    EXPECT_EQ(models[0].VoxelBlock->GetGameObject()->Name(), "Car1_Voxel");
    EXPECT_EQ(models[1].CarType(), Car::Car2);

    EXPECT_EQ(NameOf(DataControl::GetMapPrefab(Map::Park)), "MapPark");
    EXPECT_EQ(DataControl::GetMapPrefab(Map::Bridge), nullptr);
    auto thumb = Define::GetMapTextrue(Map::Defalut);
    ASSERT_TRUE(thumb);
    // The width shows that the entry's real texture came back, not merely some non-null handle.
    EXPECT_EQ(thumb->Width(), 2);
    EXPECT_EQ(Define::GetMapTextrue(Map::Park), nullptr) << "an entry without a thumbnail";
    EXPECT_EQ(Define::GetMapTextrue(Map::Rooftop), nullptr);
}

struct NoTables : GameDataTest::GameData {
    NoTables() {
        assetRoot = VW_TEST_DATA "/game/data/empty";
        // The asset root is set before the restart and the save is written after it, so the save
        // goes into the store that is current once the restart is over. The load is left to the
        // test, which first has to start capturing the log.
        Restart();
        StoreCar2();
    }
};

TEST_F(NoTables, MissingTablesStayEmptyAndLookUpsInThemFailLoudly) {
    Engine::LogCapture log;
    Run(DataControl::ILoadData());
    EXPECT_FALSE(DataControl::BulletData());
    EXPECT_FALSE(DataControl::MapPrefabsData());
    EXPECT_EQ(DataControl::Localization(), nullptr);
    // A missing localization template is reported in the log with its resource path, and the load
    // still runs on to the player's data.
    EXPECT_TRUE(log.Contains("Prefabs/Model/Localization"));
    EXPECT_EQ(DataStorageControlFirstCar(), Car::Car2) << "the player's data loads all the same";
    // Without a table every look-up here throws, where a missing entry in a loaded table gives
    // null. The two cases must stay distinct.
    EXPECT_THROW(DataControl::GetBulletPrefab(Mis::Acid), std::runtime_error);
    EXPECT_THROW(DataControl::GetMissileVisual(Mis::Acid, C::Red), std::runtime_error);
    EXPECT_THROW(DataControl::MaxMissileIndex(), std::runtime_error);
    EXPECT_THROW(DataControl::GetOrizinBlock(Car::Car1), std::runtime_error);
    EXPECT_THROW(Define::GetMapTextrue(Map::Defalut), std::runtime_error);
}
