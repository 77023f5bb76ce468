// The shipped data: the translation table covers every name the screens
// translate in every language it lists; the vehicle and map tables list every
// model and map with templates that load.
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/common/Define.h"
#include "game/generator/VoxelGenerator.h"
#include "tests/game/data/GameDataFixture.h"

#include <gtest/gtest.h>

using namespace Kelvo;

namespace {

// Loads the game's own assets, not the small test set, and checks them for gaps. The names to look
// up come from the enums themselves, so a new vehicle, map, missile or icon fails here until it
// has its texts. The tables are then walked by enum value, which also ties a vehicle's place in
// the list to its number.
template <class E>
void AddNames(std::vector<std::string>& out, bool skipNone = false) {
    for (auto& [value, name] : Engine::EnumMembers<E>())
        if (!(skipNone && name == "NONE")) out.emplace_back(name);
}

} // namespace

TEST(ShippedTranslations, EveryGameNameHasATextInEveryLanguage) {
    // Declared before the runtime and so destroyed after it: the save folder is still there while
    // the runtime shuts down.
    TempDir saves;
    Engine::Runtime runtime;  // the game's own assets
    Engine::RegisterLocalizationComponents();
    Engine::SaveStore::SetFolder(saves.path.string());  // picking languages saves the pick
    auto templates = Engine::Resources::LoadAll<Engine::LocalizationManager>("Prefabs/Model/Localization");
    // Exactly one template may lie in that folder; a second would leave it open which table the
    // game uses.
    ASSERT_EQ(templates.size(), 1u);
    auto* manager = Engine::Instantiate(templates.front());
    ASSERT_NE(manager, nullptr);
    ASSERT_GE(manager->Languages().size(), 4u);
    EXPECT_EQ(manager->Languages().front(), "English");

    // The two prompt keys belong to no enum, so they are listed by hand. NONE is left out for
    // vehicles, where it stands for no vehicle.
    std::vector<std::string> names{Define::ColorLock(), Define::BlockLock()};
    AddNames<Define::CarType>(names, true);
    AddNames<Define::MapType>(names);
    AddNames<Define::MissileType>(names);
    AddNames<Define::IconType>(names);
    for (auto& language : manager->Languages()) {
        ASSERT_TRUE(manager->SetLanguage(language));
        for (auto& name : names) EXPECT_TRUE(manager->HasTranslation(name)) << language << ": " << name;
    }
}

struct ShippedTables : GameDataTest::GameData {
    ShippedTables() {
        // The base constructor has already started a runtime on the test assets. The changed root
        // takes effect with the Restart that follows, and the loading must come after both.
        assetRoot.clear();  // the game's own assets
        Restart();
        Engine::RegisterPhysicsComponents();  // the map sceneries carry colliders
        Run(Kelvo::Control::DataControl::ILoadData());
    }
};

TEST_F(ShippedTables, EveryVehicleAndMapHasItsTemplates) {
    using Kelvo::Control::DataControl;
    auto models = DataControl::CarModelsInOrder();
    ASSERT_EQ(models.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        auto car = static_cast<Define::CarType>(i);
        SCOPED_TRACE(Engine::EnumName(car));
        // A vehicle's index must equal its enum number, as the cast above relies on it.
        EXPECT_EQ(models[static_cast<size_t>(i)].CarType(), car);
        for (auto& block : {models[static_cast<size_t>(i)].OrizinBlock, models[static_cast<size_t>(i)].VoxelBlock}) {
            ASSERT_TRUE(block);
            EXPECT_EQ(block->CarType(), car);
            // A template can load and still lack its renderer or mesh, so both are checked down to
            // what is drawn.
            ASSERT_TRUE(block->m_renderer);
            EXPECT_TRUE(block->m_renderer->DrawnMesh());
        }
        // The lookup by type must give the same template object as the ordered list.
        EXPECT_EQ(DataControl::GetOrizinBlock(car), models[static_cast<size_t>(i)].OrizinBlock.Get());
    }
    for (auto& [map, name] : Engine::EnumMembers<Define::MapType>()) {
        SCOPED_TRACE(std::string(name));
        EXPECT_NE(DataControl::GetMapPrefab(map), nullptr);
        EXPECT_NE(Define::GetMapTextrue(map), nullptr);
    }
    ASSERT_NE(DataControl::Localization(), nullptr);
    EXPECT_FALSE(Kelvo::Generator::VoxelGenerator::PaintMaterials.empty()) << "the generator's materials load too";
}
