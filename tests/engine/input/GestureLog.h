#pragma once
// Records what gestures do, as short words, for table-driven checks:
// state names as they are entered, "T" for a transform event (runs of them
// collapse into one), "C" for transform completed, "Tap" for a tap. The
// polled log holds the state seen after each frame, changes only: what a
// once-per-frame observer sees.
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/input/TapGesture.h"

#include <string>
#include <vector>

namespace InputTest {

struct GestureLog {
    std::vector<std::string> events;
    std::vector<std::string> polled;
    float scale = 1.0f;  // product of the transform events' scale changes
    void Add(const std::string& w) {
        if (w == "T" && !events.empty() && events.back() == "T") return;
        events.push_back(w);
    }
    void Watch(Engine::Gesture& g);
    void Watch(Engine::ScreenTransformGesture& g);
    void Watch(Engine::TapGesture& g);
    void Poll(const Engine::Gesture& g);
    static std::string Join(const std::vector<std::string>& w);
};

// A one-finger gesture, a two-finger gesture and a tap, on one object, as
// the game scene sets them up.
struct Rig {
    Engine::ScreenTransformGesture* one = nullptr;
    Engine::ScreenTransformGesture* multi = nullptr;
    Engine::TapGesture* tap = nullptr;
    Engine::GameObject* object = nullptr;
    GestureLog oneLog, multiLog, tapLog;
    Rig();
    ~Rig();  // destroys the object: its gestures report to these logs until then
    // Runs frames, polling the three after each.
    void Run(int frames);
};

} // namespace InputTest
