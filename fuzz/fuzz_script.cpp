// The `--script` parser (engine/input/ScriptedInput) on arbitrary text, and
// for a script it takes, the pointer events it plays over a run of frames
// and at its end.
#include "FuzzKit.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"

#include <cmath>
#include <vector>

namespace {
Engine::Runtime* g_runtime = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    g_runtime = new Engine::Runtime(Engine::RuntimeConfig{});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = Engine::ScriptedInput::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    std::vector<Engine::PointerEvent> events;
    // Ten seconds of frames, then the moments just after the last action ends.
    for (int frame = 0; frame <= 600; ++frame) {
        script->Poll(frame / 60.0, events);
        events.clear();
    }
    const double end = script->EndTime();
    if (std::isfinite(end))
        for (double t : {end, end + 1.0}) {
            script->Poll(t, events);
            events.clear();
        }
    return 0;
}
