// The headless game on the virtual clock with the null render backend:
// main-thread milliseconds per frame, split into physics, framework code
// (routines, reactive streams, tweens, late updates), the rest of the game
// (input, updates, end of frame) and the render front end.
//
//   enter   from the play press (the additive game load) to the first frame
//           of play, for each vehicle at level 5, hollow and filled: the work
//           of all frames together and the slowest single frame
//   idle    play with the model at rest (level 5 filled, the bus): median
//           and 99th percentile per frame, and each part's median
//
// bench_game [enter|idle] (both by default) [--frames N] (idle frames, 600)
//            [--car N] (the idle vehicle by CarType number, 7 = the bus)
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialize.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/save/SaveStore.h"
#include "game/common/IViewModel.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/control/SceneControl.h"
#include "game/manager/GameSetup.h"
#include "game/model/BlockController.h"
#include "game/view/LoadingUI.h"
#include "game/viewmodel/GameViewModel.h"
#include "voxels/VoxelGroup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace Engine;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Time marks inside the frame. The probe behaviour is made last, so its
// Update closes the update pass and its LateUpdate the late pass; its
// FixedUpdate opens each fixed step, and the probe subsystem (made after
// physics) closes it.
struct Marks {
    Clock::time_point fixedStart, updateEnd, lateEnd;
    double physics = 0;
};
Marks g_marks;

class Probe : public Behaviour {
    VW_COMPONENT(Probe)
protected:
    void FixedUpdate() override { g_marks.fixedStart = Clock::now(); }
    void Update() override { g_marks.updateEnd = Clock::now(); }
    void LateUpdate() override { g_marks.lateEnd = Clock::now(); }
};

struct StepEnd : Subsystem {
    void FixedStep(float) override { g_marks.physics += Ms(g_marks.fixedStart, Clock::now()); }
};

class MenuStandIn : public Behaviour, public Kelvo::Common::IViewModel {
    VW_COMPONENT(MenuStandIn)
public:
    Routine IInit() override { co_return; }
};

struct FrameTimes {
    double total = 0, physics = 0, framework = 0, game = 0, render = 0;
};

struct Game {
    std::filesystem::path saves;
    Runtime runtime;
    Probe* probe = nullptr;

    Game() {
        saves = std::filesystem::temp_directory_path() / ("vw-bench-game-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(saves);
        Kelvo::Manager::RegisterGame();
        ComponentRegistry::Register<Probe>();
        ComponentRegistry::Register<MenuStandIn>();
        SaveStore::SetFolder(saves.string());
        bool done = false;
        auto load = [](bool& flag) -> Routine {
            co_yield Kelvo::Control::DataControl::ILoadData();
            flag = true;
        };
        GameObject* host = GameObject::Create("host");
        DontDestroyOnLoad(host);
        probe = host->AddComponent<Probe>();
        probe->StartCoroutine(load(done));
        while (!done) runtime.Frame();
        // The main menu's view-model is another module's; the flow needs one.
        GameObject* menu = GameObject::Create("MainViewModel", runtime.TemplateScene());
        menu->AddComponent<MenuStandIn>();
        Kelvo::Control::SceneControl::m_mainViewModel = Ref<GameObject>(menu);
        SceneManager::LoadScene("MainScene");
        runtime.Frame();
    }
    ~Game() {
        Kelvo::Control::SceneControl::m_mainViewModel = nullptr;
        Kelvo::Control::SceneControl::m_gameViewModel = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }
    FrameTimes Frame() {
        runtime.System<StepEnd>();
        g_marks.physics = 0;
        const auto a = Clock::now();
        g_marks.updateEnd = g_marks.lateEnd = a;
        runtime.Frame();
        const auto b = Clock::now();
        RenderSystem::Get().RenderFrame();
        const auto c = Clock::now();
        FrameTimes t;
        t.total = Ms(a, c);
        t.render = Ms(b, c);
        t.physics = g_marks.physics;
        t.framework = std::max(0.0, Ms(g_marks.updateEnd, g_marks.lateEnd));
        t.game = std::max(0.0, Ms(a, b) - t.physics - t.framework);
        return t;
    }
    static void Select(int car, bool fill) {
        auto& m = Kelvo::Control::DataStorageControl::MainRP().MutableValue();
        m.CarType = static_cast<Kelvo::Define::CarType>(car);
        m.CurrentCarIndex = car;
        m.ColorType = Kelvo::Define::ColorType::Red;
        m.VoxelLevel = 5;
        m.VoxelFill = fill;
        m.MapType = Kelvo::Define::MapType::Defalut;
    }
    // The play press to the first frame of play; the frames in between.
    std::vector<FrameTimes> Enter() {
        using Kelvo::Control::SceneControl;
        std::vector<FrameTimes> frames;
        const auto a = Clock::now();
        SceneControl::LoadingUI = Ref<Kelvo::View::LoadingUI>(Kelvo::View::LoadingUI::Instantiate());
        SceneControl::LoadAddtiveScene(Kelvo::Control::SceneType::GameScene);
        const double pressMs = Ms(a, Clock::now());
        for (int f = 0; f < 3000; ++f) {
            frames.push_back(Frame());
            if (f == 0) frames[0].total += pressMs, frames[0].game += pressMs;
            auto* vm = Kelvo::ViewModel::GameViewModel::Instance();
            if (vm && vm->IsRunning() && vm->GetGameObject()->ActiveInHierarchy()) break;
        }
        return frames;
    }
    void Leave() {
        Kelvo::ViewModel::GameViewModel::Instance()->Dispose();
        for (int f = 0; f < 240; ++f) Frame();
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::min<double>(v.size() - 1, std::ceil(p * v.size()) - 1));
    return v[i];
}

const char* kCars[] = {"Car1", "Car2", "Car3", "Car4", "Car5", "Car6", "Policecar", "Bus", "Truck1", "Truck2"};

void Enter() {
    std::printf("enter (level 5): play press to the first frame of play, main-thread ms\n");
    std::printf("%-10s %-7s %7s %7s %6s %9s %9s %9s %9s %7s\n", "vehicle", "fill", "voxels", "frames", "total",
                "slowest", "physics", "framewk", "game", "render");
    Game g;
    for (int car = 0; car < 10; ++car)
        for (bool fill : {false, true}) {
            Game::Select(car, fill);
            auto frames = g.Enter();
            FrameTimes sum;
            double slowest = 0;
            for (auto& f : frames) {
                sum.total += f.total, sum.physics += f.physics, sum.framework += f.framework, sum.game += f.game,
                    sum.render += f.render;
                slowest = std::max(slowest, f.total);
            }
            auto* group = Kelvo::ViewModel::GameViewModel::Instance()->BlockCntr()->Group();
            size_t voxels = group ? group->voxels.size() : 0;
            if (group && group->centerVoxels) voxels += group->centerVoxels->size();
            std::printf("%-10s %-7s %7zu %7zu %6.1f %9.1f %9.1f %9.1f %9.1f %7.1f\n", kCars[car],
                        fill ? "filled" : "hollow", voxels, frames.size(), sum.total, slowest, sum.physics,
                        sum.framework, sum.game, sum.render);
            std::fflush(stdout);
            g.Leave();
        }
}

void Idle(int n, int car) {
    Game g;
    Game::Select(car, true);
    g.Enter();
    for (int f = 0; f < 180; ++f) g.Frame();  // the loading screen goes, the model rests
    std::vector<double> total, physics, framework, game, render;
    for (int f = 0; f < n; ++f) {
        FrameTimes t = g.Frame();
        total.push_back(t.total), physics.push_back(t.physics), framework.push_back(t.framework),
            game.push_back(t.game), render.push_back(t.render);
    }
    auto* group = Kelvo::ViewModel::GameViewModel::Instance()->BlockCntr()->Group();
    size_t voxels = group->voxels.size() + (group->centerVoxels ? group->centerVoxels->size() : 0);
    const RenderStats& s = RenderSystem::Get().LastStats();
    std::printf("idle (%s, level 5 filled, %zu voxels, %d frames; drawn %d, hidden %d, draw calls %d)\n", kCars[car], voxels, n,
                s.instances, s.enclosedSkipped, s.drawCalls);
    std::printf("  frame   median %.3f ms  p99 %.3f ms\n", Percentile(total, 0.5), Percentile(total, 0.99));
    std::printf("  physics median %.3f  framework %.3f  game %.3f  render front end %.3f (p99 %.3f)\n",
                Percentile(physics, 0.5), Percentile(framework, 0.5), Percentile(game, 0.5), Percentile(render, 0.5),
                Percentile(render, 0.99));
}

} // namespace

int main(int argc, char** argv) {
    bool enter = true, idle = true;
    int frames = 600, car = 7;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "enter")) idle = false;
        else if (!std::strcmp(argv[i], "idle")) enter = false;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--car") && i + 1 < argc) car = std::clamp(std::atoi(argv[++i]), 0, 9);
        else {
            std::fprintf(stderr, "usage: bench_game [enter|idle] [--frames N] [--car N]\n");
            return 2;
        }
    }
    if (enter) Enter();
    if (idle) Idle(frames, car);
    return 0;
}
