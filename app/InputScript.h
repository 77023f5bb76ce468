#pragma once
// A script of timed input for --script: one action per line, times in
// seconds of game time from the start (the headless clock makes them
// frame-exact). Positions are screen pixels, origin bottom-left.
//
//   # comment
//   0.5  tap   640 360
//   1.0  hold  640 360 1.2              finger down for 1.2 s
//   3.0  drag  400 360 800 360 0.5      one finger from A to B over 0.5 s
//   4.0  pinch 640 360 100 300 0.5      two fingers around a centre, their
//                                       distance going 100 -> 300 px
//   5.0  click Canvas/MainUI/StartButton   a UI click on the object at that path
//   9.0  quit
//
// Lines must be in time order. Parsing fails on the first bad line with a
// message naming its number; nothing of a bad script runs.
#include <optional>
#include <string>
#include <vector>

namespace VoxelWreck {

struct InputAction {
    enum class Kind { Tap, Hold, Drag, Pinch, Click, Quit };
    Kind kind = Kind::Tap;
    double time = 0;
    float x = 0, y = 0;        // tap, hold, drag start, pinch centre
    float x2 = 0, y2 = 0;      // drag end
    float from = 0, to = 0;    // pinch distances
    double duration = 0;       // hold, drag, pinch
    std::string path;          // click
    int line = 0;
};

struct InputScript {
    std::vector<InputAction> actions;
    // The moment the last action has finished.
    double EndTime() const;
};

std::optional<InputScript> ParseInputScript(const std::string& text, std::string& error);
std::optional<InputScript> LoadInputScript(const std::string& file, std::string& error);

} // namespace VoxelWreck
