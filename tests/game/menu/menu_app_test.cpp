// The menu through the executable: a script steps the selection and quits;
// a second run on the same save folder shows the same selection, read from
// the UI tree that scripts and tests find controls by.
#include "tests/app/RunExe.h"
#include "tests/engine/save/TempDir.h"
#include "tests/game/menu/MenuScript.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {
// The names below are the English texts, whatever the machine's language.
AppTest::ExeResult RunGame(const std::string& args) { return AppTest::RunGame(args, "env LANGUAGE=en"); }
} // namespace

namespace {

// The tree's lines by the last part of their path.
std::map<std::string, nlohmann::json> ReadTree(const std::string& file) {
    std::map<std::string, nlohmann::json> byName;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        std::string path = j.at("path");
        byName[path.substr(path.rfind('/') + 1)] = j;
    }
    return byName;
}

} // namespace

TEST(MenuApp, AScriptedSelectionIsShownAgainOnTheNextLaunch) {
    TempDir dir;
    std::string save = "--save-dir '" + dir.path.string() + "'";
    std::string script = MenuTest::WriteScript(dir.File("steps.txt"),
        "# vehicle, level and fill one step each, then quit\n"
        "3.0 click CarRightButton\n"
        "3.3 click LevelRightButton\n"
        "3.6 click FillToggle\n"
        "4.0 quit\n");
    auto first = RunGame("--headless --script '" + script + "' " + save);
    ASSERT_EQ(first.code, 0) << first.output;

    std::string tree = dir.File("tree.json");
    auto second = RunGame("--headless --frames 240 --ui-tree '" + tree + "' " + save);
    ASSERT_EQ(second.code, 0) << second.output;
    auto ui = ReadTree(tree);
    ASSERT_TRUE(ui.count("CarNameText")) << "the menu is up";
    EXPECT_EQ(ui["CarNameText"]["text"], "Sedan");
    EXPECT_EQ(ui["LevelText"]["text"], "4");
    EXPECT_TRUE(ui.count("OnMark")) << "filled";
    EXPECT_FALSE(ui.count("OffMark"));
}

// Every control the menu offers is there by its role, reachable (nothing
// covers its centre), on screen and at least 96 reference units across, from
// 4:3 to 21:9.
TEST(MenuApp, EveryControlIsReachableOnScreenFrom4By3To21By9) {
    TempDir dir;
    const std::pair<int, int> sizes[] = {{1280, 720}, {1024, 768}, {1680, 720}, {1920, 1080}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        std::string tree = dir.File("tree.json");
        auto r = RunGame("--headless --frames 240 --width " + std::to_string(w) + " --height " + std::to_string(h) +
                         " --ui-tree '" + tree + "' --save-dir '" + dir.path.string() + "'");
        ASSERT_EQ(r.code, 0) << r.output;
        auto ui = ReadTree(tree);
        const float minSide = 96.0f * std::min(w / 1920.0f, h / 1080.0f) - 0.1f;
        for (const char* name : {"CarLeftButton", "CarRightButton", "ColorLeftButton", "ColorRightButton",
                                 "ColorLockButton", "LevelLeftButton", "LevelRightButton", "FillToggle", "MapScroll",
                                 "MapItem_Defalut", "MapItem_Bridge", "MapItem_Rooftop", "MapItem_Park",
                                 "MapItem_Cemetery", "PlayButton", "OptionButton"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(ui.count(name));
            const auto& e = ui[name];
            EXPECT_TRUE(e["interactable"].get<bool>());
            EXPECT_NE(e["path"].get<std::string>().find("/MUICanvas/MainUI/"), std::string::npos);
            auto rc = e["rect"];
            EXPECT_GE(rc[0].get<float>(), 0);
            EXPECT_GE(rc[1].get<float>(), 0);
            EXPECT_LE(rc[0].get<float>() + rc[2].get<float>(), w + 0.5f);
            EXPECT_LE(rc[1].get<float>() + rc[3].get<float>(), h + 0.5f);
            EXPECT_GE(std::min(rc[2].get<float>(), rc[3].get<float>()), minSide);
        }
        EXPECT_EQ(ui["PlayButton"]["type"], "Button");
        EXPECT_EQ(ui["FillToggle"]["type"], "Toggle");
        EXPECT_FALSE(ui["CarNamePanel"]["interactable"].get<bool>());
    }
}

TEST(MenuApp, TheTreeSaysWhatTheLoadingScreenCovers) {
    TempDir dir;
    std::string tree = dir.File("tree.json");
    // Half a second in: the loading screen is up, nothing under it is reachable.
    auto r = RunGame("--headless --frames 30 --ui-tree '" + tree + "' --save-dir '" + dir.path.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    auto ui = ReadTree(tree);
    ASSERT_TRUE(ui.count("LoadingUI"));
    for (auto& [name, e] : ui) EXPECT_FALSE(e["interactable"].get<bool>()) << name;

    auto bad = RunGame("--headless --frames 1 --ui-tree '" + dir.File("no/such/dir/tree.json") + "'");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.output.find("cannot write the UI tree"), std::string::npos) << bad.output;
}
