#pragma once
// ScriptedInput: timed pointer input read from a script, for tests and
// `voxelwreck --headless --script FILE`. Deterministic on the virtual clock:
// each line acts at the first frame whose unscaled time has reached its
// time, and movements are sampled once per frame.
//
// One command per line, in time order; `#` starts a comment; times are
// seconds since start, positions pixels with the origin at the bottom-left:
//   T down ID X Y            finger ID (a whole number from 1 to kMaxFingerId) goes down
//   T move ID X Y
//   T up ID                  lifts it where it is
//   T tap X Y                down, up 0.05 s later
//   T hold X Y SECONDS       down, up after SECONDS
//   T drag X1 Y1 X2 Y2 SECONDS   down at 1, moves evenly to 2, up there
//   T pinch X Y FROM TO SECONDS  two fingers either side of (X, Y) on a
//                            horizontal line, their distance going FROM to TO
//   T wheel X Y STEPS [SIDEWAYS [SHIFT]]  mouse-wheel steps at the cursor (negative:
//                            towards the user), optionally sideways steps (right) and
//                            Shift held (1)
//   T chord X Y SECONDS      the Shift+Space second finger at the cursor for SECONDS
//   T click OBJECT/PATH      a tap on the visible part of the UI object at the
//                            path (InputSystem::SetPathResolver; the UI installs it);
//                            logged and left out when nothing of it can be hit
//   T quit                   asks the application to quit
// Movements start on the frame after the fingers land.
#include "engine/input/InputSource.h"
#include "engine/input/MouseEmulation.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class ScriptedInput : public InputSource {
public:
    static constexpr double kTapSeconds = 0.05;
    static constexpr int kMaxFingerId = 1'000'000;

    ScriptedInput() = default;  // empty; fill it with the calls below

    // Null with "line N: reason" in error when the script is not valid.
    // Its times count from `startTime` (a script played from the middle of
    // a run counts from the moment it starts).
    static std::unique_ptr<ScriptedInput> Parse(const std::string& text, std::string& error, double startTime = 0);
    static std::unique_ptr<ScriptedInput> Load(const std::string& file, std::string& error);

    // The same actions from code (times must not go backwards either; an
    // action earlier than the last one is moved up to its time).
    void Down(double t, int id, Vector2 p) { Push(t, "down", {float(id), p.x, p.y}); }
    void Move(double t, int id, Vector2 p) { Push(t, "move", {float(id), p.x, p.y}); }
    void Up(double t, int id) { Push(t, "up", {float(id)}); }
    void Tap(double t, Vector2 p) { Push(t, "tap", {p.x, p.y}); }
    void Hold(double t, Vector2 p, float seconds) { Push(t, "hold", {p.x, p.y, seconds}); }
    void Drag(double t, Vector2 a, Vector2 b, float seconds) { Push(t, "drag", {a.x, a.y, b.x, b.y, seconds}); }
    void Pinch(double t, Vector2 c, float from, float to, float seconds) { Push(t, "pinch", {c.x, c.y, from, to, seconds}); }
    void Wheel(double t, Vector2 p, float steps) { Push(t, "wheel", {p.x, p.y, steps}); }
    void Chord(double t, Vector2 p, float seconds) { Push(t, "chord", {p.x, p.y, seconds}); }
    void Click(double t, std::string path) { Push(t, "click", {}, std::move(path)); }
    void Quit(double t) { Push(t, "quit", {}); }

    // Every line has acted and every movement has ended.
    bool Finished() const;
    // When the last action will have finished (seconds).
    double EndTime() const;
    void Poll(double now, std::vector<PointerEvent>& out) override;

    struct Line {
        int number = 0;
        double time = 0;
        std::string command;
        std::vector<float> args;
        std::string text;  // the path of `click`
    };

private:
    void Push(double t, const char* command, std::vector<float> args, std::string text = {});
    struct Motion {
        double start = 0, end = 0;
        std::vector<int64_t> keys;
        std::function<std::vector<Vector2>(float u)> at;
        std::vector<Vector2> last;
        bool down = false;
        bool done = false;
    };
    void Begin(const Line& l, double now, std::vector<PointerEvent>& out);
    void Advance(Motion& m, double now, std::vector<PointerEvent>& out);

    std::vector<Line> m_lines;
    size_t m_next = 0;
    std::vector<Motion> m_motions;
    MouseEmulation m_mouse;
    std::vector<std::pair<double, bool>> m_chordUps;  // time, pending
    std::map<int64_t, Vector2> m_rawAt;              // where the `down` fingers are
    int64_t m_nextKey = 1'000'000'000;
};

} // namespace Engine
