// Scripts: a session replays frame for frame, and bad lines are refused
// with their line number.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "tests/engine/input/GestureLog.h"

#include "tests/engine/input/SampleSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Engine;
using InputTest::Rig;

namespace {


// Every frame: each pointer and each gesture's state and centroid.
std::string Trace(const char* text) {
    Runtime runtime;
    std::string error;
    auto s = ScriptedInput::Parse(text, error);
    EXPECT_TRUE(s) << error;
    // The input system owns the script from here; this pointer is kept to ask at the end whether
    // it has played out.
    auto* script = static_cast<ScriptedInput*>(InputSystem::Get().AddSource(std::move(s)));
    Rig rig;
    std::ostringstream out;
    // Each trace starts from a fresh Runtime and runs a fixed number of frames, so line f of one
    // trace can be compared with line f of another.
    for (int f = 0; f < 200; ++f) {
        rig.Run(1);
        out << f << ':';
        for (auto& p : InputSystem::Get().Pointers()) out << ' ' << p.id << '@' << p.position.x << ',' << p.position.y;
        for (auto* g : {rig.one, rig.multi}) out << " | " << static_cast<int>(g->State()) << ' ' << g->ScreenPosition().x << ',' << g->ScreenPosition().y;
        out << " | " << static_cast<int>(rig.tap->State()) << '\n';
    }
    // Without this a session longer than the 200 frames would be compared in part and its tail
    // would go untested.
    EXPECT_TRUE(script->Finished());
    return out.str();
}

TEST(Script, ASessionReplaysIdentically) {
    std::string first = Trace(kSession);
    EXPECT_EQ(Trace(kSession), first);
    // Two empty traces would be equal too, so a position the session must reach proves that
    // pointers really moved.
    EXPECT_NE(first.find("@520,240"), std::string::npos);
}

TEST(Script, UpLiftsAFingerWhereItIsAndQuitAsksToQuit) {
    Runtime runtime;
    // Starts with an empty script and fills it through calls instead of text. The calls are made
    // in time order, as the text form demands of its lines.
    auto* script = InputSystem::Get().AddSource<ScriptedInput>();
    script->Down(0, 4, {10, 10});
    script->Move(0.1, 4, {30, 40});
    script->Up(0.2, 4);
    script->Quit(0.25);
    EXPECT_DOUBLE_EQ(script->EndTime(), 0.25);
    std::vector<Vector2> lifts;
    // 20 frames reach about 0.32 s, past the lift at 0.2 and the quit at 0.25.
    for (int f = 0; f < 20; ++f) {
        runtime.Frame();
        for (auto& p : InputSystem::Get().Pointers())
            if (p.releasedThisFrame) lifts.push_back(p.position);
    }
    // The lift was given no position, so it has to take the finger's last one; exactly one entry
    // also shows that the release is flagged for a single frame.
    EXPECT_EQ(lifts, (std::vector<Vector2>{{30, 40}}));
    EXPECT_TRUE(Application::QuitRequested());
}

TEST(Script, BadLinesAreRefusedWithTheirNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 tap 1 2\nsoon tap 1 2", "line 2: 'soon' is not a time in seconds"},
        {"0 tap 1", "line 1: 'tap' takes 2 numbers"},
        {"\n\n0 swipe 1 2", "line 3: unknown command 'swipe'"},
        {"0 down 0 1 2", "line 1: a finger id is a whole number from 1 to 1000000"},
        {"0 up 1e30", "line 1: a finger id is a whole number from 1 to 1000000"},
        {"0 hold 1 2 -1", "line 1: a duration cannot be negative"},
        {"0 drag 1 2 x 4 1", "line 1: 'x' is not a number"},
        {"0 click", "line 1: 'click' takes one object path"},
        {"-1 tap 1 2", "line 1: '-1' is not a time in seconds"},
        {"1.5", "line 1: a command must follow the time"},
        {"1 tap 1 2\n0.5 tap 1 2", "line 2: actions must be in time order"},
        {"0 pinch 1 2 0 10 1", "line 1: pinch distances must be more than zero"},
    };
    for (auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
    std::string error;
    // A file that cannot be opened has no line to blame, so the message names the path instead.
    EXPECT_FALSE(ScriptedInput::Load("/nonexistent/dir/input.txt", error));
    EXPECT_EQ(error, "cannot read the script '/nonexistent/dir/input.txt'");
}

TEST(Script, ClickTapsAUIObjectByPathAndReportsAMissingOne) {
    Runtime runtime;
    LogCapture log;
    // The resolver compares the path exactly, so the tap at (150, 60) proves that the space inside
    // "Main UI" was kept and the two trailing spaces of the script line were cut.
    InputSystem::Get().SetPathResolver([](const std::string& path, std::string& error) -> std::optional<Vector2> {
        if (path == "Canvas/Main UI/Start") return Vector2(150, 60);
        error = "no UI object at '" + path + "'";
        return std::nullopt;
    });
    std::string error;
    // Both lines parse, since whether an object exists is not a question of syntax. The missing
    // one is reported to the log when played, with its line number put before the resolver's
    // message.
    InputSystem::Get().AddSource(ScriptedInput::Parse("0 click Canvas/Main UI/Start  \n0.2 click Canvas/Gone", error));
    Rig rig;
    std::vector<Vector2> taps;
    rig.tap->Tapped.Add([&] { taps.push_back(rig.tap->ScreenPosition()); });
    rig.Run(30);
    EXPECT_EQ(taps, (std::vector<Vector2>{{150, 60}}));
    EXPECT_EQ(log.Count(LogLevel::Error, "script line 2: no UI object at 'Canvas/Gone'"), 1);
}

} // namespace
