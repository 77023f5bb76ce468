/*
 * Turns the text of an input script into a list of timed actions, or into an error message that
 * names the offending line. LoadInputScript reads a file whole and hands the text to
 * ParseInputScript, which checks each line against the kShapes table and appends one InputAction
 * for it. The script is returned only after the last line has passed, so a caller never gets part
 * of one. EndTime then works on the finished list.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace VoxelWreck {

namespace {

// One row per action word. The parser takes the argument count and the usage text for its messages
// from here, but which number goes into which field is decided in its switch, so a new action may
// need both.
struct Shape {
    const char* word;
    InputAction::Kind kind;
    int numbers;  // after the word
    const char* usage;
};

constexpr Shape kShapes[] = {
    {"tap", InputAction::Kind::Tap, 2, "TIME tap X Y"},
    {"hold", InputAction::Kind::Hold, 3, "TIME hold X Y SECONDS"},
    {"drag", InputAction::Kind::Drag, 5, "TIME drag X1 Y1 X2 Y2 SECONDS"},
    {"pinch", InputAction::Kind::Pinch, 5, "TIME pinch X Y FROM TO SECONDS"},
    {"click", InputAction::Kind::Click, 0, "TIME click OBJECT/PATH"},
    {"quit", InputAction::Kind::Quit, 0, "TIME quit"},
};

bool Finite(double v) { return std::isfinite(v); }

} // namespace

double InputScript::EndTime() const {
    double end = 0;
    // The last action to start need not be the last to finish: a hold at 1 for 5 s ends at 6,
    // after a tap at 2. An empty script ends at 0.
    for (const InputAction& a : actions) end = std::max(end, a.time + a.duration);
    return end;
}

std::optional<InputScript> ParseInputScript(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastTime = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A comment may follow an action on its line. The cut comes before anything is parsed, so
        // a click path cannot contain '#'.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::string timeWord;
        if (!(words >> timeWord)) continue;
        InputAction a;
        a.line = lineNo;
        try {
            size_t used = 0;
            a.time = std::stod(timeWord, &used);
            // stod stops at the first character it cannot use: for "1.5x" it returns 1.5 with used
            // at 3 of 4, which is refused here. The throw joins stod's own failures in the catch
            // below.
            if (used != timeWord.size()) throw std::invalid_argument("");
        } catch (...) {
            return fail("'" + timeWord + "' is not a time in seconds");
        }
        // stod accepts "inf" and "nan", and a NaN would pass both the sign and the order test,
        // since its comparisons are false. Equal times are allowed.
        if (!Finite(a.time) || a.time < 0) return fail("the time must be zero or more");
        if (a.time < lastTime) return fail("actions must be in time order");
        lastTime = a.time;

        std::string word;
        if (!(words >> word)) return fail("an action is missing after the time");
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (word == s.word) shape = &s;
        if (!shape) return fail("unknown action '" + word + "' (tap, hold, drag, pinch, click, quit)");
        a.kind = shape->kind;

        if (a.kind == InputAction::Kind::Click) {
            // The path is the rest of the line, so object names may contain spaces. Trailing white
            // space is trimmed, which also takes off the carriage return of a file with Windows
            // line ends.
            std::getline(words >> std::ws, a.path);
            while (!a.path.empty() && std::isspace(static_cast<unsigned char>(a.path.back()))) a.path.pop_back();
            if (a.path.empty()) return fail(std::string("expected ") + shape->usage);
        } else {
            // Five is the largest count in kShapes; a longer action needs a larger array. Unread
            // entries stay zero, so a quit gets position 0, 0.
            double v[5] = {};
            for (int i = 0; i < shape->numbers; ++i) {
                std::string w;
                if (!(words >> w)) return fail(std::string("expected ") + shape->usage);
                try {
                    size_t used = 0;
                    v[i] = std::stod(w, &used);
                    if (used != w.size() || !Finite(v[i])) throw std::invalid_argument("");
                } catch (...) {
                    return fail("'" + w + "' is not a number (" + shape->usage + ")");
                }
            }
            std::string extra;
            if (words >> extra) return fail("unexpected '" + extra + "' (" + shape->usage + ")");
            a.x = float(v[0]);
            a.y = float(v[1]);
            switch (a.kind) {
            case InputAction::Kind::Hold: a.duration = v[2]; break;
            case InputAction::Kind::Drag: a.x2 = float(v[2]); a.y2 = float(v[3]); a.duration = v[4]; break;
            case InputAction::Kind::Pinch: a.from = float(v[2]); a.to = float(v[3]); a.duration = v[4]; break;
            default: break;
            }
            if (a.duration < 0) return fail("a duration must be zero or more");
            // Zero is refused as well as negative distances, while a duration of zero is accepted.
            if (a.kind == InputAction::Kind::Pinch && (a.from <= 0 || a.to <= 0))
                return fail("pinch distances must be more than zero");
        }
        script.actions.push_back(std::move(a));
    }
    return script;
}

std::optional<InputScript> LoadInputScript(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read script '" + file + "'";
        return std::nullopt;
    }
    std::ostringstream all;
    all << in.rdbuf();
    auto s = ParseInputScript(all.str(), error);
    if (!s) error = file + ": " + error;
    return s;
}

} // namespace VoxelWreck
