// The soak: N rounds of the attract loop (menu choices, a game, camera
// moves, back to the menu) in one headless process on the virtual clock.
// Reports, at the end of each reported round (on the menu again): resident
// memory, the object pool's idle copies and the scene's live objects; then
// the figures the soak is judged by and every warning or error line.
//
//   build/bench/bench_soak [ROUNDS=200] [--every K] [--save-dir DIR]
//
// Exit code 1 when memory after the last round is more than 5 % above its
// figure after round 20, when the pool or object counts of the rounds after
// round 20 differ, or when an error line was logged.
#include "app/AppOptions.h"
#include "app/Demo.h"
#include "app/Launcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "framework/core/MObjectPool.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int LiveObjects() {
    int n = 0;
    Engine::detail::ForEachLiveObject([&](Engine::GameObject*) { return ++n, true; });
    return n;
}

struct Round {
    int number;
    long rssKiB;
    int pooled, objects;
    double gameSeconds;
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 200, every = 20;
    std::string saveDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--every" && i + 1 < argc) every = std::max(1, std::atoi(argv[++i]));
        else if (a == "--save-dir" && i + 1 < argc) saveDir = argv[++i];
        else if (std::atoi(a.c_str()) > 0) rounds = std::atoi(a.c_str());
        else {
            std::fprintf(stderr, "usage: bench_soak [ROUNDS] [--every K] [--save-dir DIR]\n");
            return 2;
        }
    }
    // A store of its own, so the soak starts from a first launch and leaves
    // the user's alone.
    std::filesystem::path store = saveDir.empty()
                                      ? std::filesystem::temp_directory_path() / ("vw-soak-" + std::to_string(getpid()))
                                      : std::filesystem::path(saveDir);

    std::vector<std::string> problems;
    int errors = 0;
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Warning);
    Engine::Log::SetSink([&](Engine::LogLevel level, const std::string& text) {
        if (level == Engine::LogLevel::Info) return;
        errors += level == Engine::LogLevel::Error;
        if (problems.size() < 50) problems.push_back((level == Engine::LogLevel::Error ? "error: " : "warning: ") + text);
        else if (problems.size() == 50) problems.push_back("... (more lines left out)");
    });

    Engine::RuntimeConfig cfg;
    cfg.headless = true;
    cfg.virtualClock = true;
    Engine::Runtime runtime(cfg);
    Engine::RenderSystem::Get();
    Engine::Application::SetTargetFrameRate(60);
    Engine::Screen::SetHeadlessSize(1280, 720);

    std::vector<Round> done;
    auto* demo = Engine::InputSystem::Get().AddSource<VoxelWreck::DemoInput>();
    demo->onRound = [&](int n) {
        done.push_back({n, ResidentKiB(), MObjectPool::CountAllPooled(), LiveObjects(), Engine::Time::UnscaledTimeAsDouble()});
        const Round& r = done.back();
        if (n == 1 || n % every == 0 || n == rounds)
            std::printf("round %4d  game time %7.1f s  resident %7ld KiB  pooled copies %5d  scene objects %6d\n", n,
                        r.gameSeconds, r.rssKiB, r.pooled, r.objects);
        std::fflush(stdout);
    };
    VoxelWreck::AppOptions o;
    o.headless = true;
    o.saveDir = store.string();
    o.seed = 1;
    VoxelWreck::StartGame(o);

    const auto start = std::chrono::steady_clock::now();
    // A round takes about 20 s of game time; a stuck loop ends long before this.
    const long long frameCap = static_cast<long long>(rounds) * 60 * 120;
    long long frames = 0;
    while (demo->Rounds() < rounds && frames < frameCap && !runtime.quitRequested) {
        runtime.Frame();
        ++frames;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (saveDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(store, ec);
    }

    bool ok = demo->Rounds() >= rounds && errors == 0;
    std::printf("\n%d rounds in %lld frames (%.1f s of game time), %.1f s on the wall clock\n", demo->Rounds(), frames,
                static_cast<double>(frames) / 60.0, wall);
    if (done.size() >= 20) {
        long at20 = done[19].rssKiB, last = done.back().rssKiB;
        double growth = 100.0 * static_cast<double>(last - at20) / static_cast<double>(at20);
        std::printf("resident memory: %ld KiB after round 20, %ld KiB after round %d (%+.2f %%)\n", at20, last,
                    done.back().number, growth);
        ok = ok && growth <= 5.0;
    }
    if (done.size() >= 21) {
        // The first rounds warm the pools: the vehicle, level and fill change
        // every round and come round again after ten, each needing its
        // number of voxel copies. From round 20 on every round should end
        // on the same counts.
        int pMin = done[19].pooled, pMax = pMin, oMin = done[19].objects, oMax = oMin;
        for (size_t i = 19; i < done.size(); ++i) {
            pMin = std::min(pMin, done[i].pooled), pMax = std::max(pMax, done[i].pooled);
            oMin = std::min(oMin, done[i].objects), oMax = std::max(oMax, done[i].objects);
        }
        std::printf("pooled copies at the end of rounds 20..%d: %d..%d; scene objects: %d..%d\n", done.back().number, pMin,
                    pMax, oMin, oMax);
        ok = ok && pMin == pMax && oMin == oMax;
    }
    std::printf("error lines: %d; warning and error lines (first 50):\n", errors);
    for (auto& p : problems) std::printf("  %s\n", p.c_str());
    std::printf("%s\n", ok ? "soak: passed" : "soak: FAILED");
    return ok ? 0 : 1;
}
