#pragma once
// InputRecorder: writes what the input sources did as a script that
// ScriptedInput plays back (`voxelwreck --record FILE`, then `--script FILE`).
//
// It listens at the input step (InputSystem::SetRecorder), after every
// source has been polled, so a window's touches and mouse and a script's
// own fingers are recorded alike, each at the frame time they acted:
//   - a finger is `down ID X Y`, one `move ID X Y` per frame it moved and
//     `up ID`; ids are the smallest free from 1;
//   - a press and release on one control (as the control namer tells, and
//     moving no further than the click slop, below the UI's drag threshold)
//     is `click PATH`, timed so that its release falls in the frame the
//     real one did;
//   - the mouse wheel is `wheel X Y STEPS [SIDEWAYS [SHIFT]]` (the wheel's
//     own steps, not the pinch fingers the mouse emulation makes of them);
//   - the Shift+Space finger is `chord X Y SECONDS`;
//   - Finish() ends the script with `quit` at the last frame's time, so
//     that a replay runs exactly as many frames.
// Times are written to the microsecond; on the virtual clock a replay acts
// in the very frames the recorded run did.
#include "engine/input/Pointer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {

class InputRecorder {
public:
    // The script path of the control a press at the screen position would
    // click (a button or toggle), or empty.
    using ControlNamer = std::function<std::string(Vector2 screenPos)>;
    void SetControlNamer(ControlNamer n) { m_namer = std::move(n); }
    // Pixels a press may travel and still count as a click (a press that
    // travels further is written as fingers, which replay it all the same).
    void SetClickSlop(float pixels) { m_slop = pixels; }
    // A comment put at the top of the script (each line gets its '#').
    void SetHeader(std::string text) { m_header = std::move(text); }

    // The events one source delivered at `now` (`source` tells the sources apart).
    void Observe(double now, size_t source, const std::vector<PointerEvent>& events);
    // A wheel turn as a source handed it to its mouse emulation.
    void Wheel(double now, Vector2 cursor, float steps, float sideways, bool shift);
    // The script so far; fingers still down stay down in it. `end`: the
    // time of the last frame (a `quit` line there), or negative for none.
    std::string Script(double end = -1) const;

private:
    struct Entry {
        double time;
        uint64_t order;
        std::string text;
    };
    struct Finger {
        int id = 0;
        double downTime = 0;
        Vector2 downAt{0, 0};
        Vector2 at{0, 0};
        float travel = 0;  // furthest from the press
        std::string control;
        std::vector<Entry> lines;  // down and moves, held until the finger lifts
        double lastMoveTime = -1;
    };
    void Add(std::vector<Entry>& to, double time, std::string text);
    void Lift(Finger& f, double now, Vector2 at);
    int FreeId() const;

    ControlNamer m_namer;
    float m_slop = 10.0f;
    std::string m_header;
    std::map<std::pair<size_t, int64_t>, Finger> m_fingers;
    std::map<std::pair<size_t, int64_t>, std::pair<double, Vector2>> m_chords;
    std::vector<Entry> m_entries;
    uint64_t m_order = 0;
};

} // namespace Engine
