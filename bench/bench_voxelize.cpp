// The voxel engine's phases: every vehicle at levels 1-5 with fill off and
// on (the game's settings), a large generated mesh at 64-500 cells, the
// object building of a level-5 filled vehicle with a cold and a warm pool
// (with the physics bodies made, and the objects alone),
// and (where OpenVDB is installed) its narrow-band level set on the same
// few-thousand-triangle mesh as a peer of our sampling.
//
// Counters: samples_per_s is the analysis phase's rate; *_ms are the
// phases of the last iteration; phases_ms is everything except building.
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/routine/Routine.h"
#include "framework/core/MObjectPool.h"
#include "framework/core/Registration.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/VoxelComponents.h"
#include "voxels/VoxelGroup.h"
#include "voxels/VoxelHost.h"
#include "voxels/VoxelRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#if defined(VW_WITH_OPENVDB)
#include <openvdb/openvdb.h>
#include <openvdb/tools/MeshToVolume.h>
#include <tbb/global_control.h>
#endif

using namespace Engine;
using MVoxels::MeshVoxelizer;
using MVoxels::VoxelRun;

namespace {

const char* kVehicles[] = {"Car1", "Car2", "Car3", "Car4", "Car5", "Car6", "Policecar", "Bus", "Truck1", "Truck2"};

struct BenchHost : MVoxels::VoxelHost {
    GameObject* voxel = nullptr;
    GameObject* center = nullptr;
    std::shared_ptr<Material> CurrentMaterial() override { return nullptr; }
    std::shared_ptr<Material> GetPaintMaterial(int32_t) override { return nullptr; }
    GameObject* VoxelTemplate() override { return voxel; }
    GameObject* CenterVoxelTemplate() override { return center; }
    void ActiveVoxel(int32_t) override {}
    void SetGroundPosition(float) override {}
};

struct World {
    Runtime runtime;
    std::shared_ptr<BenchHost> host = std::make_shared<BenchHost>();
    World() : runtime(Config()) {
        RegisterRenderComponents();
        RegisterPhysicsComponents();
        RegisterFrameworkCoreComponents();
        MVoxels::RegisterVoxelComponents();
        SceneManager::RegisterScene("Bench", [](Scene&) {});
        SceneManager::LoadScene("Bench");
        host->voxel = Resources::Load<GameObject>("Prefabs/Model/Voxel/VoxelElement/Voxel");
        host->center = Resources::Load<GameObject>("Prefabs/Model/Voxel/VoxelElement/CenterVoxel");
        MVoxels::VoxelHost::Install(host);
    }
    ~World() { MVoxels::VoxelHost::Install(nullptr); }
    // VW_BENCH_ASSETS, when set, names another asset folder (to measure
    // another version of the vehicle meshes with the same executable).
    static RuntimeConfig Config() {
        RuntimeConfig c;
        c.assetRoot = VW_ASSETS;
        if (const char* other = std::getenv("VW_BENCH_ASSETS"); other && *other) c.assetRoot = other;
        return c;
    }
};

GameObject* SourceOf(std::shared_ptr<Mesh> mesh, Vector3 scale) {
    GameObject* go = GameObject::Create("Source");
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(MeshVoxelizer::defaultMaterial());
    go->GetTransform()->SetLocalScale(scale);
    return go;
}

// The game's settings (ignoreScaling with the model at scale 5).
void GameSettings(int32_t cells, MVoxels::FillCenterMethod fill) {
    MeshVoxelizer::generationType = MVoxels::GenerationType::SeparateVoxels;
    MeshVoxelizer::voxelSizeType = MVoxels::VoxelSizeType::Subdivision;
    MeshVoxelizer::subdivisionLevel = cells;
    MeshVoxelizer::precision = MVoxels::Precision::Standard;
    MeshVoxelizer::uvConversion = MVoxels::UVConversion::SourceMesh;
    MeshVoxelizer::approximation = true;
    MeshVoxelizer::ignoreScaling = true;
    MeshVoxelizer::alphaCutout = false;
    MeshVoxelizer::modifyVoxel = false;
    MeshVoxelizer::fillCenter = fill;
}

// Runs every phase but building; reports the counters. Returns the run.
std::unique_ptr<VoxelRun> Phases() {
    auto run = std::make_unique<VoxelRun>();
    if (!run->Initialization() || !run->AnalyzeMesh()) return run;
    run->ProcessVoxelData();
    run->FillCenterSpace();
    return run;
}

void Report(benchmark::State& state, const VoxelRun& run) {
    const auto& ms = run.PhaseMilliseconds();
    state.counters["samples"] = static_cast<double>(run.Samples());
    state.counters["cells"] = static_cast<double>(run.voxelDict.Size());
    state.counters["centre_cells"] = static_cast<double>(run.centerVoxels.size());
    state.counters["init_ms"] = ms[VoxelRun::kInitialization];
    state.counters["analysis_ms"] = ms[VoxelRun::kAnalysis];
    state.counters["processing_ms"] = ms[VoxelRun::kProcessing];
    state.counters["fill_ms"] = ms[VoxelRun::kFill];
    state.counters["phases_ms"] = ms[0] + ms[1] + ms[2] + ms[3];
    state.counters["samples_per_s"] =
        ms[VoxelRun::kAnalysis] > 0 ? run.Samples() / (ms[VoxelRun::kAnalysis] / 1000.0) : 0.0;
}

// A sphere of six subdivided cube faces pushed out to the radius: even
// triangles everywhere (no poles where slivers meet), n × n quads a face.
std::shared_ptr<Mesh> CubeSphere(int n, float radius) {
    std::vector<Vector3> v;
    std::vector<int32_t> t;
    const Vector3 axes[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (auto& f : axes) {
        const int32_t base = static_cast<int32_t>(v.size());
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                float a = -1.0f + 2.0f * i / n, b = -1.0f + 2.0f * j / n;
                Vector3 p = f[0] + f[1] * a + f[2] * b;
                v.push_back(glm::normalize(p) * radius);
            }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                int32_t a = base + i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
                t.insert(t.end(), {a, c, d, a, d, b});
            }
    }
    auto m = std::make_shared<Mesh>();
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(t));
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

void BM_Vehicle(benchmark::State& state) {
    World world;
    const std::string name = kVehicles[state.range(0)];
    auto mesh = Resources::Load<Mesh>("Voxel/Models/" + name);
    const int32_t level = static_cast<int32_t>(state.range(1));
    const bool fill = state.range(2) != 0;
    const bool truck = state.range(0) >= 8;
    GameObject* src = SourceOf(mesh, Vector3(5));
    MeshVoxelizer::sourceObject = src;
    std::unique_ptr<VoxelRun> run;
    for (auto _ : state) {
        GameSettings(static_cast<int32_t>(static_cast<float>(level) / 5.0f * 32.0f),
                     !fill ? MVoxels::FillCenterMethod::None
                           : truck ? MVoxels::FillCenterMethod::ScanlineZAxis : MVoxels::FillCenterMethod::ScanlineYAxis);
        run = Phases();
        benchmark::DoNotOptimize(run->voxelDict.Size());
    }
    state.SetLabel(name + " level " + std::to_string(level) + (fill ? " filled" : " hollow"));
    Report(state, *run);
    MeshVoxelizer::sourceObject = nullptr;
}

void VehicleArgs(benchmark::internal::Benchmark* b) {
    for (int car = 0; car < 10; ++car)
        for (int level = 1; level <= 5; ++level)
            for (int fill = 0; fill <= 1; ++fill) b->Args({car, level, fill});
}
BENCHMARK(BM_Vehicle)->Apply(VehicleArgs)->Unit(benchmark::kMillisecond);

// range(0): cells along the longest side; range(1): quads per cube-face edge.
void BM_GeneratedSphere(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(1));
    auto mesh = CubeSphere(n, 1.0f);
    GameObject* src = SourceOf(mesh, Vector3(1));
    MeshVoxelizer::sourceObject = src;
    std::unique_ptr<VoxelRun> run;
    for (auto _ : state) {
        GameSettings(static_cast<int32_t>(state.range(0)), MVoxels::FillCenterMethod::None);
        MeshVoxelizer::approximation = false;
        MeshVoxelizer::ignoreScaling = false;
        run = Phases();
        benchmark::DoNotOptimize(run->voxelDict.Size());
    }
    state.SetLabel(std::to_string(mesh->Triangles().size() / 3) + " triangles");
    Report(state, *run);
    MeshVoxelizer::sourceObject = nullptr;
}
// 6 × 130² × 2 = 202,800 triangles; 6 × 18² × 2 = 3,888 (the OpenVDB peer's mesh).
BENCHMARK(BM_GeneratedSphere)
    ->Args({64, 130})->Args({128, 130})->Args({256, 130})->Args({500, 130})
    ->Args({256, 18})->Args({500, 18})
    ->Unit(benchmark::kMillisecond);

// Building the objects of a level-5 filled Car1: range(0) 0 = a cold pool
// (fresh runtime, every voxel instantiated), 1 = warm (every voxel reused
// from a model built, fitted and disposed as the game does it).
// range(1) 1 = with the bodies: the build, then what the game does right
// after it (the group's IInit, which fits each voxel's box and leaves it
// floating) and the physics bodies made, as the next fixed step makes them;
// 0 = the objects alone (BM_BuildObjects/<pool>/0, the figure recorded
// before the bodies were counted).
void MakeBodies() { Physics::OverlapSphere(Vector3(1e6f), 0.0f); }  // any query brings every body up to date

// Returns the milliseconds of the fit and of making the bodies.
std::pair<double, double> FitAndMakeBodies(GameObject* root) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    Routine init = root->GetComponent<MVoxels::VoxelGroup>()->IInit();
    while (init.MoveNext()) {}
    const auto t1 = Clock::now();
    MakeBodies();
    const auto t2 = Clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(),
            std::chrono::duration<double, std::milli>(t2 - t1).count()};
}

void BM_BuildObjects(benchmark::State& state) {
    const bool warm = state.range(0) != 0;
    const bool bodies = state.range(1) != 0;
    auto world = std::make_unique<World>();
    size_t voxels = 0;
    double fitMs = 0, bodiesMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm) {
            world.reset();  // one runtime at a time
            world = std::make_unique<World>();
        }
        auto mesh = Resources::Load<Mesh>("Voxel/Models/Car1");
        GameObject* src = SourceOf(mesh, Vector3(5));
        MeshVoxelizer::sourceObject = src;
        GameSettings(32, MVoxels::FillCenterMethod::ScanlineYAxis);
        auto run = Phases();
        if (warm) {  // one model built and disposed as the game disposes it, so the pool holds every voxel
            GameObject* first = run->GenerateVoxels();
            if (bodies) FitAndMakeBodies(first);
            Routine dispose = first->GetComponent<MVoxels::VoxelGroup>()->IDispose();
            while (dispose.MoveNext()) {}
            DestroyImmediate(first);
            if (bodies) MakeBodies();  // the frames between two models take the recycled voxels' bodies out
            run = Phases();
        }
        state.ResumeTiming();
        GameObject* root = run->GenerateVoxels();
        if (bodies) std::tie(fitMs, bodiesMs) = FitAndMakeBodies(root);
        state.PauseTiming();
        auto* g = root->GetComponent<MVoxels::VoxelGroup>();
        voxels = g->voxels.size() + (g->centerVoxels ? g->centerVoxels->size() : 0);
        MObjectPool::RecycleAll(world->host->voxel);
        MObjectPool::RecycleAll(world->host->center);
        DestroyImmediate(root);
        DestroyImmediate(src);
        MeshVoxelizer::sourceObject = nullptr;
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(voxels);
    if (bodies) {  // of the last build: the fit, and the bodies made after it
        state.counters["fit_ms"] = fitMs;
        state.counters["bodies_ms"] = bodiesMs;
    }
    state.SetLabel(std::string(warm ? "warm pool" : "cold pool") + (bodies ? ", with bodies" : ", objects only"));
}
BENCHMARK(BM_BuildObjects)
    ->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(5);

#if defined(VW_WITH_OPENVDB)
// OpenVDB's narrow-band level set (one voxel wide, one thread) of the same
// mesh at the same cell size as BM_GeneratedSphere/<cells>/18.
void BM_OpenVDBLevelSet(benchmark::State& state) {
    openvdb::initialize();
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    auto mesh = CubeSphere(static_cast<int>(state.range(1)), 1.0f);
    std::vector<openvdb::Vec3s> points;
    for (const Vector3& p : mesh->Vertices()) points.emplace_back(p.x, p.y, p.z);
    std::vector<openvdb::Vec3I> tris;
    const auto& idx = mesh->Triangles();
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        tris.emplace_back(static_cast<uint32_t>(idx[i]), static_cast<uint32_t>(idx[i + 1]),
                          static_cast<uint32_t>(idx[i + 2]));
    const double voxelSize = mesh->GetBounds().Size().x / static_cast<double>(state.range(0));
    auto xform = openvdb::math::Transform::createLinearTransform(voxelSize);
    size_t active = 0;
    for (auto _ : state) {
        auto grid = openvdb::tools::meshToLevelSet<openvdb::FloatGrid>(*xform, points, tris, 1.0f);
        active = grid->activeVoxelCount();
        benchmark::DoNotOptimize(active);
    }
    state.counters["active_voxels"] = static_cast<double>(active);
    state.SetLabel(std::to_string(tris.size()) + " triangles");
}
BENCHMARK(BM_OpenVDBLevelSet)->Args({256, 18})->Args({500, 18})->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
