#include "app/Launcher.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace VoxelWreck {

void AddSubcommands(CLI::App& cli, AppOptions& options) { (void)cli; (void)options; }

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "voxelwreck: %s\n", message.c_str());
    return 1;
}
} // namespace

int Launch(const AppOptions& o) {
    if (o.subcommand) return o.subcommand();
    if (!o.script.empty()) return Fail("--script is not available in this build yet");
    if (!o.screenshot.empty()) return Fail("--screenshot is not available in this build yet");

    Engine::RuntimeConfig cfg;
    cfg.headless = o.headless;
    cfg.virtualClock = o.headless;
    Engine::Runtime runtime(cfg);
    Engine::Application::SetTargetFrameRate(60);

    if (o.headless) {
        int frames = o.frames > 0 ? o.frames : 600;
        runtime.RunFrames(frames);
        return 0;
    }

    Engine::Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    std::string error;
    auto window = Engine::Window::Open(wo, error);
    if (!window) return Fail(error);
    int frame = 0;
    while (window->PumpEvents() && !runtime.quitRequested) {
        runtime.Frame();
        window->Clear(0.55f, 0.75f, 0.95f);
        window->SwapBuffers();
        window->LimitFrameRate(Engine::Application::TargetFrameRate());
        if (o.frames > 0 && ++frame >= o.frames) break;
    }
    return 0;
}

} // namespace VoxelWreck
