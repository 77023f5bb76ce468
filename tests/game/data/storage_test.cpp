// The player's data: first start, the rules applied on load, what each
// operation writes, and what survives bad stored data.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/save/SaveValue.h"
#include "game/control/UserControl.h"
#include "game/data/DataKey.h"
#include "tests/game/data/GameDataFixture.h"

#include <fstream>
#include <set>

using namespace Kelvo;
using Kelvo::Control::DataStorageControl;
using Kelvo::Control::UserControl;
using C = Define::ColorType;
using Car = Define::CarType;
using Map = Define::MapType;
using Mis = Define::MissileType;
using MainData = DataStorageControl::MainData;

namespace {

Data::DataKey& Keys() { return *Data::DataKey::instance(); }

struct Storage : GameDataTest::GameData {};

} // namespace

TEST_F(Storage, FirstStartHasTheStartingSelectionUnlocksAndOptionsAndWritesNothing) {
    LoadPlayerData();
    EXPECT_EQ(DataStorageControl::MainRP().Value(), (MainData{0, Car::Car1, C::Blue, Map::Defalut, 3, false}));
    EXPECT_EQ(DataStorageControl::BuyBlockContainer(), (DataStorageControl::CarColorMap{{Car::Policecar, C::OnlyOne}}));
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), std::vector<Map>{Map::Defalut});
    EXPECT_EQ(DataStorageControl::BuyMissileColorContainer(), (std::vector<Mis>{Mis::Frost, Mis::Shadow, Mis::Storm}));
    EXPECT_TRUE(DataStorageControl::MissileColorContrainer().empty());

    const auto& o = UserControl::MyOption();
    EXPECT_TRUE(o.Volume);
    EXPECT_TRUE(o.BGM);
    EXPECT_TRUE(o.Shadow);
    EXPECT_FALSE(o.SoftCollision);
    EXPECT_EQ(o.Language, Engine::Application::SystemLanguage());
    EXPECT_EQ(o.BulletStartPosition, 0.1f + (5.0f - 0.1f) * 0.5f);
    EXPECT_EQ(o.BulletSpeed, 2000.0f);
    EXPECT_EQ(o.BulletLoopInterval, 0.01f + (0.25f - 0.01f) * 0.5f);
    EXPECT_EQ(o.CameraSpeed, 0.05f + (0.2f - 0.05f) * 0.5f);
    EXPECT_EQ(o.CameraZoom, 55.0f);
    EXPECT_EQ(o.BlockWeight, 5.5f);
    EXPECT_TRUE(Store().Keys().empty()) << "loading writes nothing";
}

// Load takes each stored value as a whole, then adds back what is always owned.
TEST_F(Storage, LoadRestoresWhatIsAlwaysOwnedWithoutWritingIt) {
    Engine::SaveValue(Store(), Keys().MainKey(), MainData{7, Car::Bus, C::Red, Map::Park, 5, true});
    Engine::SaveValue(Store(), Keys().BuyBlockKey(), DataStorageControl::CarColorMap{{Car::Car3, C::Red}});
    Engine::SaveValue(Store(), Keys().BuyMapKey(), std::vector<Map>{Map::Park});
    Engine::SaveValue(Store(), Keys().BuyMissileColorKey(), std::vector<Mis>{Mis::Acid, Mis::Shadow});
    Engine::SaveValue(Store(), Keys().MissileColorKey(), DataStorageControl::MissileColorMap{{Mis::Acid, C::Red}});
    Engine::SaveValue(Store(), Keys().Option_Language(), std::string("German"));
    Restart();
    LoadPlayerData();

    EXPECT_EQ(DataStorageControl::MainRP().Value(), (MainData{7, Car::Bus, C::Red, Map::Park, 5, true}));
    EXPECT_EQ(DataStorageControl::BuyBlockContainer(),
              (DataStorageControl::CarColorMap{{Car::Car3, C::Red}, {Car::Policecar, C::OnlyOne}}));
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), (std::vector<Map>{Map::Park, Map::Defalut}));
    EXPECT_EQ(DataStorageControl::BuyMissileColorContainer(),
              (std::vector<Mis>{Mis::Acid, Mis::Shadow, Mis::Frost, Mis::Storm}));
    EXPECT_EQ(DataStorageControl::MissileColorContrainer(), (DataStorageControl::MissileColorMap{{Mis::Acid, C::Red}}));
    EXPECT_EQ(UserControl::MyOption().Language, "German");
    EXPECT_EQ(Engine::LoadValue<std::vector<Map>>(Store(), Keys().BuyMapKey()), std::vector<Map>{Map::Park})
        << "what load adds is written with the next store of that container";

    DataStorageControl::SaveAddMap(Map::Bridge);
    EXPECT_EQ(Engine::LoadValue<std::vector<Map>>(Store(), Keys().BuyMapKey()),
              (std::vector<Map>{Map::Park, Map::Defalut, Map::Bridge}));
}

TEST_F(Storage, EveryChangeIsStoredAtOnceAndNoOpsWriteNothing) {
    LoadPlayerData();
    auto stored = [&](const std::string& key) { return Store().HasKey(key) ? Store().Get(key)->json : "absent"; };

    DataStorageControl::SaveAddCarAndColor(Car::Policecar, C::Red);
    DataStorageControl::SaveCurrentCarAndColor(Car::Car1, C::Red);
    EXPECT_EQ(stored(Keys().BuyBlockKey()), "absent") << "already unlocked / not unlocked: no change";
    EXPECT_EQ(DataStorageControl::BuyBlockContainer().at(Car::Policecar), C::OnlyOne);
    EXPECT_FALSE(DataStorageControl::IsBuyBlock(Car::Car1));

    DataStorageControl::SaveAddCarAndColor(Car::Car1, C::Green);
    DataStorageControl::SaveCurrentCarAndColor(Car::Car1, C::Red);
    EXPECT_TRUE(DataStorageControl::IsBuyBlock(Car::Car1));

    DataStorageControl::SaveAddMap(Map::Defalut);
    EXPECT_EQ(stored(Keys().BuyMapKey()), "absent");
    DataStorageControl::SaveAddMap(Map::Cemetery);
    EXPECT_TRUE(DataStorageControl::IsBuyMap(Map::Cemetery));

    DataStorageControl::BuyMissileColor(Mis::Frost);
    EXPECT_EQ(stored(Keys().MissileColorKey()), "absent") << "Frost is owned from the start";
    DataStorageControl::BuyMissileColor(Mis::Nuke);
    EXPECT_EQ(DataStorageControl::MissileColorContrainer().at(Mis::Nuke), C::Blue);
    DataStorageControl::SaveCurrentMissileColor(Mis::Nuke, C::Yellow);
    DataStorageControl::BuyMissileColor(Mis::Nuke);
    EXPECT_EQ(DataStorageControl::MissileColorContrainer().at(Mis::Nuke), C::Yellow) << "a second unlock keeps the colour";
    EXPECT_TRUE(DataStorageControl::IsBuyMissileColor(Mis::Nuke));

    DataStorageControl::SetMainCurrentCarIndex(7);
    EXPECT_EQ(DataStorageControl::MainRP().Value().CurrentCarIndex, 7);
    EXPECT_EQ(DataStorageControl::MainRP().Value().CarType, Car::Bus);
    DataStorageControl::MainRP().MutableValue().ColorType = C::Purple;  // as the menu's colour picker does
    DataStorageControl::SetMainLevel(5);
    DataStorageControl::SetMainMap(Map::Cemetery);
    DataStorageControl::SetMainFill(true);

    UserControl::SetVolume(false);
    UserControl::SetBGM(false);
    UserControl::SetShadow(false);
    UserControl::SetSoftCollision(true);
    UserControl::SetBulletStartPosition(9.5f);  // above its range: kept as it is
    UserControl::SetBulletSpeed(-100.0f);
    UserControl::SetBulletLoopInterval(0.2f);
    UserControl::SetCameraMoveSpeed(0.06f);
    UserControl::SetCameraZoomSpeed(1000.0f);
    UserControl::SetBlockWeight(2.0f);
    EXPECT_EQ(UserControl::MyOption().BulletStartPosition, 9.5f);

    Restart();
    LoadPlayerData();
    EXPECT_EQ(DataStorageControl::MainRP().Value(), (MainData{7, Car::Bus, C::Purple, Map::Cemetery, 5, true}));
    EXPECT_EQ(DataStorageControl::BuyBlockContainer(),
              (DataStorageControl::CarColorMap{{Car::Car1, C::Red}, {Car::Policecar, C::OnlyOne}}));
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), (std::vector<Map>{Map::Defalut, Map::Cemetery}));
    EXPECT_EQ(DataStorageControl::BuyMissileColorContainer(),
              (std::vector<Mis>{Mis::Frost, Mis::Shadow, Mis::Storm, Mis::Nuke}));
    EXPECT_EQ(DataStorageControl::MissileColorContrainer(), (DataStorageControl::MissileColorMap{{Mis::Nuke, C::Yellow}}));
    const auto& o = UserControl::MyOption();
    EXPECT_EQ((std::vector<bool>{o.Volume, o.BGM, o.Shadow, o.SoftCollision}), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ((std::vector<float>{o.BulletStartPosition, o.BulletSpeed, o.BulletLoopInterval, o.CameraSpeed,
                                  o.CameraZoom, o.BlockWeight}),
              (std::vector<float>{9.5f, -100.0f, 0.2f, 0.06f, 1000.0f, 2.0f}));
}

TEST_F(Storage, GarbageStoreFileStartsWithDefaultsAndIsKept) {
    runtime.reset();
    std::ofstream(File(), std::ios::binary) << "this was never a database";
    Start();
    Engine::LogCapture log;
    LoadPlayerData();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(DataStorageControl::MainRP().Value(), MainData{});
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), std::vector<Map>{Map::Defalut});
    EXPECT_TRUE(UserControl::MyOption().Volume);
    EXPECT_FALSE(Store().MovedAside().empty());
    DataStorageControl::SaveAddMap(Map::Park);
    Restart();
    LoadPlayerData();
    EXPECT_TRUE(DataStorageControl::IsBuyMap(Map::Park)) << "the fresh store keeps new saves";
}

// A key that holds something of another shape costs that key alone: it keeps
// its first-start value, every other key loads, and the game goes on.
TEST_F(Storage, WrongTypedKeysFallBackAloneAndTheRestLoads) {
    Store().Put(Keys().MainKey(), "text", "\"Bus please\"");
    Store().Put(Keys().Option_Volume(), "text", "\"loud\"");
    Store().Put(Keys().Option_CameraZoom(), "list<int>", "[1, 2]");
    Store().Put(Keys().BuyMissileColorKey(), "list<enum>", "[0, \"Nuke\", {}]");
    Engine::SaveValue(Store(), Keys().BuyMapKey(), std::vector<Map>{Map::Bridge});
    Engine::SaveValue(Store(), Keys().Option_Shadow(), false);
    Engine::SaveValue(Store(), Keys().Option_BulletSpeed(), 1234.5f);
    Restart();

    Engine::LogCapture log;
    LoadPlayerData();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 4);
    for (const std::string& key :
         {Keys().MainKey(), Keys().Option_Volume(), Keys().Option_CameraZoom(), Keys().BuyMissileColorKey()})
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "\"" + key + "\""), 1) << key;

    EXPECT_EQ(DataStorageControl::MainRP().Value(), MainData{});
    EXPECT_TRUE(UserControl::MyOption().Volume);
    EXPECT_EQ(UserControl::MyOption().CameraZoom, 55.0f);
    EXPECT_EQ(DataStorageControl::BuyMissileColorContainer(), (std::vector<Mis>{Mis::Frost, Mis::Shadow, Mis::Storm}));
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), (std::vector<Map>{Map::Bridge, Map::Defalut}));
    EXPECT_FALSE(UserControl::MyOption().Shadow);
    EXPECT_EQ(UserControl::MyOption().BulletSpeed, 1234.5f);
    EXPECT_EQ(Store().Get(Keys().MainKey())->json, "\"Bus please\"") << "nothing is overwritten by the load";

    DataStorageControl::SetMainLevel(4);
    EXPECT_EQ(Engine::LoadValue<MainData>(Store(), Keys().MainKey())->VoxelLevel, 4) << "the next store mends the key";
}

TEST_F(Storage, DataKeyHasSixteenDistinctKeysWithoutASceneObject) {
    auto& k = Keys();
    std::set<std::string> keys{k.Option_Volume(), k.Option_Bgm(), k.Option_Language(), k.Option_Shadow(),
                               k.Option_SoftCollision(), k.Option_BulletStartPosition(), k.Option_BulletSpeed(),
                               k.Option_BulletLoopInterval(), k.Option_CameraSpeed(), k.Option_CameraZoom(),
                               k.Option_Blockweight(), k.BuyBlockKey(), k.BuyMapKey(), k.BuyMissileColorKey(),
                               k.MainKey(), k.MissileColorKey()};
    EXPECT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys.count(""), 0u);
}
