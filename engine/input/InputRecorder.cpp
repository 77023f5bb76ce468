/*
 * Turns observed pointer and wheel input into a script of timed text lines. Observe keeps one
 * Finger per source and key and collects its lines there, because only at the lift does Lift know
 * whether the press becomes a single click line or its down, move and up lines. Finished lines go
 * to m_entries, with a running order number that settles ties. Script sorts everything by time and
 * then order, since a line may be entered long after the time it carries.
 */
#include "engine/input/InputRecorder.h"

#include "engine/input/MouseEmulation.h"
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace Engine {

namespace {
// Short and exact enough: the virtual clock's frame times (sums of 1/60)
// read back within the player's tolerance of a microsecond.
std::string Num(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Zeros are trimmed only after a decimal point, so "1.500000" becomes "1.5" while "10" keeps
    // its zero.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}
std::string Time(double t) { return Num(t, 6); }
// The shortest decimals that read back as the very same float.
std::string Px(float v) {
    for (int decimals = 0; decimals < 9; ++decimals) {
        std::string s = Num(v, decimals);
        if (std::strtof(s.c_str(), nullptr) == v) return s;
    }
    // Reached by very small values, for instance; nine significant digits are enough to bring back
    // any finite float.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
std::string At(Vector2 p) { return Px(p.x) + " " + Px(p.y); }
} // namespace

void InputRecorder::Add(std::vector<Entry>& to, double time, std::string text) {
    to.push_back({time, m_order++, std::move(text)});
}

// The lowest number from 1 that no held finger uses: with 1 and 3 down the next is 2. Numbers are
// used again after a lift.
int InputRecorder::FreeId() const {
    std::set<int> used;
    for (auto& [key, f] : m_fingers) used.insert(f.id);
    int id = 1;
    while (used.count(id)) ++id;
    return id;
}

void InputRecorder::Observe(double now, size_t source, const std::vector<PointerEvent>& events) {
    using T = PointerEvent::Type;
    for (const PointerEvent& e : events) {
        // The wheel is recorded as the wheel (see Wheel): its pinch fingers
        // and its scrolls follow from it when the script plays.
        if (e.type == T::Scroll || e.gesturesOnly) continue;
        auto key = std::make_pair(source, e.key);
        if (e.kind == PointerKind::Virtual && e.key == MouseEmulation::kChordKey) {
            if (e.type == T::Down) m_chords[key] = {now, e.position};
            else if (e.type == T::Up || e.type == T::Cancel) {
                auto it = m_chords.find(key);
                if (it == m_chords.end()) continue;
                // Entered at the release, when the length is known, but dated at the press: down
                // at 1 s and up at 1.25 s gives a chord at 1 s lasting 0.25 s.
                Add(m_entries, it->second.first,
                    "chord " + At(it->second.second) + " " + Time(now - it->second.first));
                m_chords.erase(it);
            }
            continue;
        }
        auto it = m_fingers.find(key);
        switch (e.type) {
        case T::Down:
            if (it == m_fingers.end()) {
                Finger f;
                f.id = FreeId();
                f.downTime = now;
                f.downAt = f.at = e.position;
                if (m_namer) f.control = m_namer(e.position);
                Add(f.lines, now, "down " + std::to_string(f.id) + " " + At(e.position));
                m_fingers.emplace(key, std::move(f));
                continue;
            }
            [[fallthrough]];  // a repeated press is a move
        case T::Move: {
            if (it == m_fingers.end() || it->second.at == e.position) continue;
            Finger& f = it->second;
            f.at = e.position;
            // Measured from the press and kept at its largest, so a finger that wanders beyond
            // m_slop and returns does not count as a click.
            f.travel = std::max(f.travel, glm::length(e.position - f.downAt));
            std::string line = "move " + std::to_string(f.id) + " " + At(e.position);
            // One position a frame is all a frame sees.
            if (f.lastMoveTime == now && !f.lines.empty()) f.lines.back().text = line;
            else Add(f.lines, now, line);
            f.lastMoveTime = now;
            continue;
        }
        case T::Up:
        case T::Cancel:
            if (it == m_fingers.end()) continue;
            Lift(it->second, now, e.type == T::Up ? e.position : it->second.at);
            m_fingers.erase(it);
            continue;
        case T::Scroll:
            continue;
        }
    }
}

void InputRecorder::Lift(Finger& f, double now, Vector2 at) {
    f.travel = std::max(f.travel, glm::length(at - f.downAt));
    if (!f.control.empty() && f.travel <= m_slop && m_namer && m_namer(at) == f.control) {
        // A click is a tap at the control's centre: started so that it lifts
        // in this frame, as the press did.
        double start = std::max(f.downTime, now - ScriptedInput::kTapSeconds);
        // Takes the press's order number, so it sorts where the down line would have among entries
        // of the same time.
        m_entries.push_back({start, f.lines.front().order, "click " + f.control});
        return;
    }
    // The up line has no position, so a last change of place needs its own move first.
    if (at != f.at) Add(f.lines, now, "move " + std::to_string(f.id) + " " + At(at));
    Add(f.lines, now, "up " + std::to_string(f.id));
    m_entries.insert(m_entries.end(), f.lines.begin(), f.lines.end());
}

void InputRecorder::Wheel(double now, Vector2 cursor, float steps, float sideways, bool shift) {
    std::string line = "wheel " + At(cursor) + " " + Px(steps);
    // The shift flag comes after the sideways value, so shift forces that value out even when it
    // is 0.
    if (sideways != 0 || shift) line += " " + Px(sideways);
    if (shift) line += " 1";
    Add(m_entries, now, line);
}

std::string InputRecorder::Script(double end) const {
    std::vector<Entry> all = m_entries;
    // Fingers still down add their lines so far, without an up.
    for (auto& [key, f] : m_fingers) all.insert(all.end(), f.lines.begin(), f.lines.end());
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    std::string out;
    if (!m_header.empty()) {
        size_t from = 0;
        while (from <= m_header.size()) {
            size_t nl = m_header.find('\n', from);
            if (nl == std::string::npos) nl = m_header.size();
            out += "# " + m_header.substr(from, nl - from) + "\n";
            from = nl + 1;
        }
    }
    for (const Entry& e : all) out += Time(e.time) + " " + e.text + "\n";
    if (end >= 0) out += Time(end) + " quit\n";
    return out;
}

} // namespace Engine
