// The player's data: first start, the rules applied on load, what each
// operation writes, and what survives bad stored data.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/save/SaveValue.h"
#include "game/control/UserControl.h"
#include "game/data/DataKey.h"
#include "tests/game/data/GameDataFixture.h"

#include <sqlite3.h>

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

// Runs the player's data through whole sessions: prepare or change the store, restart, load, and
// compare both what the game holds in memory and what lies on disk. The two can differ on purpose,
// since loading fills gaps and mends bad values in memory but leaves the file as it was. Tests
// that prepare stored data write to the store directly, past the game's own operations, and need a
// load before the game shows it. Where the file itself is changed from outside, the runtime is
// ended first.
Data::DataKey& Keys() { return *Data::DataKey::instance(); }

struct Storage : GameDataTest::GameData {
    // Runs SQL on the store file with a connection of its own (no store open).
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        // On success err stays null, and sqlite3_free accepts null, so it is freed either way.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
};

} // namespace

TEST_F(Storage, FirstStartHasTheStartingSelectionUnlocksAndOptionsAndWritesNothing) {
    LoadPlayerData();
    EXPECT_EQ(DataStorageControl::MainRP().Value(), (MainData{0, Car::Car1, C::Blue, Map::Defalut, 3, false}));
    // The police car is owned from the start, in the one colour that it can have.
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
    // Three options start in the middle of their range: this one at 2.55, the loop interval at
    // 0.13 and the camera speed at 0.125.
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
    // This record differs from the starting selection in each of its fields, so a field that the
    // load passes over shows up below.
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
    // What is always owned goes behind the stored entries, so the player's own order stays.
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), (std::vector<Map>{Map::Park, Map::Defalut}));
    // Shadow was stored already and is not added twice; Frost and Storm are missing and follow at
    // the end.
    EXPECT_EQ(DataStorageControl::BuyMissileColorContainer(),
              (std::vector<Mis>{Mis::Acid, Mis::Shadow, Mis::Frost, Mis::Storm}));
    EXPECT_EQ(DataStorageControl::MissileColorContrainer(), (DataStorageControl::MissileColorMap{{Mis::Acid, C::Red}}));
    EXPECT_EQ(UserControl::MyOption().Language, "German");
    EXPECT_EQ(Engine::LoadValue<std::vector<Map>>(Store(), Keys().BuyMapKey()), std::vector<Map>{Map::Park})
        << "what load adds is written with the next store of that container";

    // The next change writes the whole list, so the start map that the load added in memory now
    // reaches the store together with Bridge.
    DataStorageControl::SaveAddMap(Map::Bridge);
    EXPECT_EQ(Engine::LoadValue<std::vector<Map>>(Store(), Keys().BuyMapKey()),
              (std::vector<Map>{Map::Park, Map::Defalut, Map::Bridge}));
}

TEST_F(Storage, EveryChangeIsStoredAtOnceAndNoOpsWriteNothing) {
    LoadPlayerData();
    // Shows the raw stored text, or "absent" for a key that was never written. That tells a call
    // that wrote nothing from one that wrote the same value again.
    auto stored = [&](const std::string& key) { return Store().HasKey(key) ? Store().Get(key)->json : "absent"; };

    // Unlocking an owned car must not change its colour, and choosing a colour for a car that is
    // not owned must not unlock it.
    DataStorageControl::SaveAddCarAndColor(Car::Policecar, C::Red);
    DataStorageControl::SaveCurrentCarAndColor(Car::Car1, C::Red);
    EXPECT_EQ(stored(Keys().BuyBlockKey()), "absent") << "already unlocked / not unlocked: no change";
    EXPECT_EQ(DataStorageControl::BuyBlockContainer().at(Car::Policecar), C::OnlyOne);
    EXPECT_FALSE(DataStorageControl::IsBuyBlock(Car::Car1));

    DataStorageControl::SaveAddCarAndColor(Car::Car1, C::Green);
    // The same call that did nothing above now takes effect, because Car1 is owned. After the
    // restart the colour is Red, not the Green it was unlocked with.
    DataStorageControl::SaveCurrentCarAndColor(Car::Car1, C::Red);
    EXPECT_TRUE(DataStorageControl::IsBuyBlock(Car::Car1));

    DataStorageControl::SaveAddMap(Map::Defalut);
    EXPECT_EQ(stored(Keys().BuyMapKey()), "absent");
    DataStorageControl::SaveAddMap(Map::Cemetery);
    EXPECT_TRUE(DataStorageControl::IsBuyMap(Map::Cemetery));

    DataStorageControl::BuyMissileColor(Mis::Frost);
    // A missile owned from the start has no entry among the chosen colours, and buying it again
    // does not create one.
    EXPECT_EQ(stored(Keys().MissileColorKey()), "absent") << "Frost is owned from the start";
    DataStorageControl::BuyMissileColor(Mis::Nuke);
    // A new unlock starts with Blue, until the player picks another colour.
    EXPECT_EQ(DataStorageControl::MissileColorContrainer().at(Mis::Nuke), C::Blue);
    DataStorageControl::SaveCurrentMissileColor(Mis::Nuke, C::Yellow);
    DataStorageControl::BuyMissileColor(Mis::Nuke);
    EXPECT_EQ(DataStorageControl::MissileColorContrainer().at(Mis::Nuke), C::Yellow) << "a second unlock keeps the colour";
    EXPECT_TRUE(DataStorageControl::IsBuyMissileColor(Mis::Nuke));

    DataStorageControl::SetMainCurrentCarIndex(7);
    EXPECT_EQ(DataStorageControl::MainRP().Value().CurrentCarIndex, 7);
    // The index alone was set; the vehicle type follows it, as number 7 is the bus.
    EXPECT_EQ(DataStorageControl::MainRP().Value().CarType, Car::Bus);
    // Changes the record in place. The setters after it store the record that holds the colour, so
    // purple is expected back after the restart.
    DataStorageControl::MainRP().MutableValue().ColorType = C::Purple;  // as the menu's colour picker does
    DataStorageControl::SetMainLevel(5);
    DataStorageControl::SetMainMap(Map::Cemetery);
    DataStorageControl::SetMainFill(true);

    UserControl::SetVolume(false);
    UserControl::SetBGM(false);
    UserControl::SetShadow(false);
    UserControl::SetSoftCollision(true);
    UserControl::SetBulletStartPosition(9.5f);  // above its range: kept as it is
    // Options are not clamped, neither when set nor when loaded: -100 and the 1000 below come back
    // unchanged. The main selection is treated differently and is clamped on load.
    UserControl::SetBulletSpeed(-100.0f);
    UserControl::SetBulletLoopInterval(0.2f);
    UserControl::SetCameraMoveSpeed(0.06f);
    UserControl::SetCameraZoomSpeed(1000.0f);
    UserControl::SetBlockWeight(2.0f);
    EXPECT_EQ(UserControl::MyOption().BulletStartPosition, 9.5f);

    Restart();
    LoadPlayerData();
    // From here on the expected values are those of a new session, so a change that was kept in
    // memory but not stored would show.
    EXPECT_EQ(DataStorageControl::MainRP().Value(), (MainData{7, Car::Bus, C::Purple, Map::Cemetery, 5, true}));
    EXPECT_EQ(DataStorageControl::BuyBlockContainer(),
              (DataStorageControl::CarColorMap{{Car::Car1, C::Red}, {Car::Policecar, C::OnlyOne}}));
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), (std::vector<Map>{Map::Defalut, Map::Cemetery}));
    // Nuke stands behind the three starting missiles, in the order in which it was bought.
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
    // The runtime has to end before its store file is overwritten, and Start then meets the broken
    // file as a new launch would.
    runtime.reset();
    std::ofstream(File(), std::ios::binary) << "this was never a database";
    Start();
    Engine::LogCapture log;
    LoadPlayerData();
    // The log is captured from after Start, so the one error expected here comes from the load.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(DataStorageControl::MainRP().Value(), MainData{});
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), std::vector<Map>{Map::Defalut});
    EXPECT_TRUE(UserControl::MyOption().Volume);
    // The unreadable file is moved aside, not deleted, so its content can still be looked at.
    EXPECT_FALSE(Store().MovedAside().empty());
    DataStorageControl::SaveAddMap(Map::Park);
    // The second launch shows that the replacement file is a working store and that the broken one
    // does not come back.
    Restart();
    LoadPlayerData();
    EXPECT_TRUE(DataStorageControl::IsBuyMap(Map::Park)) << "the fresh store keeps new saves";
}

// A key that holds something of another shape costs that key alone (and an
// element that cannot be read costs that element alone): it keeps its
// first-start value, every other key loads, and the game goes on.
TEST_F(Storage, WrongTypedKeysFallBackAloneAndTheRestLoads) {
    // Each of these holds valid JSON of the wrong shape: text for a record, text for a switch, and
    // below a list for a number.
    Store().Put(Keys().MainKey(), "text", "\"Bus please\"");
    Store().Put(Keys().Option_Volume(), "text", "\"loud\"");
    Store().Put(Keys().Option_CameraZoom(), "list<int>", "[1, 2]");
    // An element may be a number or a name: 0 reads as Acid and "Nuke" as itself. The empty object
    // can be neither and is dropped.
    Store().Put(Keys().BuyMissileColorKey(), "list<enum>", "[0, \"Nuke\", {}]");
    // Three good keys lie among the bad ones, to show that a failed key does not stop the load of
    // the others.
    Engine::SaveValue(Store(), Keys().BuyMapKey(), std::vector<Map>{Map::Bridge});
    Engine::SaveValue(Store(), Keys().Option_Shadow(), false);
    Engine::SaveValue(Store(), Keys().Option_BulletSpeed(), 1234.5f);
    Restart();

    Engine::LogCapture log;
    LoadPlayerData();
    // Four bad keys give four errors, one for each. The loop looks for the key with its quotes, so
    // a key that is part of a longer one is not counted for it.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 4);
    for (const std::string& key :
         {Keys().MainKey(), Keys().Option_Volume(), Keys().Option_CameraZoom(), Keys().BuyMissileColorKey()})
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "\"" + key + "\""), 1) << key;

    EXPECT_EQ(DataStorageControl::MainRP().Value(), MainData{});
    EXPECT_TRUE(UserControl::MyOption().Volume);
    EXPECT_EQ(UserControl::MyOption().CameraZoom, 55.0f);
    // The two readable elements come first, and the three missiles that are always owned are added
    // behind them.
    EXPECT_EQ(DataStorageControl::BuyMissileColorContainer(),
              (std::vector<Mis>{Mis::Acid, Mis::Nuke, Mis::Frost, Mis::Shadow, Mis::Storm}))
        << "the readable elements of a list are kept";
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), (std::vector<Map>{Map::Bridge, Map::Defalut}));
    EXPECT_FALSE(UserControl::MyOption().Shadow);
    EXPECT_EQ(UserControl::MyOption().BulletSpeed, 1234.5f);
    EXPECT_EQ(Store().Get(Keys().MainKey())->json, "\"Bus please\"") << "nothing is overwritten by the load";

    // Storing one field writes the whole record, so the text under this key is replaced by a
    // readable selection.
    DataStorageControl::SetMainLevel(4);
    EXPECT_EQ(Engine::LoadValue<MainData>(Store(), Keys().MainKey())->VoxelLevel, 4) << "the next store mends the key";
}

// The unlocked pairs that still read survive a damaged element, in memory
// and on disk after the next unlock.
TEST_F(Storage, OneBadUnlockCostsOnlyThatUnlock) {
    // Pairs of vehicle and colour: 2 and 4 are Car3 in Red, 6 and 6 the police car in its only
    // colour. The third names a colour that does not exist, so the bus is lost with it.
    Store().Put(Keys().BuyBlockKey(), "map<enum,enum>", "[[2,4],[6,6],[7,\"Teal\"]]");
    Restart();
    Engine::LogCapture log;
    LoadPlayerData();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "\"" + Keys().BuyBlockKey() + "\""), 1);
    // The message also quotes the value that could not be read, so the damaged pair can be found
    // in the store.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Teal"), 1);
    const DataStorageControl::CarColorMap kept{{Car::Car3, C::Red}, {Car::Policecar, C::OnlyOne}};
    EXPECT_EQ(DataStorageControl::BuyBlockContainer(), kept);
    ASSERT_TRUE(DataStorageControl::SaveAddCarAndColor(Car::Truck1, C::Green));
    // Read from the store and not from memory: the write after the damage must carry over the two
    // good pairs and add the new one.
    auto stored = Engine::LoadValue<DataStorageControl::CarColorMap>(Store(), Keys().BuyBlockKey());
    EXPECT_EQ(stored, (DataStorageControl::CarColorMap{{Car::Car3, C::Red}, {Car::Policecar, C::OnlyOne}, {Car::Truck1, C::Green}}));
}

// A selection that no member or range has is clamped to the nearest valid
// value with one line; the vehicle index follows the vehicle.
TEST_F(Storage, StoredSelectionOutOfRangeIsClampedWithOneLine) {
    struct Case {
        const char* json;
        MainData expected;
    };
    // In the first case 999 becomes vehicle 9, map 9 the last map and the level its upper limit of
    // 5. In the second the negative values go to the lowest ones, with level 1. In the third index
    // 3 gives way to vehicle 7, and colour 99 becomes Blue. Fields that the JSON leaves out keep
    // their starting values.
    std::vector<Case> cases = {
        {R"({"CurrentCarIndex": 999, "CarType": 999, "MapType": 9, "VoxelLevel": 2000000000})",
         {9, Car::Truck2, C::Blue, Map::Cemetery, 5, false}},
        {R"({"CurrentCarIndex": -5, "CarType": -5, "MapType": -1, "VoxelLevel": -3, "VoxelFill": true})",
         {0, Car::Car1, C::Blue, Map::Defalut, 1, true}},
        {R"({"CurrentCarIndex": 3, "CarType": 7, "ColorType": 99, "VoxelLevel": 4})", {7, Car::Bus, C::Blue, Map::Defalut, 4, false}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        Store().Put(Keys().MainKey(), "record", c.json);
        Restart();
        Engine::LogCapture log;
        LoadPlayerData();
        EXPECT_EQ(DataStorageControl::MainRP().Value(), c.expected);
        // One line in total, even for the first case, where four fields are out of range at once.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "\"" + Keys().MainKey() + "\""), 1);
    }
}

// Another running copy saved an unlock since this copy loaded: both stay,
// and this copy's lists show the other's unlock too.
TEST_F(Storage, TwoRunningCopiesKeepEachOthersUnlocks) {
    // Loading first matters: this copy's memory now holds the state from before the other copy's
    // saves.
    LoadPlayerData();
    {
        // A second store on the same file plays the other copy. The block ends its life before
        // this copy writes.
        Engine::SaveStore other(File());
        // The key is not stored yet, so the update starts from the given fallback with the start
        // map and appends Rooftop to it.
        Engine::UpdateValue<std::vector<Map>>(other, Keys().BuyMapKey(), {Map::Defalut},
                                              [](std::vector<Map>& l) { l.push_back(Map::Rooftop); });
        Engine::UpdateValue<std::vector<Mis>>(other, Keys().BuyMissileColorKey(), {},
                                              [](std::vector<Mis>& l) { l.push_back(Mis::Acid); });
        Engine::SaveValue(other, Keys().MissileColorKey(), DataStorageControl::MissileColorMap{{Mis::Acid, C::Red}});
        Engine::SaveValue(other, Keys().BuyBlockKey(), DataStorageControl::CarColorMap{{Car::Bus, C::Yellow}});
    }
    EXPECT_TRUE(DataStorageControl::SaveAddMap(Map::Bridge));
    EXPECT_TRUE(DataStorageControl::BuyMissileColor(Mis::Nuke));
    EXPECT_TRUE(DataStorageControl::SaveAddCarAndColor(Car::Car2, C::Green));
    // Rooftop stands before Bridge although this copy had never loaded it: the unlock builds on
    // the stored list, not on the one in memory.
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), (std::vector<Map>{Map::Defalut, Map::Rooftop, Map::Bridge}));
    EXPECT_TRUE(DataStorageControl::IsBuyMissileColor(Mis::Acid));
    EXPECT_EQ(DataStorageControl::MissileColorContrainer(),
              (DataStorageControl::MissileColorMap{{Mis::Acid, C::Red}, {Mis::Nuke, C::Blue}}));
    // The other copy stored just the bus. This copy's police car and the new Car2 join it, and no
    // pair is lost.
    EXPECT_EQ(DataStorageControl::BuyBlockContainer(),
              (DataStorageControl::CarColorMap{{Car::Car2, C::Green}, {Car::Policecar, C::OnlyOne}, {Car::Bus, C::Yellow}}));
    Restart();
    LoadPlayerData();
    EXPECT_EQ(DataStorageControl::BuyMapContainer(), (std::vector<Map>{Map::Defalut, Map::Rooftop, Map::Bridge}));
    // The stored list was Acid alone. The first unlock here adds the three missiles that this copy
    // owned and then Nuke, which gives this order.
    EXPECT_EQ(DataStorageControl::BuyMissileColorContainer(),
              (std::vector<Mis>{Mis::Acid, Mis::Frost, Mis::Shadow, Mis::Storm, Mis::Nuke}));
    EXPECT_TRUE(DataStorageControl::IsBuyBlock(Car::Bus));
    EXPECT_TRUE(DataStorageControl::IsBuyBlock(Car::Car2));
}

// A store that cannot be written: the progress shows, and an unlock that
// could not be saved is not shown as owned.
TEST_F(Storage, FailedUnlockIsNotShownAsOwned) {
    // Stored while writing still works, so that there is progress to show once the store refuses.
    Engine::SaveValue(Store(), Keys().BuyMapKey(), std::vector<Map>{Map::Park});
    runtime.reset();
    // The trigger aborts each insert into the table with this message while reads go on working,
    // which is how a full disk can be played without filling one.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no space for saves'); END");
    Start();
    Engine::LogCapture log;
    LoadPlayerData();
    // The load itself finds out that nothing can be saved and says so once, before the player
    // tries to unlock anything.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "progress is kept but cannot be saved"), 1);
    EXPECT_FALSE(Store().Persistent());
    EXPECT_TRUE(DataStorageControl::IsBuyMap(Map::Park));
    // An unlock is saved first and shown as owned only if that worked. Otherwise the player would
    // lose it at the next launch.
    EXPECT_FALSE(DataStorageControl::SaveAddMap(Map::Bridge));
    EXPECT_FALSE(DataStorageControl::IsBuyMap(Map::Bridge));
    EXPECT_FALSE(DataStorageControl::SaveAddCarAndColor(Car::Car2, C::Green));
    EXPECT_FALSE(DataStorageControl::IsBuyBlock(Car::Car2));
    EXPECT_FALSE(DataStorageControl::BuyMissileColor(Mis::Nuke));
    EXPECT_FALSE(DataStorageControl::IsBuyMissileColor(Mis::Nuke));
    // A selection works the other way round: the result reports the failed save, but the new level
    // stays in memory.
    EXPECT_FALSE(DataStorageControl::SetMainLevel(5));
    EXPECT_EQ(DataStorageControl::MainRP().Value().VoxelLevel, 5) << "a choice stays for this run";
    EXPECT_FALSE(UserControl::SetVolume(false));
}

TEST_F(Storage, DataKeyHasSixteenDistinctKeysWithoutASceneObject) {
    auto& k = Keys();
    // A set drops equal strings, so two settings sharing a key would give 15 here. They would
    // overwrite each other in the store. A new key has to be added to this list by hand.
    std::set<std::string> keys{k.Option_Volume(), k.Option_Bgm(), k.Option_Language(), k.Option_Shadow(),
                               k.Option_SoftCollision(), k.Option_BulletStartPosition(), k.Option_BulletSpeed(),
                               k.Option_BulletLoopInterval(), k.Option_CameraSpeed(), k.Option_CameraZoom(),
                               k.Option_Blockweight(), k.BuyBlockKey(), k.BuyMapKey(), k.BuyMissileColorKey(),
                               k.MainKey(), k.MissileColorKey()};
    EXPECT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys.count(""), 0u);
}
