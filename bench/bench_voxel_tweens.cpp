// The tween pass after a wide hit: ~800 voxels each playing the sequence a
// blast starts on them (the same tweens and settings as the voxel's own
// Wigle and Lightning and the Storm drift), on the headless virtual clock.
//
//   bench_voxel_tweens --benchmark_repetitions=3 --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true
//
// Start: the first frame (every tween takes its start values, the shakes
// draw their turns). Play: one of the 24 frames after it, with the caches
// warm or (cold:1) emptied before each frame, the tweens lying among other
// blocks on the heap as in a game.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

using namespace Engine;

namespace {

constexpr int kVoxels = 800;

enum Kind { Symbol = 0, Lightning = 1, Storm = 2 };

struct Model {
    Runtime runtime;
    std::vector<Transform*> voxels;
    std::vector<Vector3> cells;
    std::mt19937 rng{7};
    // Blocks of other sizes made between the tweens, as the rest of a game
    // makes them, so that one voxel's tweens do not lie side by side.
    std::vector<std::unique_ptr<char[]>> litter;
    bool scatter = false;

    void Litter() {
        if (!scatter) return;
        for (int i = 0; i < 3; ++i) litter.emplace_back(new char[std::uniform_int_distribution<size_t>(16, 600)(rng)]);
    }

    Model() {
        Transform* root = GameObject::Create("model")->GetTransform();
        root->SetPosition(Vector3(0, 1, 0));
        root->SetRotation(EulerToQuaternion(Vector3(0, 30, 0)));
        for (int i = 0; i < kVoxels; ++i) {
            Transform* t = GameObject::Create("voxel")->GetTransform();
            // A model's voxels have components of their own in between.
            litter.emplace_back(new char[std::uniform_int_distribution<size_t>(200, 2000)(rng)]);
            t->SetParent(root, false);
            cells.push_back(Vector3(static_cast<float>(i % 10), static_cast<float>(i / 100), static_cast<float>(i / 10 % 10)));
            voxels.push_back(t);
        }
        runtime.Frame();
    }

    void Reset() {
        Tweens::KillAll(false);
        runtime.Frame();  // the pass lets go of them
        litter.clear();
        for (size_t i = 0; i < voxels.size(); ++i) {
            voxels[i]->SetLocalPosition(cells[i]);
            voxels[i]->SetLocalRotation(Quaternion(1, 0, 0, 0));
            voxels[i]->SetLocalScale(Vector3(1));
        }
    }

    void Hit(Kind kind) {
        std::uniform_real_distribution<float> range(0.1f, 0.5f);
        std::uniform_int_distribution<int> loops(2, 4), angle(-30, 29);
        for (Transform* t : voxels) {
            if (kind == Symbol) {
                auto seq = Tweens::NewSequence();
                Litter();
                seq->Append(Tweens::ShakePosition(t, 2.0f, 1.0f, 10, 90.0f, false, true));
                seq->Join(Tweens::ShakeRotation(t, 2.0f, 90.0f, 10, 90.0f, true));
                Ref<Transform> self(t);
                seq->OnComplete([self] {
                    if (Transform* x = self.Get()) x->SetLocalScale(Vector3(1));
                });
            } else if (kind == Lightning) {
                const float r = range(rng);
                const int n = loops(rng);
                const float k = static_cast<float>(angle(rng));
                auto seq = Tweens::NewSequence();
                Litter();
                auto jolt = Tweens::BlendableLocalMoveBy(t, t->LocalPosition() * r, 0.2f);
                jolt->SetLoops(n, LoopType::Yoyo);
                seq->Append(jolt);
                Litter();
                seq->Join(Tweens::ShakeRotation(t, 0.5f, 90.0f, 10, 90.0f, true));
                seq->Append(Tweens::LocalRotate(t, Vector3(k), 0.3f, RotateMode::Shortest));
            } else {
                Litter();
                Tweens::BlendableLocalMoveBy(t, Vector3(2, 3, 1), 2.0f);
            }
        }
    }
};

double Seconds(std::chrono::steady_clock::time_point a) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// The first frame of the tweens, made fresh for each iteration.
void BM_WideHitStart(benchmark::State& state) {
    Model m;
    const Kind kind = static_cast<Kind>(state.range(0));
    for (auto _ : state) {
        m.Reset();
        m.Hit(kind);
        const auto a = std::chrono::steady_clock::now();
        m.runtime.Frame();
        state.SetIterationTime(Seconds(a));
    }
    state.counters["tweens"] = static_cast<double>(Tweens::PlayingCount());
}

// Stands in for the rest of a game frame (physics over thousands of bodies)
// that leaves little of the tweens in the caches.
void Evict() {
    static std::vector<uint64_t> other(64u << 20 >> 3);
    static uint64_t sink = 0;
    for (size_t i = 0; i < other.size(); i += 8) sink += ++other[i];
    benchmark::DoNotOptimize(sink);
}

// One frame of playing tweens: 24 frames (0.4 s) after the first of each
// hit; range(1) = 1: with the caches emptied before each frame.
void BM_WideHitPlay(benchmark::State& state) {
    Model m;
    const Kind kind = static_cast<Kind>(state.range(0));
    const bool cold = state.range(1) != 0;
    m.scatter = cold;
    int frame = 24;
    for (auto _ : state) {
        if (frame == 24) {
            m.Reset();
            m.Hit(kind);
            m.runtime.Frame();
            frame = 0;
        }
        if (cold) Evict();
        const auto a = std::chrono::steady_clock::now();
        m.runtime.Frame();
        state.SetIterationTime(Seconds(a));
        ++frame;
    }
    state.counters["tweens"] = static_cast<double>(Tweens::PlayingCount());
}

} // namespace

BENCHMARK(BM_WideHitStart)->ArgName("kind")->Arg(Symbol)->Arg(Lightning)->Arg(Storm)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WideHitPlay)
    ->ArgNames({"kind", "cold"})
    ->ArgsProduct({{Symbol, Lightning, Storm}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
