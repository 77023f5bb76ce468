// Recording: what the sources did comes back as a script that plays the
// very same frames.
#include "engine/core/Time.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/MouseEmulation.h"
#include "engine/input/ScriptedInput.h"
#include "tests/engine/input/GestureLog.h"

#include "tests/engine/input/SampleSession.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Engine;
using InputTest::Rig;

namespace {


// Every frame: each pointer and the gestures' states and centroids; with
// `recording`, the script the recorder made of it.
std::string Trace(const std::string& text, std::string* recording = nullptr) {
    Runtime runtime;
    std::string error;
    auto s = ScriptedInput::Parse(text, error);
    EXPECT_TRUE(s) << error;
    InputRecorder recorder;
    // Attached before the source is added, so the events of the very first frame are recorded as
    // well.
    if (recording) InputSystem::Get().SetRecorder(&recorder);
    InputSystem::Get().AddSource(std::move(s));
    Rig rig;
    std::ostringstream out;
    // 200 frames reach about 3.3 s. Both traces use this same count, otherwise they would differ
    // in length whatever the replay did.
    for (int f = 0; f < 200; ++f) {
        rig.Run(1);
        out << f << ':';
        for (auto& p : InputSystem::Get().Pointers()) out << ' ' << p.id << '@' << p.position.x << ',' << p.position.y;
        // Numbers go through the stream's default six significant digits, so two traces are equal
        // as text when they agree to that precision.
        for (auto* g : {rig.one, rig.multi}) out << " | " << static_cast<int>(g->State()) << ' ' << g->ScreenPosition().x << ',' << g->ScreenPosition().y;
        out << " | " << static_cast<int>(rig.tap->State()) << '\n';
    }
    if (recording) {
        *recording = recorder.Script(Time::UnscaledTimeAsDouble());
        // The recorder is a local that dies before the runtime does, so the input system must drop
        // its pointer first.
        InputSystem::Get().SetRecorder(nullptr);
    }
    return out.str();
}

TEST(Record, ARecordedSessionReplaysFrameForFrame) {
    std::string recording;
    std::string original = Trace(kSession, &recording);
    // The wheel and the chord have to come back as the commands that caused them, not as the
    // virtual fingers they produce. An equal replay alone would not prove that.
    EXPECT_NE(recording.find("2 wheel 320 240 -3\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("2.1 chord 320 240 0.2\n"), std::string::npos) << recording;
    EXPECT_EQ(Trace(recording), original) << recording;
}

// Builds an event with the fields the recorder cases need; the rest keep their defaults. `key` is
// the source's own name for a finger, which the recorder maps to small script ids: key 7 is
// written as finger 1.
PointerEvent Event(PointerEvent::Type type, int64_t key, Vector2 at, PointerKind kind = PointerKind::Touch) {
    PointerEvent e;
    e.type = type;
    e.key = key;
    e.position = at;
    e.kind = kind;
    return e;
}

// The lines the recorder writes for timed events of one source.
TEST(Record, PressesOnAControlAreClicksAndTheRestIsWrittenAsItCame) {
    using T = PointerEvent::Type;
    // The events of one step are handed over together, as one frame's worth, so several moves of a
    // finger in a step collapse into the last.
    struct Step {
        double t;
        std::vector<PointerEvent> events;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* script;
    };
    // Shared by the cases and the recorder: the click row slides 2 px and 1 px and stays a click,
    // while slop + 2 takes the finger from 105 to 117 and breaks it.
    const float slop = 10;
    // Three results are easy to miss. The click released at 1.25 is written at 1.2, and its press
    // time of 1.0 is dropped. An `up` line carries no position, so a release elsewhere first needs
    // a `move` at the same time. A cancelled finger becomes a plain `up`, without a move to the
    // (0, 0) its event holds.
    const Case cases[] = {
        {"a press and release on one control is a click, lifting in the frame the press did",
         {{1.0, {Event(T::Down, 7, {110, 110})}}, {1.2, {Event(T::Move, 7, {112, 111})}}, {1.25, {Event(T::Up, 7, {112, 111})}}},
         "1.2 click Canvas/OK\n3 quit\n"},
        {"a press that slides further than the slop stays fingers",
         {{1.0, {Event(T::Down, 7, {105, 105})}}, {1.1, {Event(T::Move, 7, {105 + slop + 2, 105})}}, {1.2, {Event(T::Up, 7, {117, 105})}}},
         "1 down 1 105 105\n1.1 move 1 117 105\n1.2 up 1\n3 quit\n"},
        {"a release on another control is no click",
         {{1.0, {Event(T::Down, 7, {110, 110})}}, {1.1, {Event(T::Up, 7, {300, 110})}}},
         "1 down 1 110 110\n1.1 move 1 300 110\n1.1 up 1\n3 quit\n"},
        {"moves within a frame are one; a lifted finger's id is the next one's",
         {{0.5, {Event(T::Down, 1, {300, 300}), Event(T::Down, 2, {400, 300})}},
          {0.6, {Event(T::Move, 1, {310, 300}), Event(T::Move, 1, {320.5f, 301.25f})}},
          {0.7, {Event(T::Cancel, 1, {0, 0})}},
          {0.8, {Event(T::Down, 3, {350, 350}), Event(T::Up, 2, {400, 300})}}},
         "0.5 down 1 300 300\n0.5 down 2 400 300\n0.6 move 1 320.5 301.25\n0.7 up 1\n0.8 down 1 350 350\n"
         "0.8 up 2\n3 quit\n"},
        {"the chord finger is a chord; the wheel's pinch fingers and scrolls are the wheel's",
         {{2.0, {Event(T::Down, MouseEmulation::kChordKey, {640, 360}, PointerKind::Virtual),
                 Event(T::Scroll, 0, {5, 5}, PointerKind::Mouse)}},
          {2.1, {[] { auto e = Event(T::Down, MouseEmulation::kPinchKeyA, {560, 360}, PointerKind::Virtual);
                      // This flag marks a finger meant for gestures alone; neither it nor the raw
                      // scroll leaves a line, while the chord's press and release shrink to one
                      // line lasting 0.5 s.
                      e.gesturesOnly = true;
                      return e; }()}},
          {2.5, {Event(T::Up, MouseEmulation::kChordKey, {640, 360}, PointerKind::Virtual)}}},
         "2 chord 640 360 0.5\n3 quit\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputRecorder r;
        r.SetClickSlop(slop);
        // Stands in for the UI with a single control from (100, 100) to (200, 150). An empty name
        // means no control there, which rules out a click.
        r.SetControlNamer([](Vector2 p) {
            return p.x >= 100 && p.x <= 200 && p.y >= 100 && p.y <= 150 ? std::string("Canvas/OK") : std::string();
        });
        for (const Step& s : c.steps) r.Observe(s.t, 0, s.events);
        EXPECT_EQ(r.Script(3.0), c.script);
    }

    // Trailing values at their defaults are left out. When the last one is set, the zero before it
    // must be written to hold its place, as in "-1 0 1".
    InputRecorder r;
    r.Wheel(1.0, {10, 20}, 1.5f, 0, false);
    r.Wheel(1.5, {10, 20}, -1, 0, true);
    r.Wheel(2.0, {10, 20}, 0, 2, false);
    EXPECT_EQ(r.Script(), "1 wheel 10 20 1.5\n1.5 wheel 10 20 -1 0 1\n2 wheel 10 20 0 2\n");
}

// A recorded time is read as written: a line at a frame's time acts in that
// frame, late in a long run too (a float would read it a hair late and act
// a frame later).
TEST(Record, ALineActsInTheFrameItWasRecordedIn) {
    // About one second, 100 seconds and one hour in. Near 3600 s neighbouring floats are about
    // 0.00024 s apart, so a time kept as float could fall after its frame.
    for (int frame : {61, 6001, 216001}) {
        double t = 0;
        // Summed step by step so that t carries the rounding error of an accumulating clock; frame
        // / 60.0 would give a slightly different number.
        for (int f = 0; f < frame; ++f) t += 1.0 / 60.0;
        InputRecorder r;
        r.Observe(t, 0, {Event(PointerEvent::Type::Down, 1, {10, 10})});
        std::string error;
        auto s = ScriptedInput::Parse(r.Script(), error);
        ASSERT_TRUE(s) << error;
        std::vector<PointerEvent> out;
        // One frame early must yield nothing and the exact time must yield the press, so the two
        // polls catch a line acting too soon as well as too late.
        s->Poll(t - 1.0 / 60.0, out);
        EXPECT_TRUE(out.empty()) << "frame " << frame << ": " << r.Script();
        s->Poll(t, out);
        EXPECT_EQ(out.size(), 1u) << "frame " << frame << ": " << r.Script();
    }
}

} // namespace
