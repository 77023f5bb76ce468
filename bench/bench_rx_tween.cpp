// Cost of one frame with many playing tweens and many every-frame
// observers, on the headless virtual clock.
//
//   bench_rx_tween --benchmark_filter=Frame
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/rx/Rx.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Engine;

namespace {

// Endless yoyo moves of `n` objects' local positions.
void AddTweens(int n) {
    for (int i = 0; i < n; ++i) {
        Transform* t = GameObject::Create("t")->GetTransform();
        Tweens::LocalMove(t, Vector3(static_cast<float>(i % 17), 1, 0), 1.5f)
            ->SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutQuad);
    }
}

// Observers of values that change every frame, so each one delivers.
void AddObservers(int n, CompositeDisposable& bag, int64_t& sink) {
    for (int i = 0; i < n; ++i)
        Rx::EveryFrameChanges([i] { return Time::FrameCount() + i; })
            .Subscribe([&sink](const int& v) { sink += v; })
            .AddTo(bag);
}

void RunFrames(benchmark::State& state, int tweens, int observers) {
    Runtime runtime;
    CompositeDisposable bag;
    int64_t sink = 0;
    AddTweens(tweens);
    AddObservers(observers, bag, sink);
    runtime.Frame();
    for (auto _ : state) runtime.Frame();
    benchmark::DoNotOptimize(sink);
    state.counters["tweens"] = static_cast<double>(Tweens::PlayingCount());
}

void BM_FrameWithTweens(benchmark::State& state) { RunFrames(state, 10000, 0); }
void BM_FrameWithObservers(benchmark::State& state) { RunFrames(state, 0, 10000); }
void BM_FrameWithTweensAndObservers(benchmark::State& state) { RunFrames(state, 10000, 10000); }
void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, 0, 0); }

} // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithObservers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithTweensAndObservers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
