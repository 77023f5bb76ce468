#include "app/Demo.h"

#include "app/Replay.h"

#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "game/viewmodel/GameViewModel.h"

#include <algorithm>
#include <sstream>

namespace VoxelWreck {

using Kind = DemoStep::Kind;

namespace {
constexpr double kPatience = 60;  // seconds a step waits for its screen before it gives up
DemoStep Click(const char* path) { return {Kind::Click, path, "", kPatience, ""}; }
DemoStep ClickIfShown(const char* path, const char* until) { return {Kind::ClickIfShown, path, "", kPatience, until}; }
DemoStep Play(const char* script) { return {Kind::Play, "", script, 0, ""}; }
DemoStep Wait(double seconds) { return {Kind::Wait, "", "", seconds, ""}; }
DemoStep Until(const char* condition) { return {Kind::Until, "", "", kPatience, condition}; }
DemoStep Leave(const char* unlessClicked) { return {Kind::Leave, unlessClicked, "", 0, ""}; }
} // namespace

const std::vector<DemoStep>& DemoSteps() {
    // Menu: another vehicle, paint and voxel level each round, the fill
    // switched, the first map (always unlocked), then play.
    static const std::vector<DemoStep> steps{
        Until("menu"),
        Wait(0.8),
        Click("CarRightButton"),
        Wait(0.6),
        Click("LevelRightButton"),
        Wait(0.4),
        Click("FillToggle"),
        Wait(0.4),
        Click("MapItem_Defalut"),
        Wait(0.6),
        Click("PlayButton"),
        ClickIfShown("AdsOverlay/InterstitialAd/CloseButton", "game"),  // the interstitial, when one shows
        Until("game"),
        Wait(1.5),
        // The camera: orbits (quick drags: a finger held longer fires), a
        // pinch out and in, the wheel.
        Play("0 drag 450 400 850 430 0.4\n0.8 drag 850 300 500 280 0.4\n1.6 drag 500 360 800 360 0.4"),
        Play("0 pinch 640 360 120 420 0.8\n1.2 pinch 640 360 420 160 0.8"),
        Play("0 wheel 900 500 3\n0.5 wheel 900 500 -3"),
        Wait(0.5),
        // The barrage: taps, a hold (repeated fire) and two fingers, the HUD's
        // arrow stepping to the next missile kind in between. Where the game
        // has no HUD (or no firing) these are taps that do nothing and
        // clicks that are left out.
        Play("0 tap 640 330\n0.3 tap 560 360\n0.6 tap 720 340"),
        ClickIfShown("MissileRightButton", "now"),
        Wait(0.3),
        Play("0 hold 640 340 1.2"),
        ClickIfShown("MissileRightButton", "now"),
        Wait(0.3),
        Play("0 down 1 560 340\n0.1 down 2 720 340\n1.2 up 2\n1.3 up 1"),
        ClickIfShown("MissileRightButton", "now"),
        Wait(0.3),
        Play("0 tap 600 300\n0.4 tap 680 380"),
        Wait(0.5),
        ClickIfShown("DetonateButton", "now"),  // the mines laid, if any
        Wait(2.5),
        // A reset: the painted voxels, then the loose ones.
        ClickIfShown("UnpaintButton", "now"),
        Wait(0.5),
        ClickIfShown("ClearLooseButton", "now"),
        Wait(1.0),
        // Back to the menu by the HUD's back button; without a HUD, as it would.
        ClickIfShown("BackButton", "now"),
        Wait(0.2),
        Leave("BackButton"),
        ClickIfShown("AdsOverlay/InterstitialAd/CloseButton", "menu"),
        Until("menu"),
    };
    return steps;
}

namespace {
// Script lines written for 1280 x 720, for the screen there is.
std::string Scaled(const std::string& script, double t0) {
    float sx = static_cast<float>(Engine::Screen::Width()) / 1280.0f;
    float sy = static_cast<float>(Engine::Screen::Height()) / 720.0f;
    std::istringstream in(script);
    std::ostringstream out;
    out.precision(9);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double t;
        std::string command;
        if (!(words >> t >> command)) continue;
        std::vector<float> a;
        for (float v; words >> v;) a.push_back(v);
        // Which numbers are x, y or lengths, per command.
        std::string kinds = command == "tap"     ? "xy"
                            : command == "hold"  ? "xy"
                            : command == "drag"  ? "xyxy"
                            : command == "pinch" ? "xyll"
                            : command == "wheel" ? "xy"
                            : command == "chord" ? "xy"
                                                 : "";
        out << (t0 + t) << ' ' << command;
        for (size_t i = 0; i < a.size(); ++i) {
            char k = i < kinds.size() ? kinds[i] : ' ';
            float v = k == 'x' ? a[i] * sx : k == 'y' ? a[i] * sy : k == 'l' ? a[i] * sy : a[i];
            out << ' ' << v;
        }
        out << '\n';
    }
    return out.str();
}
} // namespace

DemoInput::DemoInput(std::vector<DemoStep> steps) : m_steps(std::move(steps)) {}
DemoInput::~DemoInput() = default;

bool DemoInput::Holds(const std::string& condition) const {
    if (condition == "now") return true;
    if (condition == "menu") return Clickable("PlayButton");
    if (condition == "game") {
        auto* game = Kelvo::ViewModel::GameViewModel::Instance();
        return game && game->IsRunning();
    }
    return false;
}

void DemoInput::Next(double now) {
    m_play.reset();
    m_stepStart = now;
    if (++m_at < m_steps.size()) return;
    m_at = 0;
    m_clicked.clear();
    ++m_rounds;
    Engine::Log::Info("demo: round " + std::to_string(m_rounds) + " done");
    if (onRound) onRound(m_rounds);
}

void DemoInput::Poll(double now, std::vector<Engine::PointerEvent>& out) {
    if (m_steps.empty()) return;
    if (m_stepStart < 0) m_stepStart = now;
    if (m_play) {
        m_play->Poll(now, out);
        if (m_play->Finished()) Next(now);
        return;
    }
    const DemoStep& s = m_steps[m_at];
    const double waited = now - m_stepStart;
    auto giveUp = [&](const std::string& what) {
        Engine::Log::Error("demo: " + what + " within " + std::to_string(static_cast<int>(s.seconds)) + " s");
        Next(now);
    };
    switch (s.kind) {
    case Kind::Click:
    case Kind::ClickIfShown:
        if (Clickable(s.path)) {
            Engine::Log::Info("demo: click " + s.path);
            m_clicked.push_back(s.path);
            m_play = std::make_unique<Engine::ScriptedInput>();
            m_play->Click(now, s.path);
            m_play->Poll(now, out);
        } else if (s.kind == Kind::ClickIfShown && Holds(s.until)) {
            Next(now);
        } else if (waited > s.seconds) {
            giveUp("'" + s.path + "' took no clicks");
        }
        return;
    case Kind::Play: {
        std::string error;
        m_play = Engine::ScriptedInput::Parse(Scaled(s.script, now), error);
        if (!m_play) {
            Engine::Log::Error("demo: " + error);
            Next(now);
            return;
        }
        m_play->Poll(now, out);
        return;
    }
    case Kind::Wait:
        if (waited + 1e-6 >= s.seconds) Next(now);
        return;
    case Kind::Until:
        if (Holds(s.until)) Next(now);
        else if (waited > s.seconds) giveUp("the " + s.until + " did not come up");
        return;
    case Kind::Leave:
        // What the HUD's back button does, unless the round pressed it (its
        // interstitial then comes first, and the leaving after it).
        if (std::find(m_clicked.begin(), m_clicked.end(), s.path) == m_clicked.end())
            if (auto* game = Kelvo::ViewModel::GameViewModel::Instance()) game->Dispose();
        Next(now);
        return;
    }
}

} // namespace VoxelWreck
