/*
 * Plays timed commands as pointer events. Parse checks each script line against a command table
 * and stores it in m_lines, and Push stores the same kind of line from code. Poll walks that list
 * with m_next; Begin then emits an event at once, passes the command to m_mouse, or adds a Motion
 * that Advance samples once per Poll until it ends. Poll stops at the first line that is not yet
 * due, so m_lines must stay in time order: Parse rejects a line that goes back in time, and Push
 * moves it up.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace Engine {

namespace {
struct Syntax {
    int numbers;  // arguments after the command
    bool path;    // one text argument instead
    int optional = 0;  // numbers that may follow
};
// An entry such as wheel {3, false, 2} accepts three to five numbers. The path flag of click makes
// Parse skip the number checks and keep the rest of the line as text.
const std::map<std::string, Syntax>& Commands() {
    static const std::map<std::string, Syntax> c{
        {"down", {3, false}}, {"move", {3, false}},  {"up", {1, false}},    {"tap", {2, false}},
        {"hold", {3, false}}, {"drag", {5, false}},  {"pinch", {5, false}}, {"wheel", {3, false, 2}},
        {"chord", {3, false}}, {"click", {0, true}},  {"quit", {0, false}},
    };
    return c;
}

// strtof stops at the first character it cannot use, so end must reach the terminator: "12px"
// fails. An empty string would pass that test, hence the separate check, and isfinite refuses
// "nan", "inf" and values too large for a float.
bool ParseNumber(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}
bool ParseTime(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}
} // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::Parse(const std::string& text, std::string& error, double startTime) {
    auto s = std::unique_ptr<ScriptedInput>(new ScriptedInput());
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // The cut comes before the split into words, so a '#' ends the line even inside a click
        // path.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        // The nullptr converts to an empty unique_ptr, so one bad line drops the whole script,
        // including the lines already stored.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return nullptr;
        };
        Line l;
        l.number = number;
        // Times stay doubles: a float would move a late line past its frame.
        double t;
        // The sign is checked before startTime is added: with startTime 10, a line at 2.5 acts at
        // 12.5, and none can act before 10.
        if (!ParseTime(w[0], t) || t < 0) return fail("'" + w[0] + "' is not a time in seconds");
        l.time = startTime + t;
        if (w.size() < 2) return fail("a command must follow the time");
        l.command = w[1];
        auto it = Commands().find(l.command);
        if (it == Commands().end()) return fail("unknown command '" + l.command + "'");
        if (it->second.path) {
            // The rest of the line: object names may hold spaces.
            std::string rest = raw.substr(raw.find(w[1]) + w[1].size());
            // If only blanks are left, find_first_not_of returns npos and erase clears the string,
            // which the empty check below then reports.
            rest.erase(0, rest.find_first_not_of(" \t"));
            while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
            if (rest.empty()) return fail("'" + l.command + "' takes one object path");
            l.text = rest;
        } else {
            // The time and the command are not arguments. "2 wheel 100 200 1 0 1" has seven words
            // and so five numbers, the most that wheel takes.
            int given = static_cast<int>(w.size()) - 2;
            const Syntax& syntax = it->second;
            if (given < syntax.numbers || given > syntax.numbers + syntax.optional)
                return fail("'" + l.command + "' takes " + std::to_string(syntax.numbers) +
                            (syntax.optional ? " to " + std::to_string(syntax.numbers + syntax.optional) : "") +
                            " numbers");
            for (size_t i = 2; i < w.size(); ++i) {
                float v;
                if (!ParseNumber(w[i], v)) return fail("'" + w[i] + "' is not a number");
                l.args.push_back(v);
            }
        }
        // Equal times pass, so several commands can act in one frame, in script order.
        if (!s->m_lines.empty() && l.time < s->m_lines.back().time) return fail("actions must be in time order");
        bool hasId = l.command == "down" || l.command == "move" || l.command == "up";
        // Capped well below the keys the script gives its own fingers, and
        // so that the id is exact and converts to an integer.
        if (hasId && (l.args[0] < 1 || l.args[0] > kMaxFingerId || l.args[0] != std::floor(l.args[0])))
            return fail("a finger id is a whole number from 1 to " + std::to_string(kMaxFingerId));
        // These four commands carry their duration as the last argument; EndTime depends on that
        // position too.
        bool hasDuration = l.command == "hold" || l.command == "drag" || l.command == "pinch" || l.command == "chord";
        if (hasDuration && l.args.back() < 0) return fail("a duration cannot be negative");
        if (l.command == "pinch" && (l.args[2] <= 0 || l.args[3] <= 0))
            return fail("pinch distances must be more than zero");
        s->m_lines.push_back(std::move(l));
    }
    return s;
}

// Times count from zero here, as no startTime is passed on. An empty file gives an empty script,
// not an error.
std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::string& file, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = "cannot read the script '" + file + "'";
        return nullptr;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    auto s = Parse(ss.str(), error);
    if (!s) error = file + ": " + error;
    return s;
}

// After a line at 2.0, a push at 1.5 is stored at 2.0; a negative first time becomes 0. Parse's
// range checks do not run here, so callers must pass valid ids and durations.
void ScriptedInput::Push(double t, const char* command, std::vector<float> args, std::string text) {
    Line l;
    l.time = m_lines.empty() ? std::max(t, 0.0) : std::max(t, m_lines.back().time);
    l.command = command;
    l.args = std::move(args);
    l.text = std::move(text);
    m_lines.push_back(std::move(l));
}

// Looks at all lines because the last to start need not be the last to end: a hold of 5 s at 1
// ends at 6, a tap at 2 ends at 2.05. Begin counts durations from the frame that starts the line,
// so the real end can come a little later.
double ScriptedInput::EndTime() const {
    double end = 0;
    for (auto& l : m_lines) {
        double d = 0;
        if (l.command == "tap" || l.command == "click") d = kTapSeconds;
        else if (l.command == "wheel") d = MouseEmulation::kPinchRelease;
        else if (l.command == "hold" || l.command == "drag" || l.command == "pinch" || l.command == "chord") d = l.args.back();
        end = std::max(end, l.time + d);
    }
    return end;
}

// Released chords stay in m_chordUps with their flag cleared, so the flags are tested and not the
// size. A wheel command leaves no Motion behind, which is why m_mouse is asked as well.
bool ScriptedInput::Finished() const {
    bool chords = std::none_of(m_chordUps.begin(), m_chordUps.end(), [](auto& c) { return c.second; });
    return m_next >= m_lines.size() && m_motions.empty() && chords && !m_mouse.Pinching();
}

// The commands down, move, up, wheel, chord and quit act here and return. The others fill in a
// Motion, which is stored at the end and gets its first Advance later in the same Poll.
void ScriptedInput::Begin(const Line& l, double now, std::vector<PointerEvent>& out) {
    const auto& a = l.args;
    auto raw = [&](PointerEvent::Type t, Vector2 p) {
        PointerEvent e;
        e.type = t;
        e.key = static_cast<int64_t>(a[0]);
        // `up` lifts the finger where it is.
        if (t == PointerEvent::Type::Up) {
            // `up` has no coordinates, so the last recorded position is used and then forgotten.
            // An id without a record lifts at (0, 0).
            auto it = m_rawAt.find(e.key);
            p = it != m_rawAt.end() ? it->second : Vector2(0, 0);
            if (it != m_rawAt.end()) m_rawAt.erase(it);
        } else {
            m_rawAt[e.key] = p;
        }
        e.position = p;
        e.kind = PointerKind::Scripted;
        out.push_back(e);
    };
    // For fingers that stay put: the progress u is ignored. The point is captured by value because
    // the Motion outlives this call.
    auto still = [](Vector2 p) { return [p](float) { return std::vector<Vector2>{p}; }; };
    Motion m;
    m.start = now;
    if (l.command == "down") { raw(PointerEvent::Type::Down, {a[1], a[2]}); return; }
    if (l.command == "move") { raw(PointerEvent::Type::Move, {a[1], a[2]}); return; }
    if (l.command == "up") { raw(PointerEvent::Type::Up, {0, 0}); return; }
    if (l.command == "wheel") {
        m_mouse.Wheel({a[0], a[1]}, a[2], now, a.size() > 3 ? a[3] : 0.0f, a.size() > 4 && a[4] != 0);
        return;
    }
    if (l.command == "quit") { Application::Quit(); return; }
    if (l.command == "chord") {
        m_mouse.ChordDown({a[0], a[1]});
        // No Motion tracks a chord; Poll releases it from this list. One that starts at 2.0 for
        // 0.5 s is released at the first Poll that reaches 2.5.
        m_chordUps.emplace_back(now + a[2], true);
        return;
    }
    // The path is resolved when the line acts, not when it is parsed, so the object need only
    // exist by then. On failure no Motion is added and the script goes on.
    if (l.command == "click") {
        std::string why;
        auto pos = InputSystem::Get().ResolvePath(l.text, why);
        if (!pos) {
            Log::Error("script line " + std::to_string(l.number) + ": " + why);
            return;
        }
        m.end = now + kTapSeconds;
        m.keys = {m_nextKey++};
        m.at = still(*pos);
    } else if (l.command == "tap" || l.command == "hold") {
        m.end = now + (l.command == "tap" ? kTapSeconds : a[2]);
        m.keys = {m_nextKey++};
        m.at = still({a[0], a[1]});
    } else if (l.command == "drag") {
        Vector2 from{a[0], a[1]}, to{a[2], a[3]};
        m.end = now + a[4];
        m.keys = {m_nextKey++};
        m.at = [from, to](float u) { return std::vector<Vector2>{from + (to - from) * u}; };
    } else if (l.command == "pinch") {
        Vector2 c{a[0], a[1]};
        // Each finger sits half the distance from the centre. With the centre at x 400, going from
        // 100 to 300 moves the fingers from 350 and 450 to 250 and 550.
        float r1 = a[2] * 0.5f, r2 = a[3] * 0.5f;
        m.end = now + a[4];
        m.keys = {m_nextKey++, m_nextKey++};
        // The function must return one point per entry in m.keys, in the same order, because
        // Advance pairs them by index.
        m.at = [c, r1, r2](float u) {
            float r = r1 + (r2 - r1) * u;
            return std::vector<Vector2>{c - Vector2(r, 0), c + Vector2(r, 0)};
        };
    }
    m_motions.push_back(std::move(m));
}

// The first call sends only Down; later calls send Move, and the one that reaches the end adds Up.
// Even a motion of zero seconds therefore takes two polls.
void ScriptedInput::Advance(Motion& m, double now, std::vector<PointerEvent>& out) {
    auto emit = [&](PointerEvent::Type t, const std::vector<Vector2>& ps) {
        for (size_t i = 0; i < m.keys.size(); ++i) {
            // Only moves are dropped when nothing changed, so a tap produces just its Down and Up.
            if (t == PointerEvent::Type::Move && !m.last.empty() && m.last[i] == ps[i]) continue;
            PointerEvent e;
            e.type = t;
            e.key = m.keys[i];
            e.position = ps[i];
            e.kind = PointerKind::Scripted;
            out.push_back(e);
        }
        m.last = ps;
    };
    if (!m.down) {
        emit(PointerEvent::Type::Down, m.at(0));
        m.down = true;
        return;  // movement starts with the next frame
    }
    double span = m.end - m.start;
    // A drag from 2.0 to 3.0 polled at 2.25 gives u = 0.25. A zero span goes straight to 1 and
    // avoids the division.
    float u = span > 0 ? static_cast<float>(std::clamp((now - m.start) / span, 0.0, 1.0)) : 1.0f;
    emit(PointerEvent::Type::Move, m.at(u));
    if (now + 1e-9 >= m.end) {
        emit(PointerEvent::Type::Up, m.at(1));
        m.done = true;
    }
}

void ScriptedInput::Poll(double now, std::vector<PointerEvent>& out) {
    constexpr double eps = 1e-6;  // frame times are sums of 1/60
    // Taken before Begin adds motions, so the second loop advances just the new ones and no motion
    // advances twice in a frame. Motions already running go first, so their lifts precede the
    // presses of lines that start now.
    size_t firstNew = m_motions.size();
    for (size_t i = 0; i < firstNew; ++i) Advance(m_motions[i], now, out);
    while (m_next < m_lines.size() && m_lines[m_next].time <= now + eps) Begin(m_lines[m_next++], now, out);
    for (size_t i = firstNew; i < m_motions.size(); ++i) Advance(m_motions[i], now, out);
    // Removal waits until both loops are over, since they address motions by index.
    std::erase_if(m_motions, [](const Motion& m) { return m.done; });
    for (auto& [t, pending] : m_chordUps)
        if (pending && now + eps >= t) { m_mouse.ChordUp(); pending = false; }
    // Runs last, after the wheel steps and chord changes of this frame have been passed to
    // m_mouse.
    m_mouse.Poll(now, out);
}

} // namespace Engine
