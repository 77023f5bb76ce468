// The settings store: typed getters with defaults over a JSON category file,
// one read per category, and the files that cannot serve as settings.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "framework/ui/MLoading.h"
#include "framework/ui/MUIManager.h"
#include "framework/ui/MXMLProperty.h"
#include "framework/ui/Registration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Engine;
using M::MXMLProperty;

namespace {

// Roots the assets in the test data, so a category such as "Missing" is looked up there as
// Properties/Missing.json.
RuntimeConfig TestConfig() {
    RuntimeConfig c;
    c.assetRoot = VW_TEST_DATA "/framework/ui";
    return c;
}

struct PropertyTest : ::testing::Test {
    Runtime runtime{TestConfig()};
    LogCapture log;
    // Stores outlive the Get that made them, so the cache is emptied on both sides of a test: one
    // test's store must not answer another's request, nor hide the error that a first read
    // reports.
    PropertyTest() { MXMLProperty::ClearCache(); }
    ~PropertyTest() override { MXMLProperty::ClearCache(); }
    static std::shared_ptr<MXMLProperty> Open(const std::string& category) {
        return MXMLProperty::Get(category, MXMLProperty::KIND::RESOURCES, false);
    }
};

TEST_F(PropertyTest, GettersReturnTheStoredValueOrTheDefaultForAMissingKeyOrAnotherType) {
    auto p = Open("Typed");
    EXPECT_EQ(p->Category(), "Typed");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    EXPECT_EQ(p->GetString("name"), std::optional<std::string>("Prefabs/View/UI/Common/Alert"));
    // "count" holds a number and is not turned into text, while "quoted" holds the text 7. "empty"
    // exists as a key, as HasKey shows below, yet reads as no value and so yields the default.
    struct StringCase { const char* key; std::optional<std::string> expected; };
    for (const StringCase& c : {StringCase{"missing", std::nullopt}, StringCase{"count", std::nullopt},
                                StringCase{"empty", std::nullopt}, StringCase{"quoted", "7"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(p->GetString(c.key), c.expected);
        EXPECT_EQ(p->GetString(c.key, "dflt"), c.expected.value_or("dflt"));
    }

    // The one conversion among these cases is from a whole number to float: "count" gives 7 and
    // 7.0. "ratio" is 0.25 and is not truncated to 0, so GetInt returns -1; the text "7" is not
    // parsed, and true does not count as 1.
    struct NumberCase { const char* key; int asInt; float asFloat; bool asBool; };
    // Defaults: int -1, float -2.5, bool false.
    for (const NumberCase& c : {NumberCase{"count", 7, 7.0f, false}, NumberCase{"ratio", -1, 0.25f, false},
                                NumberCase{"quoted", -1, -2.5f, false}, NumberCase{"flag", -1, -2.5f, true},
                                NumberCase{"empty", -1, -2.5f, false}, NumberCase{"missing", -1, -2.5f, false}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(p->GetInt(c.key, -1), c.asInt);
        EXPECT_FLOAT_EQ(p->GetFloat(c.key, -2.5f), c.asFloat);
        EXPECT_EQ(p->GetBool(c.key, false), c.asBool);
    }
    EXPECT_TRUE(p->GetBool("missing", true)) << "the default, not false";
    EXPECT_TRUE(p->HasKey("empty"));
    EXPECT_FALSE(p->HasKey("missing"));
}

TEST_F(PropertyTest, ACategoryIsReadOnceAndAnUnusableOneIsAnEmptyStoreWithOneError) {
    EXPECT_EQ(Open("Typed"), Open("Typed")) << "the same store for the same category";

    // The last case asks for a category that was just read in plain form. The encrypted request
    // must not be given that cached store, so it gets an empty one of its own.
    struct Case { const char* category; bool encrypted; const char* error; };
    for (const Case& c : {Case{"Missing", false, "no settings file 'Properties/Missing.json'"},
                          Case{"Broken", false, "'Properties/Broken.json' is not a JSON object of settings"},
                          Case{"List", false, "'Properties/List.json' is not a JSON object of settings"},
                          Case{"Typed", true, "encrypted stores are not supported: 'Typed'"}}) {
        SCOPED_TRACE(c.category);
        // Each case starts from an empty log, so the single error below covers both Gets: a failed
        // category is cached too, and asking again adds no second error.
        log.Clear();
        auto p = MXMLProperty::Get(c.category, MXMLProperty::KIND::RESOURCES, c.encrypted);
        auto again = MXMLProperty::Get(c.category, MXMLProperty::KIND::RESOURCES, c.encrypted);
        EXPECT_EQ(p, again);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("[MXMLProperty] ") + c.error), 1);
        EXPECT_FALSE(p->HasKey("name"));
        EXPECT_EQ(p->GetString("name", "dflt"), "dflt");
        EXPECT_EQ(p->GetInt("count", 4), 4);
    }
}

// The test data's manager settings name an unknown hide animation and no
// "Loading" template.
TEST_F(PropertyTest, ALoadingIndicatorWithBadSettingsReportsThemAndStillWorks) {
    RegisterFrameworkUIComponents();
    Screen::SetHeadlessSize(800, 600);
    SceneManager::RegisterScene("Settings", [](Scene&) {});
    SceneManager::LoadScene("Settings");
    M::MUIManager* ui = M::MUIManager::instance();
    ui->showLoading(0, true);
    M::MLoading* loading = M::MUIManager::loading();
    ASSERT_TRUE(loading);
    EXPECT_EQ(log.Count(LogLevel::Error, "[MLoading] setting \"Loading_hideAnimation\" is \"SHRINK\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "FADE is a member name";
    EXPECT_EQ(log.Count(LogLevel::Warning, "uiPath is null with uiName : Loading"), 1);
    EXPECT_EQ(loading->showAnimationType(), M::MLoading::LoadingAnimationType::FADE);
    // A name that matches no animation falls back to NONE, so the hide further down has to finish
    // without an animation to wait for.
    EXPECT_EQ(loading->hideAnimationType(), M::MLoading::LoadingAnimationType::NONE);
    EXPECT_EQ(loading->loadingGO(), nullptr);
    // With no template to copy, show and hide must still run their course: active after 5 frames,
    // inactive within 20 of the hide.
    runtime.RunFrames(5);
    EXPECT_TRUE(loading->GetGameObject()->ActiveSelf());
    ui->hideLoading();
    runtime.RunFrames(20);
    EXPECT_FALSE(loading->GetGameObject()->ActiveSelf());
}

} // namespace
