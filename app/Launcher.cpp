#include "app/Launcher.h"

#include "app/Demo.h"
#include "app/Desktop.h"
#include "app/Replay.h"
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
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/save/SaveStore.h"
#include "engine/tween/Tweens.h"
#include "game/manager/GameSetup.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <fstream>

namespace VoxelWreck {

void AddSubcommands(CLI::App& cli, AppOptions& options) { AddVoxelizeCommand(cli, options); }

void StartGame(const AppOptions& o) {
    if (!o.saveDir.empty()) Engine::SaveStore::SetFolder(o.saveDir);
    if (o.seed) {
        Engine::Tweens::SetRandomSeed(static_cast<uint32_t>(o.seed));
        Engine::Random::InitState(static_cast<uint32_t>(o.seed));
    }
    Kelvo::Manager::RegisterGame();
    Engine::SceneManager::LoadScene(Kelvo::Manager::kStartScene);
}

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

// The run's input as a script, to replay with the same size and seed. The
// file is opened at the start, so that a path that cannot be written fails
// the run before it is played rather than after.
struct Recording {
    std::unique_ptr<Engine::InputRecorder> recorder;
    std::ofstream file;
};

bool StartRecording(const AppOptions& o, int width, int height, Recording& rec) {
    if (o.record.empty()) return true;
    rec.file.open(o.record, std::ios::binary | std::ios::trunc);
    if (!rec.file) return false;
    auto r = std::make_unique<Engine::InputRecorder>();
    r->SetControlNamer([](Engine::Vector2 p) { return ControlAt(p); });
    std::string replay = "voxelwreck --headless --script FILE --width " + std::to_string(width) + " --height " +
                         std::to_string(height) + (o.seed ? " --seed " + std::to_string(o.seed) : "");
    r->SetHeader("Input recorded by voxelwreck --record (" + std::string(o.headless ? "headless" : "in a window") +
                 ", " + std::to_string(width) + " x " + std::to_string(height) + ").\nReplay: " + replay);
    Engine::InputSystem::Get().SetRecorder(r.get());
    rec.recorder = std::move(r);
    return true;
}

int StopRecording(const AppOptions& o, Recording& rec) {
    if (!rec.recorder) return 0;
    Engine::InputSystem::Get().SetRecorder(nullptr);
    rec.file << rec.recorder->Script(Engine::Time::UnscaledTimeAsDouble());
    rec.file.close();
    rec.recorder.reset();
    if (!rec.file) return Fail("cannot write the recording '" + o.record + "'");
    return 0;
}

// What the run leaves behind after its last frame: the recording, the state
// hash, the UI tree, then the screenshot.
int Finish(const AppOptions& o, int width, int height, Recording& recording) {
    if (int code = StopRecording(o, recording)) return code;
    if (o.stateHash) {
        std::printf("state hash: %s\n", StateHashText().c_str());
        std::fflush(stdout);
    }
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
    if (!o.script.empty() && o.demo) return Fail("--script and --demo cannot play together");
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
        if (o.demo) Engine::InputSystem::Get().AddSource<DemoInput>();
        Recording recording;
        if (!StartRecording(o, o.width, o.height, recording)) return Fail("cannot write the recording '" + o.record + "'");
        StartGame(o);
        for (int i = 0; i < frames && !runtime.quitRequested; ++i) runtime.Frame();
        return Finish(o, o.width, o.height, recording);
    }

    Engine::Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.gles = o.gles;
    std::string error;
    auto window = Engine::Window::Open(wo, error);
    if (!window) return Fail(error);
    SetUpDesktopWindow(*window);
    if (o.demo) Engine::InputSystem::Get().AddSource<DemoInput>();
    Recording recording;
    if (!StartRecording(o, window->Width(), window->Height(), recording))
        return Fail("cannot write the recording '" + o.record + "'");
    StartGame(o);
    int frame = 0;
    while (window->PumpEvents() && !runtime.quitRequested) {
        runtime.Frame();
        TickDesktop();
        window->SwapBuffers();
        window->LimitFrameRate(Engine::Application::TargetFrameRate());
        if (o.frames > 0 && ++frame >= o.frames) break;
    }
    return Finish(o, window->Width(), window->Height(), recording);
}

} // namespace VoxelWreck
