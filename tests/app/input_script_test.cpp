// Parsing of --script files: every action shape, and bad lines named by number.
#include "app/InputScript.h"

#include <gtest/gtest.h>

using VoxelWreck::InputAction;
using VoxelWreck::ParseInputScript;

TEST(InputScript, ReadsEveryActionShape) {
    std::string error;
    auto s = ParseInputScript(
        "# warm-up\n"
        "0.5 tap 640 360\n"
        "\n"
        "1 hold 10 20 1.5   # long press\n"
        "3 drag 400 360 800 300 0.5\n"
        "4 pinch 640 360 100 300 0.25\n"
        "5 click Canvas/Main UI/Start  \n"
        "9 quit\n",
        error);
    ASSERT_TRUE(s) << error;
    // Eight lines give six actions, since the comment line and the blank one yield none.
    ASSERT_EQ(s->actions.size(), 6u);
    const auto& a = s->actions;
    EXPECT_EQ(a[0].kind, InputAction::Kind::Tap);
    EXPECT_EQ(a[0].time, 0.5);
    EXPECT_EQ(a[0].line, 2);
    EXPECT_EQ(a[1].kind, InputAction::Kind::Hold);
    // The "# long press" after the number must be dropped, or it would be read as surplus words.
    EXPECT_EQ(a[1].duration, 1.5);
    EXPECT_EQ(a[2].x2, 800.0f);
    EXPECT_EQ(a[2].y2, 300.0f);
    EXPECT_EQ(a[3].from, 100.0f);
    EXPECT_EQ(a[3].to, 300.0f);
    EXPECT_EQ(a[4].path, "Canvas/Main UI/Start") << "paths may hold spaces; the trailing ones go";
    EXPECT_EQ(a[5].kind, InputAction::Kind::Quit);
    // The earlier actions are over by then, the pinch last at 4 + 0.25 = 4.25, so the quit at 9
    // sets the end.
    EXPECT_DOUBLE_EQ(s->EndTime(), 9.0);
}

TEST(InputScript, BadLinesFailNamingTheLine) {
    // The first case has a valid line before the bad one, yet the whole script must fail. "nan"
    // has a case of its own because the standard number parsers accept it.
    struct Case { const char* text; const char* mustSay; } cases[] = {
        {"1 tap 1 2\nsoon tap 1 2\n", "line 2: 'soon' is not a time"},
        {"1 jump 1 2\n", "line 1: unknown action 'jump'"},
        {"1 tap 1\n", "line 1: expected TIME tap X Y"},
        {"1 tap 1 2 3\n", "line 1: unexpected '3'"},
        {"1 drag 1 2 x 4 5\n", "line 1: 'x' is not a number"},
        {"2 tap 1 2\n1 tap 1 2\n", "line 2: actions must be in time order"},
        {"1 hold 1 2 -1\n", "line 1: a duration must be zero or more"},
        {"1 pinch 1 2 0 10 1\n", "line 1: pinch distances"},
        {"1 click\n", "line 1: expected TIME click"},
        {"-1 tap 1 2\n", "line 1: the time must be zero or more"},
        {"1 tap nan 2\n", "line 1: 'nan' is not a number"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left from an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.mustSay), std::string::npos) << "got: " << error;
    }
    std::string error;
    EXPECT_FALSE(VoxelWreck::LoadInputScript("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("cannot read script"), std::string::npos);
}
