// The save store: one durable save (as every option change and unlock makes),
// and one typed read, on a store file in the folder given by VW_BENCH_DIR
// (default: the system's temporary folder).
#include "engine/save/SaveValue.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

std::string BenchFile() {
    const char* dir = std::getenv("VW_BENCH_DIR");
    std::filesystem::path folder = dir && *dir ? dir : std::filesystem::temp_directory_path().string();
    std::filesystem::path file = folder / "vw-bench-save.db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    return file.string();
}

void SaveFloat(benchmark::State& state) {
    Engine::SaveStore store(BenchFile());
    float v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Engine::SaveValue(store, "option_bulletSpeed", v += 1.0f));
}
BENCHMARK(SaveFloat)->Unit(benchmark::kMicrosecond);

void SaveMissileColours(benchmark::State& state) {
    Engine::SaveStore store(BenchFile());
    std::map<int32_t, int32_t> colours;
    for (int32_t m = 0; m < 22; ++m) colours[m] = m % 6;
    for (auto _ : state) {
        colours[3] = (colours[3] + 1) % 6;
        benchmark::DoNotOptimize(Engine::SaveValue(store, "missileColor", colours));
    }
}
BENCHMARK(SaveMissileColours)->Unit(benchmark::kMicrosecond);

// An unlock: the stored map read, merged and written in one transaction.
void UpdateMissileColours(benchmark::State& state) {
    Engine::SaveStore store(BenchFile());
    std::map<int32_t, int32_t> colours;
    for (int32_t m = 0; m < 22; ++m) colours[m] = m % 6;
    Engine::SaveValue(store, "missileColor", colours);
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::UpdateValue<std::map<int32_t, int32_t>>(
            store, "missileColor", {}, [](std::map<int32_t, int32_t>& m) { m[3] = (m[3] + 1) % 6; }));
}
BENCHMARK(UpdateMissileColours)->Unit(benchmark::kMicrosecond);

// Opening the store file (lock, check, stamp, writability probe).
void OpenStore(benchmark::State& state) {
    std::string file = BenchFile();
    { Engine::SaveStore store(file); Engine::SaveValue(store, "k", 1); }
    for (auto _ : state) {
        Engine::SaveStore store(file);
        benchmark::DoNotOptimize(store.Persistent());
    }
}
BENCHMARK(OpenStore)->Unit(benchmark::kMicrosecond);

void LoadMissileColours(benchmark::State& state) {
    Engine::SaveStore store(BenchFile());
    std::map<int32_t, int32_t> colours;
    for (int32_t m = 0; m < 22; ++m) colours[m] = m % 6;
    Engine::SaveValue(store, "missileColor", colours);
    for (auto _ : state) benchmark::DoNotOptimize(Engine::LoadValue<std::map<int32_t, int32_t>>(store, "missileColor"));
}
BENCHMARK(LoadMissileColours)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
