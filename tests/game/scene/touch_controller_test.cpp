// The touch state machine driven by scripted fingers on the virtual clock:
// each case is a finger script and the touch states it gives, with when
// repeated fire begins.
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/input/ScriptedInput.h"
#include "game/control/TouchController.h"
#include "game/manager/GameSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace Engine;
using Kelvo::Control::TouchController;
using TouchState = TouchController::TouchState;

namespace {

class Host : public Behaviour {
    VW_COMPONENT(Host)
};

struct TouchRig {
    Runtime runtime;
    TouchController* touch = nullptr;
    std::vector<std::pair<TouchState, double>> seen;  // every change, with its time
    double t0 = 0;

    TouchRig() {
        Kelvo::Manager::RegisterGame();
        GameObject* root = GameObject::Create("TouchController");
        touch = root->AddComponent<TouchController>();
        auto gesture = [root](const char* name, int minimum, int maximum) {
            GameObject* g = GameObject::Create(name);
            g->GetTransform()->SetParent(root->GetTransform());
            auto* s = g->AddComponent<ScreenTransformGesture>();
            s->m_minPointers = minimum;
            s->m_maxPointers = maximum;
            s->m_screenTransformThreshold = 32.0f;
            return s;
        };
        touch->m_screenGestureOne = gesture("OneFinger", 1, 1);
        touch->m_screenGestureMulti = gesture("Fingers", 2, 10);
        runtime.Frame();
        root->AddComponent<Host>()->StartCoroutine(touch->IInit());
        touch->TouchStateRP().Subscribe([this](const TouchState& s) { seen.emplace_back(s, Time::UnscaledTimeAsDouble() - t0); });
        seen.clear();
        runtime.RunFrames(2);
    }
    // Plays the script (times from now) and runs until `seconds` have passed.
    void Play(const std::string& script, double seconds) {
        t0 = Time::UnscaledTimeAsDouble();
        std::string error;
        auto input = ScriptedInput::Parse(script, error, t0);
        ASSERT_TRUE(input) << error;
        InputSystem::Get().AddSource(std::move(input));
        while (Time::UnscaledTimeAsDouble() - t0 < seconds) runtime.Frame();
    }
    std::string Names() const {
        std::string out;
        for (auto& [s, t] : seen) out += (out.empty() ? "" : " ") + EnumName(s);
        return out;
    }
    double TimeOf(TouchState s) const {
        for (auto& [v, t] : seen)
            if (v == s) return t;
        return -1;
    }
};

struct Case {
    const char* name;
    const char* script;
    const char* states;
    double loopFireFrom, loopFireTo;  // when LoopFire may begin (negative: never)
};

const Case kCases[] = {
    {"a tap fires once", "0 tap 600 300", "Fire None", -1, -1},
    {"a finger held still fires repeatedly from about 0.6 s", "0 hold 600 300 1.2", "LoopFire None", 0.55, 0.7},
    {"a drag within 0.5 s orbits and fires nothing", "0 down 1 600 300\n0.15 move 1 700 320\n0.3 move 1 800 340\n0.4 up 1",
     "CameraMove None", -1, -1},
    {"a drag after repeated fire began keeps firing under the finger",
     "0 down 1 600 300\n0.8 move 1 700 300\n1.0 move 1 800 300\n1.2 up 1", "LoopFire None", 0.55, 0.7},
    {"a second finger zooms and the first finger's timer never fires",
     "0 down 1 600 300\n0.1 down 2 700 300\n0.9 up 2\n1.0 up 1", "CameraZoom None", -1, -1},
    {"a second finger during repeated fire fires from every finger",
     "0 down 1 600 300\n0.8 down 2 700 300\n1.0 up 2\n1.1 up 1", "LoopFire LoopMultiFire None", 0.55, 0.7},
    // Only the current touch's timer counts: the hold after a quick tap
    // starts its own 0.6 s.
    {"a hold right after a tap", "0 tap 600 300\n0.1 hold 600 300 1.2", "Fire None LoopFire None", 0.68, 0.8},
    // Lifted after the hold time has run out but before the timer expires:
    // no single shot, and repeated fire lasts until the next touch ends.
    {"a lift between 0.5 s and 0.6 s", "0 down 1 600 300\n0.56 up 1\n1.5 tap 600 300", "LoopFire None", 0.55, 0.7},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TouchTransitions : public ::testing::TestWithParam<Case> {};

TEST_P(TouchTransitions, GiveTheirTouchStates) {
    const Case& c = GetParam();
    TouchRig rig;
    rig.Play(c.script, 2.2);
    EXPECT_EQ(rig.Names(), c.states);
    const double loop = rig.TimeOf(TouchState::LoopFire);
    if (c.loopFireFrom < 0) {
        EXPECT_LT(loop, 0) << "no repeated fire";
    } else {
        EXPECT_GE(loop, c.loopFireFrom);
        EXPECT_LE(loop, c.loopFireTo);
    }
    // A single shot lasts until the next frame's look at the state.
    for (size_t i = 0; i + 1 < rig.seen.size(); ++i)
        if (rig.seen[i].first == TouchState::Fire) {
            EXPECT_LE(rig.seen[i + 1].second - rig.seen[i].second, 2.5 / 60.0);
        }
}

INSTANTIATE_TEST_SUITE_P(Scripted, TouchTransitions, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The hold timer counts in single precision: after five steps of 0.1 from
// 0.5 a tiny positive rest is left, so the hold time is still above zero at
// the fifth check and repeated fire needs a sixth.
TEST(TouchTimer, LeavesASinglePrecisionRestAfterFiveSteps) {
    TouchRig rig;
    std::vector<float> values;
    float last = 1;
    rig.t0 = Time::UnscaledTimeAsDouble();
    std::string error;
    auto input = ScriptedInput::Parse(std::to_string(rig.t0) + " hold 600 300 1", error);
    ASSERT_TRUE(input) << error;
    InputSystem::Get().AddSource(std::move(input));
    for (int f = 0; f < 60; ++f) {
        rig.runtime.Frame();
        if (rig.touch->TouchDeltaTime() != last) values.push_back(last = rig.touch->TouchDeltaTime());
    }
    ASSERT_GE(values.size(), 6u);
    EXPECT_NEAR(values[0], 0.4f, 1e-6f);
    EXPECT_GT(values[4], 0.0f);
    EXPECT_LT(values[4], 1e-6f);
    EXPECT_LT(values[5], 0.0f);
}

// Closing ends the polls: fingers after IDispose change nothing.
TEST(TouchClosing, StopsFollowingTheGestures) {
    TouchRig rig;
    rig.touch->GetGameObject()->GetComponent<Host>()->StartCoroutine(rig.touch->IDispose());
    rig.runtime.RunFrames(2);
    rig.Play("0 tap 600 300\n0.3 hold 600 300 1", 1.6);
    EXPECT_EQ(rig.Names(), "");
}

} // namespace
