// The shipped translation table covers every name the screens translate, in
// every language it lists, and its manager template loads it.
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/localization/LocalizationManager.h"
#include "game/common/Define.h"

#include <gtest/gtest.h>

using namespace Kelvo;

namespace {

template <class E>
void AddNames(std::vector<std::string>& out, bool skipNone = false) {
    // The names come from the enum itself, so a newly added member is checked here without any
    // change to this test.
    for (auto& [value, name] : Engine::EnumMembers<E>())
        if (!(skipNone && name == "NONE")) out.emplace_back(name);
}

} // namespace

TEST(ShippedTranslations, EveryGameNameHasATextInEveryLanguage) {
    Engine::Runtime runtime;  // the game's own assets
    Engine::RegisterLocalizationComponents();
    auto templates = Engine::Resources::LoadAll<Engine::LocalizationManager>("Prefabs/Model/Localization");
    // Exactly one template is allowed under this path, since the test takes the front one.
    ASSERT_EQ(templates.size(), 1u);
    auto* manager = Engine::Instantiate(templates.front());
    ASSERT_NE(manager, nullptr);
    ASSERT_GE(manager->Languages().size(), 4u);
    EXPECT_EQ(manager->Languages().front(), "English");

    std::vector<std::string> names{Define::ColorLock(), Define::BlockLock()};
    // Only the car list leaves out NONE; a NONE in the other enums would need a text.
    AddNames<Define::CarType>(names, true);
    AddNames<Define::MapType>(names);
    AddNames<Define::MissileType>(names);
    AddNames<Define::IconType>(names);
    for (auto& language : manager->Languages()) {
        // HasTranslation asks about the current language. If the switch failed, the names would be
        // checked against the previous one, so the test stops. Missing names only get noted, which
        // lets one run list every gap.
        ASSERT_TRUE(manager->SetLanguage(language));
        for (auto& name : names) EXPECT_TRUE(manager->HasTranslation(name)) << language << ": " << name;
    }
}
