// Pointer sequences against the one-finger, multi-finger and tap gestures:
// the full state cycle with events, and what a once-per-frame poll sees.
#include "engine/input/ScriptedInput.h"
#include "tests/engine/input/GestureLog.h"

#include <gtest/gtest.h>

using namespace Engine;
using InputTest::GestureLog;
using InputTest::Rig;

namespace {

// One row plays one script against all three gestures of a Rig. The four expected strings are
// compared whole with the joined logs, so token order and single spaces count, and an empty string
// means the gesture stayed silent.
struct Case {
    const char* name;
    const char* script;
    const char* one;
    // What a once-per-frame reader gets: states passed through within one frame, such as Failed or
    // Began, are missing here although the events in `one` report them.
    const char* onePolled;
    const char* multi;
    const char* tap;
    int scaleSign;  // of the multi gesture's total scale change: +1 spread, -1 closed, 0 none
};

// The rows mark out where the gestures part ways. A 3 px drag lasting 0.3 s is still a tap and no
// drag, while holding still for 1 s fails the tap. In a pinch the first finger moves too, so the
// one-finger gesture runs its full cycle beside the pinch. In the last row that finger stays still
// and one-finger fails, while the distance growing from 100 to 112 px is enough for the multi
// gesture.
const Case kCases[] = {
    {"tap", "0 tap 100 100",
     "Possible Failed Idle", "Possible Idle", "", "Possible Ended Tap Idle", 0},
    {"down and up in one frame are held down for one frame, so polling sees them", "0 down 1 100 100\n0 up 1",
     "Possible Failed Idle", "Possible Idle", "", "Possible Ended Tap Idle", 0},
    {"hold", "0 hold 100 100 1",
     "Possible Failed Idle", "Possible Idle", "", "Possible Failed Idle", 0},
    {"drag past the threshold", "0 drag 100 100 200 100 0.5",
     "Possible Began Changed T Ended C Idle", "Possible Changed Idle", "", "Possible Failed Idle", 0},
    {"drag below the threshold", "0 drag 100 100 103 100 0.3",
     "Possible Failed Idle", "Possible Idle", "", "Possible Ended Tap Idle", 0},
    {"pinch out", "0 pinch 400 300 50 150 0.5",
     "Possible Began Changed T Ended C Idle", "Possible Changed Idle",
     "Possible Began Changed T Ended C Idle", "Possible Failed Idle", +1},
    {"pinch in", "0 pinch 400 300 150 50 0.5",
     "Possible Began Changed T Ended C Idle", "Possible Changed Idle",
     "Possible Began Changed T Ended C Idle", "Possible Failed Idle", -1},
    {"a second finger joins a held first one",
     "0 down 1 100 100\n0.3 down 2 200 100\n0.6 up 2\n0.7 up 1",
     "Possible Failed Idle", "Possible Idle", "Possible Failed Idle", "Possible Failed Idle", 0},
    {"a finger moving slowly on a still one spreads past the threshold",
     "0 down 1 100 100\n0.1 down 2 200 100\n0.2 move 2 212 100\n0.3 up 1\n0.3 up 2",
     "Possible Failed Idle", "Possible Idle", "Possible Began Changed T Ended C Idle", "Possible Ended Tap Idle", +1},
};

class GestureSequences : public ::testing::TestWithParam<Case> {};

TEST_P(GestureSequences, GiveTheirStateCyclesAndEvents) {
    const Case& c = GetParam();
    Runtime runtime;
    std::string error;
    auto script = ScriptedInput::Parse(c.script, error);
    // Stops here on a bad script, before the pointer is moved into the input system; the parser's
    // message becomes the failure text.
    ASSERT_TRUE(script) << error;
    InputSystem::Get().AddSource(std::move(script));
    Rig rig;
    // The first frame is at time 0, so 90 frames at 60 fps reach about 1.48 s, past the end of the
    // longest script, the 1 s hold. A longer row needs more frames, or its last events are missed.
    rig.Run(90);
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), c.one);
    EXPECT_EQ(GestureLog::Join(rig.oneLog.polled), c.onePolled);
    EXPECT_EQ(GestureLog::Join(rig.multiLog.events), c.multi);
    EXPECT_EQ(GestureLog::Join(rig.tapLog.events), c.tap);
    // The band of 0.001 around 1 absorbs float rounding. Spreading from 50 to 150 lands far above
    // it and closing from 150 to 50 far below; a row without a pinch must stay inside it.
    int sign = rig.multiLog.scale > 1.001f ? 1 : rig.multiLog.scale < 0.999f ? -1 : 0;
    EXPECT_EQ(sign, c.scaleSign);
}

INSTANTIATE_TEST_SUITE_P(Table, GestureSequences, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    // Test names may hold letters, digits and underscores, so "pinch out" becomes "pinch_out". Two
    // rows whose names differ in punctuation alone would collide. The cast matters because isalnum
    // is undefined for negative char values.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

struct Gestures : ::testing::Test {
    Runtime runtime;
    // Adds a script to the running input system, which owns it; the returned pointer is a plain
    // view. EXPECT is used because gtest's ASSERT cannot return from a function with a result.
    // Script times are on the runtime's clock, so a script added in mid-test must name times still
    // ahead.
    ScriptedInput* Play(const char* text) {
        std::string error;
        auto s = ScriptedInput::Parse(text, error);
        EXPECT_TRUE(s) << error;
        return static_cast<ScriptedInput*>(InputSystem::Get().AddSource(std::move(s)));
    }
};

// The game cancels the one-finger gesture when a second finger lands: the
// first finger is handed back and never restarts it, while the pinch goes on.
TEST_F(Gestures, CancelHandsThePointersBackForGood) {
    // Finger 1 goes on to travel 150 px after finger 2 has lifted, far more than a drag needs, so
    // a gesture that took its finger back would show a second cycle in the log.
    Play("0 down 1 100 100\n0.2 down 2 200 100\n0.3 move 1 150 100\n0.4 up 2\n0.5 move 1 300 100\n0.6 up 1");
    Rig rig;
    // The multi gesture becomes Possible when the second finger lands at 0.2 s, so the cancel
    // comes from inside another gesture's notification, in the middle of a frame.
    rig.multi->StateChanged.Add([&](GestureState s, GestureState) {
        if (s == GestureState::Possible) rig.one->Cancel();
    });
    rig.Run(60);
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), "Possible Cancelled Idle");
    EXPECT_EQ(GestureLog::Join(rig.multiLog.events), "Possible Began Changed T Ended C Idle");
    EXPECT_EQ(rig.one->NumPointers(), 0);
}

// A handler that cancels the gesture it hears ends that gesture there: no
// transform, no completion, whether it cancels at Began or at Possible.
TEST_F(Gestures, ACancelFromItsOwnHandlerEndsTheGestureAtOnce) {
    Play("0 drag 100 100 200 100 0.3\n0.5 down 1 100 100\n0.5 up 1");
    Rig rig;
    int possibles = 0;
    rig.one->StateChanged.Add([&](GestureState s, GestureState) {
        if (s == GestureState::Possible) ++possibles;
        // The first press is left alone until the drag begins and is cancelled at Began. The
        // second press raises the count to 2 and is cancelled at Possible, before anything else
        // can happen to it.
        if (s == GestureState::Began || (s == GestureState::Possible && possibles == 2)) rig.one->Cancel();
    });
    rig.Run(60);
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), "Possible Began Cancelled Idle Possible Cancelled Idle");
}

TEST_F(Gestures, ReportCentroidDeltasAndPointersInPressOrder) {
    Play("0 down 1 100 100\n0 down 2 300 100\n0.1 move 1 110 120\n0.1 move 2 310 120\n0.2 move 2 330 120");
    Rig rig;
    std::vector<Vector2> deltas;
    // The delta belongs to the current change, so it is copied inside the handler; reading it
    // after the run would give one value instead of the sequence.
    rig.multi->Transformed.Add([&] { deltas.push_back(rig.multi->DeltaPosition()); });
    rig.Run(14);  // to 0.2167 s
    ASSERT_EQ(rig.multi->NumPointers(), 2);
    EXPECT_LT(rig.multi->ActivePointers()[0].id, rig.multi->ActivePointers()[1].id);
    EXPECT_EQ(rig.multi->ActivePointers()[0].position, Vector2(110, 120));
    ASSERT_EQ(deltas.size(), 2u);
    // Both moves at 0.1 s fall in one frame and give one event: the centroid goes from (200, 100)
    // to (210, 120). The movement that crosses the threshold is therefore reported in full, not
    // swallowed.
    EXPECT_EQ(deltas[0], Vector2(10, 20));
    EXPECT_EQ(deltas[1], Vector2(10, 0));  // one of two fingers moved 20 px
    EXPECT_EQ(rig.multi->ScreenPosition(), Vector2(220, 120));
    // The first step shifts both fingers equally and keeps them 200 px apart; the second widens
    // that to 220, a ratio of 1.1.
    EXPECT_NEAR(rig.multi->DeltaScale(), 220.0f / 200.0f, 1e-5f);
    // Beyond its maximum of one, the one-finger gesture keeps only the first.
    ASSERT_EQ(rig.one->NumPointers(), 1);
    EXPECT_EQ(rig.one->ActivePointers()[0].id, rig.multi->ActivePointers()[0].id);
}

TEST_F(Gestures, ADisabledGestureLetsGoAndTakesNothing) {
    Play("0 down 1 100 100\n0.1 drag 100 100 300 100 0.2");
    Rig rig;
    // Three frames reach 0.033 s, so the finger is down and the drag at 0.1 s has not started.
    rig.Run(3);
    EXPECT_EQ(rig.one->State(), GestureState::Possible);
    rig.one->SetEnabled(false);
    // Checked before another frame runs: disabling ends the gesture inside the call.
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), "Possible Cancelled Idle");
    rig.Run(30);
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), "Possible Cancelled Idle");
    rig.one->SetEnabled(true);
    // 33 frames have run, to 0.53 s, so this tap is still to come. Finger 1 of the first script is
    // still held, yet the log gains a cycle for the new tap alone.
    Play("0.6 tap 50 50");
    rig.Run(30);
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), "Possible Cancelled Idle Possible Failed Idle");
}

TEST_F(Gestures, AHitTestLimitsWherePressesAreTaken) {
    Play("0 tap 10 10\n0.2 tap 500 500");
    Rig rig;
    rig.tap->SetHitTest([](Vector2 p) { return p.x > 100; });
    std::vector<Vector2> taps;
    rig.tap->Tapped.Add([&] { taps.push_back(rig.tap->ScreenPosition()); });
    rig.Run(30);
    EXPECT_EQ(taps, (std::vector<Vector2>{{500, 500}}));
}

} // namespace

namespace {

TEST(Sources, ASourceTakenAwayCancelsItsFingers) {
    Runtime runtime;
    std::string error;
    auto* script = InputSystem::Get().AddSource(ScriptedInput::Parse("0 down 1 100 100", error));
    Rig rig;
    rig.Run(2);
    EXPECT_EQ(rig.one->State(), GestureState::Possible);
    // Removal shows in the next frame: the pointer is listed once more, marked cancelled, so
    // gestures can let go of it, and is gone the frame after.
    InputSystem::Get().RemoveSource(script);
    rig.Run(1);
    ASSERT_EQ(InputSystem::Get().Pointers().size(), 1u);
    EXPECT_TRUE(InputSystem::Get().Pointers()[0].cancelled);
    // Losing the finger while still Possible reads as Failed, unlike a call to Cancel(), which
    // reports Cancelled. The tap fails too, since a cancelled finger is no lift.
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), "Possible Failed Idle");
    EXPECT_EQ(GestureLog::Join(rig.tapLog.events), "Possible Failed Idle");
    rig.Run(1);
    EXPECT_TRUE(InputSystem::Get().Pointers().empty());
}

} // namespace

namespace {

// Thresholds are in points (1/160 inch): 12 px of finger jitter is a tap on
// a 480 dpi phone, while on an unknown display (a point is a pixel) it
// turns into a drag.
TEST(GestureThresholds, AreInPointsOfTheDisplay) {
    // At 480 dpi a point is 3 px, so 12 px is 4 points and stays under the drag threshold; at dpi
    // 0 the same movement is 12 points and exceeds it. The tap accepts both, so its tolerance is
    // wider than the drag threshold.
    struct { float dpi; const char* one; const char* tap; } cases[] = {
        {0, "Possible Began Changed T Ended C Idle", "Possible Ended Tap Idle"},
        {480, "Possible Failed Idle", "Possible Ended Tap Idle"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        Runtime runtime;
        InputSystem::Get().SetScreenDpi(c.dpi);
        std::string error;
        InputSystem::Get().AddSource(ScriptedInput::Parse("0 drag 100 100 112 100 0.2", error));
        Rig rig;
        rig.Run(30);
        EXPECT_EQ(GestureLog::Join(rig.oneLog.events), c.one);
        EXPECT_EQ(GestureLog::Join(rig.tapLog.events), c.tap);
    }
}

} // namespace
