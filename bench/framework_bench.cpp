// Framework core: the routine scheduler's per-frame pass and the object
// pool's spawn / recycle cycle, at 10,000 of each.
#include "engine/core/Runtime.h"
#include "framework/core/MCacheObject.h"
#include "framework/core/MCoroutineManager.h"
#include "framework/core/MCoroutineTime.h"
#include "framework/core/MCoroutiner.h"
#include "framework/core/MObjectPool.h"
#include "framework/core/Registration.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

constexpr int kCount = 10000;

struct World {
    Runtime runtime;
    World() {
        RegisterFrameworkCoreComponents();
        SceneManager::RegisterScene("Bench", [](Scene&) {});
        SceneManager::LoadScene("Bench");
    }
};

Routine Forever(int64_t* steps) {
    for (;;) {
        ++*steps;
        co_yield nullptr;
    }
}

// Waits on a child delay that never ends: the parent steps its child each pass.
Routine WaitLong() { co_yield std::make_shared<M::MCoroutineTime>(1.0e6f); }

// One whole frame with 10,000 registered routines that yield every pass.
void BM_SchedulerFrame(benchmark::State& state) {
    World w;
    int64_t steps = 0;
    std::vector<std::shared_ptr<M::MCoroutiner>> keep;
    for (int i = 0; i < kCount; ++i) keep.push_back(M::MCoroutiner::StartCoroutine(Forever(&steps)));
    w.runtime.Frame();
    for (auto _ : state) w.runtime.Frame();
    state.counters["routines"] = M::MCoroutineManager::TotalCount();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SchedulerFrame)->Unit(benchmark::kMicrosecond);

// The scheduler's pass alone, for routines resuming their enumerator and for
// routines waiting on an unregistered child.
void BM_SchedulerPass(benchmark::State& state) {
    World w;
    int64_t steps = 0;
    for (int i = 0; i < kCount; ++i)
        M::MCoroutiner::StartCoroutine(state.range(0) == 0 ? Forever(&steps) : WaitLong());
    M::MCoroutineManager::UpdateCoroutinesOnce();
    for (auto _ : state) M::MCoroutineManager::UpdateCoroutinesOnce();
    state.SetLabel(state.range(0) == 0 ? "enumerators" : "waiting on a child delay");
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SchedulerPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Spawns 10,000 copies of a template from a warm pool, then recycles them.
void BM_PoolSpawnRecycle(benchmark::State& state) {
    World w;
    GameObject* prefab = GameObject::Create("Pooled");
    prefab->AddComponent<MCacheObject>();
    MObjectPool::CreatePool(prefab, kCount);
    std::vector<GameObject*> out(kCount);
    const bool all = state.range(0) != 0;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) out[static_cast<size_t>(i)] = MObjectPool::Spawn(prefab);
        if (all) {
            MObjectPool::RecycleAll(prefab);
        } else {
            for (GameObject* go : out) MObjectPool::Recycle(go);
        }
    }
    state.SetLabel(all ? "RecycleAll" : "Recycle each");
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PoolSpawnRecycle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
