/*
 * Answers clock, frame-rate and quit queries from the current Runtime. Values are looked up again
 * on every call, so they follow whichever Runtime is current; only the time scale, target frame
 * rate and quit flag can be changed from here. AssetRoot also works with no Runtime, and
 * SystemLanguage reads just the environment.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Engine {
namespace {
Runtime::TimeState& T() { return Runtime::Current().time; }
}

// Inside the fixed step this is the fixed delta, so the same movement code advances by the right
// amount in either kind of step.
float Time::DeltaTime() { return T().inFixedStep ? Runtime::Current().Config().fixedDelta : T().delta; }
float Time::UnscaledDeltaTime() { return T().unscaledDelta; }
float Time::FixedDeltaTime() { return Runtime::Current().Config().fixedDelta; }
float Time::GetTime() { return static_cast<float>(T().time); }
double Time::GetTimeAsDouble() { return T().time; }
bool Time::TimeReached(double target) { return T().time + 1e-7 >= target; }
float Time::UnscaledTime() { return static_cast<float>(T().unscaledTime); }
double Time::UnscaledTimeAsDouble() { return T().unscaledTime; }
float Time::RealtimeSinceStartup() { return static_cast<float>(T().realtime); }
float Time::TimeScale() { return T().timeScale; }
void Time::SetTimeScale(float s) { T().timeScale = s < 0 ? 0 : s; }
int Time::FrameCount() { return T().frameCount; }
bool Time::InFixedStep() { return T().inFixedStep; }

int Application::TargetFrameRate() { return T().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
void Application::Quit() { Runtime::Current().quitRequested = true; }
bool Application::QuitRequested() { return Runtime::Current().quitRequested; }

const std::string& Application::AssetRoot() {
    // Static because the function returns a reference, which must outlive the call.
    static std::string fallback = VW_ASSET_DIR;
    Runtime* rt = Runtime::CurrentOrNull();
    if (rt && !rt->Config().assetRoot.empty()) return rt->Config().assetRoot;
    return fallback;
}

const char* Application::SystemLanguage() {
    // The first of LC_ALL, LC_MESSAGES, LANG that is set, e.g. "de_DE.UTF-8".
    const char* v = nullptr;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* e = std::getenv(name);
        if (e && *e) { v = e; break; }
    }
    if (!v) return "English";
    // Keeps the part before the first separator: "de_DE.UTF-8" gives "de", and a LANGUAGE list
    // such as "fr:en" gives "fr".
    std::string code(v, std::strcspn(v, "_.:@"));
    static const struct { const char* code; const char* name; } table[] = {
        {"en", "English"}, {"de", "German"}, {"fr", "French"}, {"es", "Spanish"}, {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"zh", "Chinese"},
        {"nl", "Dutch"}, {"pl", "Polish"}, {"tr", "Turkish"}, {"sv", "Swedish"}, {"ar", "Arabic"},
    };
    for (auto& e : table)
        if (code == e.code) return e.name;
    // "C.UTF-8" was cut to "C" above, so it lands here too.
    if (code == "C" || code == "POSIX") return "English";
    return "Unknown";
}

} // namespace Engine
