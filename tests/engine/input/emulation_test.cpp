// The desktop stands in for a touchscreen: the wheel pinches, Shift+Space
// adds a second finger, and the window's SDL events map to pixels with the
// origin at the bottom-left.
#include "engine/input/ScriptedInput.h"
#include "engine/input/SdlInputSource.h"
#include "tests/engine/input/GestureLog.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Engine;
using InputTest::GestureLog;
using InputTest::Rig;

namespace {

struct Outcome {
    std::string multi, multiPolled;
    int scaleSign;
};

// Plays one script against a runtime of its own, so runs can be compared without sharing state.
// The rig is declared after the runtime and therefore destroyed first.
Outcome RunScript(const char* text) {
    Runtime runtime;
    std::string error;
    auto s = ScriptedInput::Parse(text, error);
    EXPECT_TRUE(s) << error;
    InputSystem::Get().AddSource(std::move(s));
    Rig rig;
    // 90 frames are 1.5 s at 60 fps, past the last script line used here, at 1.2 s, with time for
    // the gestures to settle.
    rig.Run(90);
    float k = rig.multiLog.scale;
    return {GestureLog::Join(rig.multiLog.events), GestureLog::Join(rig.multiLog.polled),
            k > 1.001f ? 1 : k < 0.999f ? -1 : 0};
}

TEST(Emulation, WheelStepsPinchLikeTwoFingers) {
    Outcome fingers = RunScript("0 pinch 300 200 80 128 0.1");
    // The second step comes 0.05 s after the first and must join the same pinch: one Began and one
    // Ended are expected, not two.
    Outcome wheelOut = RunScript("0 wheel 300 200 1\n0.05 wheel 300 200 2");
    Outcome wheelIn = RunScript("0 wheel 300 200 -2");
    EXPECT_EQ(fingers.multi, "Possible Began Changed T Ended C Idle");
    EXPECT_EQ(wheelOut.multi, fingers.multi);
    EXPECT_EQ(wheelOut.multiPolled, fingers.multiPolled);
    EXPECT_EQ(wheelIn.multi, fingers.multi);
    EXPECT_EQ(wheelOut.scaleSign, 1);
    EXPECT_EQ(wheelIn.scaleSign, -1);
}

TEST(Emulation, TheKeyChordAddsASecondFingerLikeATouch) {
    Outcome fingers = RunScript("0 down 1 300 200\n0.7 down 2 300 200\n1.0 up 2\n1.2 up 1");
    // The chord starts at 0.7 s and lasts 0.3 s, so it ends at 1.0 s, just when the touch script
    // lifts finger 2.
    Outcome chord = RunScript("0 down 1 300 200\n0.7 chord 300 200 0.3\n1.2 up 1");
    // The two fingers never move, so the gesture fails and does not begin.
    EXPECT_EQ(fingers.multi, "Possible Failed Idle");
    EXPECT_EQ(chord.multi, fingers.multi);
    EXPECT_EQ(chord.multiPolled, fingers.multiPolled);
}

SDL_Event Button(Uint32 type, int x, int y) {
    // Zeroed first, so that fields not set below have a known value.
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // A real mouse; SDL marks mouse events made up from touches with SDL_TOUCH_MOUSEID here.
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(Emulation, SdlMouseWheelAndChordDriveTheGestures) {
    Runtime runtime;
    // The height is needed to turn window rows, counted from the top, into pixels counted from the
    // bottom: 480 - 50 = 430.
    auto* sdl = InputSystem::Get().AddSource<SdlInputSource>(640, 480);
    Rig rig;
    std::vector<Vector2> tapAt;
    rig.tap->Tapped.Add([&] { tapAt.push_back(rig.tap->ScreenPosition()); });

    // A click at window (100, 50) is a tap at pixel (100, 430).
    SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, 100, 50), up = Button(SDL_MOUSEBUTTONUP, 100, 50);
    sdl->Handle(&down);
    rig.Run(2);
    sdl->Handle(&up);
    rig.Run(2);
    EXPECT_EQ(tapAt, (std::vector<Vector2>{{100, 430}}));

    // A left-button drag is a one-finger drag.
    SDL_Event press = Button(SDL_MOUSEBUTTONDOWN, 100, 50), release = Button(SDL_MOUSEBUTTONUP, 160, 10);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 160;
    motion.motion.y = 10;
    sdl->Handle(&press);
    // A frame between press and motion lets the gesture see the start position before the move.
    rig.Run(1);
    sdl->Handle(&motion);
    rig.Run(1);
    EXPECT_EQ(rig.one->State(), GestureState::Changed);
    // The window move from (100, 50) to (160, 10) goes from pixel (100, 430) to (160, 470), so
    // upward motion gives a positive y: +60, +40.
    EXPECT_EQ(rig.one->DeltaPosition(), Vector2(60, 40));
    sdl->Handle(&release);
    rig.Run(1);
    // The first three words come from the click above, which this gesture saw as well; the drag
    // starts at the second Possible.
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), "Possible Failed Idle Possible Began Changed T Ended C Idle");

    // Touch events that SDL makes up from the mouse are not a second finger.
    SDL_Event fake{};
    fake.type = SDL_FINGERDOWN;
    fake.tfinger.touchId = SDL_MOUSE_TOUCHID;
    sdl->Handle(&fake);
    rig.Run(1);
    EXPECT_TRUE(InputSystem::Get().Pointers().empty());

    // Wheel: a pinch around the cursor that ends a short while after the last step.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.mouseX = 320;
    wheel.wheel.mouseY = 240;
    sdl->Handle(&wheel);
    rig.Run(1);
    // The first step only puts the two fingers down. It takes the second step to move them and
    // change the scale.
    EXPECT_EQ(rig.multi->State(), GestureState::Possible);
    // In a window 480 high, row 240 maps to pixel 240, so the flip does not show here.
    EXPECT_EQ(rig.multi->ScreenPosition(), Vector2(320, 240));
    sdl->Handle(&wheel);
    rig.Run(1);
    EXPECT_EQ(rig.multi->State(), GestureState::Changed);
    EXPECT_GT(rig.multi->DeltaScale(), 1.0f);
    // 30 frames are half a second without a wheel step, enough for the pinch to end and its
    // pointers to go.
    rig.Run(30);
    EXPECT_EQ(rig.multi->State(), GestureState::Idle);
    EXPECT_TRUE(InputSystem::Get().Pointers().empty());

    // Held left button plus Shift+Space: two fingers.
    press = Button(SDL_MOUSEBUTTONDOWN, 200, 200);
    // The button is pressed before the key, so the held mouse pointer is first in the list and the
    // added finger second.
    sdl->Handle(&press);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    key.key.keysym.mod = KMOD_LSHIFT;
    sdl->Handle(&key);
    rig.Run(1);
    EXPECT_EQ(rig.multi->NumPointers(), 2);
    EXPECT_EQ(rig.multi->State(), GestureState::Possible);
    key.type = SDL_KEYUP;
    sdl->Handle(&key);
    rig.Run(1);
    // One finger is left, below the gesture's minimum of two, so it falls back to Idle while the
    // button is still held.
    EXPECT_EQ(rig.multi->State(), GestureState::Idle);
    ASSERT_EQ(InputSystem::Get().Pointers().size(), 2u);
    // A released pointer stays in the list for the frame that reports it, hence two entries with
    // only the second marked.
    EXPECT_TRUE(InputSystem::Get().Pointers()[1].releasedThisFrame);
    EXPECT_FALSE(InputSystem::Get().Pointers()[0].releasedThisFrame);
}

TEST(Emulation, SdlTouchFingersArePointersOfTheirOwn) {
    Runtime runtime;
    auto* sdl = InputSystem::Get().AddSource<SdlInputSource>(800, 600);
    Rig rig;
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // Any id other than SDL_MOUSE_TOUCHID will do; events with that one are ignored.
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        sdl->Handle(&e);
    };
    finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f);
    rig.Run(1);
    ASSERT_EQ(rig.multi->NumPointers(), 2);
    // SDL gives touch positions as fractions of the window: 0.25 * 800 = 200 and (1 - 0.5) * 600 =
    // 300.
    EXPECT_EQ(rig.multi->ActivePointers()[0].position, Vector2(200, 300));
    finger(SDL_FINGERMOTION, 9, 0.75f, 0.25f);
    rig.Run(1);
    // A smaller y is higher up in the window: (1 - 0.25) * 600 = 450, and x stays at 0.75 * 800 =
    // 600.
    EXPECT_EQ(rig.multi->ActivePointers()[1].position, Vector2(600, 450));
    finger(SDL_FINGERUP, 3, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 9, 0.75f, 0.25f);
    rig.Run(1);
    EXPECT_EQ(GestureLog::Join(rig.multiLog.events), "Possible Began Changed T Ended C Idle");

    // A finger that lands again without its up event having come ends the old press.
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    rig.Run(1);
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    rig.Run(1);
    const auto& ps = InputSystem::Get().Pointers();
    ASSERT_EQ(ps.size(), 2u);
    // Both entries are finger 5. The old press ends as cancelled, so that it is not taken for a
    // normal lift, and the new one starts in the same frame.
    EXPECT_TRUE(ps[0].releasedThisFrame && ps[0].cancelled);
    EXPECT_TRUE(ps[1].pressedThisFrame);
    finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    // One frame reports the release and the next drops the pointer from the list.
    rig.Run(2);
    EXPECT_TRUE(InputSystem::Get().Pointers().empty());
}

} // namespace
