#include "app/Launcher.h"

#include "app/UITree.h"
#include "app/VoxelizeCommand.h"

#include "engine/ads/AdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/save/SaveStore.h"
#include "engine/tween/Tweens.h"
#include "game/manager/GameSetup.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>

namespace VoxelWreck {

void AddSubcommands(CLI::App& cli, AppOptions& options) { AddVoxelizeCommand(cli, options); }

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "voxelwreck: %s\n", message.c_str());
    return 1;
}

// The last frame as a PNG: a render into an offscreen image of the window's
// (or, headless, the requested) size.
int WriteScreenshot(const std::string& file, int width, int height) {
    std::string error;
    if (!Engine::RenderSystem::Get().SaveScreenshot(file, width, height, error))
        return Fail("cannot write the screenshot: " + error);
    return 0;
}

// Everything the game needs in the runtime, then the start scene.
void StartGame(const AppOptions& o) {
    if (!o.saveDir.empty()) Engine::SaveStore::SetFolder(o.saveDir);
    if (o.seed) {
        Engine::Tweens::SetRandomSeed(static_cast<uint32_t>(o.seed));
        Engine::Random::InitState(static_cast<uint32_t>(o.seed));
    }
    Kelvo::Manager::RegisterGame();
    Engine::SceneManager::LoadScene(Kelvo::Manager::kStartScene);
}

// What the run leaves behind after its last frame: the UI tree, then the screenshot.
int Finish(const AppOptions& o, int width, int height) {
    if (!o.uiTree.empty()) {
        std::string error;
        if (!WriteUITree(o.uiTree, error)) return Fail("cannot write the UI tree: " + error);
    }
    if (!o.screenshot.empty()) return WriteScreenshot(o.screenshot, width, height);
    return 0;
}

bool IsPngName(const std::string& file) {
    if (file.size() < 5) return false;
    std::string ext = file.substr(file.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}
} // namespace

int Launch(const AppOptions& o) {
    if (o.subcommand) return o.subcommand();
    if (!o.script.empty() && !o.headless) return Fail("--script plays only with --headless");
    std::unique_ptr<Engine::ScriptedInput> script;
    if (!o.script.empty()) {
        std::string error;
        script = Engine::ScriptedInput::Load(o.script, error);
        if (!script) return Fail(error);
    }
    if (!o.screenshot.empty() && !IsPngName(o.screenshot))
        return Fail("--screenshot needs a file name ending in .png: " + o.screenshot);

    // The console carries problems; what the game does step by step only when asked.
    Engine::Log::SetMinimumLevel(o.verbose ? Engine::LogLevel::Info : Engine::LogLevel::Warning);
    Engine::RuntimeConfig cfg;
    cfg.headless = o.headless;
    cfg.virtualClock = o.headless;
    Engine::Runtime runtime(cfg);
    Engine::RenderSystem::Get();  // draws every frame, or clears when no camera draws
    Engine::Application::SetTargetFrameRate(60);
    if (!o.ads.empty()) Engine::Ads::AdNetwork::SetFillOverride(Engine::Ads::ParseFillMode(o.ads));

    if (o.headless) {
        // Headless frames draw nothing; a screenshot needs a GL context all
        // the same, on SDL's offscreen driver (no display, no Xvfb).
        std::unique_ptr<Engine::Window> offscreen;
        Engine::Screen::SetHeadlessSize(o.width, o.height);
        if (!o.screenshot.empty()) {
            Engine::Window::Options wo;
            wo.width = o.width;
            wo.height = o.height;
            wo.offscreen = true;
            wo.gles = o.gles;
            std::string error;
            offscreen = Engine::Window::Open(wo, error);
            if (!offscreen) return Fail("cannot take a screenshot without a GL context: " + error);
        }
        // A script plays out to its end (or its quit) unless --frames says
        // how long to run.
        int frames = o.frames > 0 ? o.frames : 600;
        if (script) {
            if (o.frames <= 0) frames = static_cast<int>(script->EndTime() * 60.0) + 2;
            Engine::InputSystem::Get().AddSource(std::move(script));
        }
        StartGame(o);
        for (int i = 0; i < frames && !runtime.quitRequested; ++i) runtime.Frame();
        return Finish(o, o.width, o.height);
    }

    Engine::Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.gles = o.gles;
    std::string error;
    auto window = Engine::Window::Open(wo, error);
    if (!window) return Fail(error);
    StartGame(o);
    int frame = 0;
    while (window->PumpEvents() && !runtime.quitRequested) {
        runtime.Frame();
        window->SwapBuffers();
        window->LimitFrameRate(Engine::Application::TargetFrameRate());
        if (o.frames > 0 && ++frame >= o.frames) break;
    }
    return Finish(o, window->Width(), window->Height());
}

} // namespace VoxelWreck
