// One rendered frame of a voxel block: N cubes in 6 materials, each voxel
// its own copy of the cube mesh with one texel as uv (as the voxel engine
// makes them), a ground plane and a sun with soft shadows.
//
//   Null/N   the front end alone (culling, batching, draw order): CPU cost
//   NullInModel/N  the same with the voxels children of a turned model object
//   GL/N     the whole frame on the GL context of an offscreen window,
//            read back so that software GL has really drawn it
//   GLAllCubes/N   the same without skipping hidden cubes
//   GameScene/T/O  the front end on what the game scene shows: 4,000 resting
//            voxels of a turned model, T loose cubes tumbling (moved and
//            turned every frame), 200 particles, a ground and a sun with
//            soft shadows; O = 1: the camera orbits the scene meanwhile;
//            allocs counts allocations per frame
// Counters: draw calls (camera pass), shadow-pass draw calls, cubes drawn,
// cubes skipped as hidden.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

using namespace Engine;

// Every allocation of the program is counted, so that a frame's can be read off.
// (The replaced operators pair malloc with free, which the compiler cannot see.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// inModel: the voxels are children of one turned model object, as the voxel
// engine builds them, so every world matrix goes through the parent.
void BuildScene(int cubes, bool inModel = false) {
    RegisterRenderComponents();
    auto* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    int side = static_cast<int>(std::lround(std::sqrt(cubes / 8.0)));
    cam->GetTransform()->SetPosition(Vector3(side * 1.2f, side * 1.0f, -side * 1.3f));
    cam->GetTransform()->LookAt(Vector3(0, 3, 0));
    cam->AddComponent<Camera>();
    auto* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetRotation(LookRotation(Vector3(0.4f, -1, 0.6f)));
    auto* l = sun->AddComponent<Light>();
    l->m_shadows = LightShadows::Soft;

    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 6; ++i) {
        auto m = std::make_shared<Material>();
        m->SetColor(Color(0.3f + 0.1f * i, 0.8f - 0.1f * i, 0.5f, 1));
        mats.push_back(m);
    }
    auto cube = Mesh::CreateCube();
    Transform* model = nullptr;
    if (inModel) {
        model = GameObject::Create("Model")->GetTransform();
        model->SetRotation(AngleAxis(30, Vector3(0, 1, 0)));
    }
    int n = 0;
    for (int y = 0; n < cubes; ++y)
        for (int x = 0; x < side && n < cubes; ++x)
            for (int z = 0; z < side && n < cubes; ++z, ++n) {
                auto* go = GameObject::Create("Voxel");
                if (model) go->GetTransform()->SetParent(model, false);
                go->GetTransform()->SetLocalPosition(Vector3(x - side / 2.0f, y + 0.5f, z - side / 2.0f));
                auto m = cube->Clone();
                m->SetUV(std::vector<Vector2>(m->VertexCount(), Vector2((n % 7) / 7.0f, 0.5f)));
                go->AddComponent<MeshFilter>()->SetSharedMesh(m);
                go->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[(x / 4 + z / 4 + y) % 6]);
            }
    auto* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePlane(side * 4.0f));
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
}

void Report(benchmark::State& state) {
    const RenderStats& s = RenderSystem::Get().LastStats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowCalls"] = s.shadowDrawCalls;
    state.counters["drawn"] = s.instances;
    state.counters["hidden"] = s.enclosedSkipped;
}

void Null(benchmark::State& state) {
    Runtime runtime;
    BuildScene(static_cast<int>(state.range(0)));
    for (auto _ : state) RenderSystem::Get().RenderFrame();
    Report(state);
}

void NullInModel(benchmark::State& state) {
    Runtime runtime;
    BuildScene(static_cast<int>(state.range(0)), true);
    for (auto _ : state) RenderSystem::Get().RenderFrame();
    Report(state);
}

void RunGL(benchmark::State& state, bool skipHidden) {
    Window::Options o;
    o.width = 1280;
    o.height = 720;
    o.offscreen = true;
    std::string error;
    auto window = Window::Open(o, error);
    if (!window) { state.SkipWithError(error.c_str()); return; }
    {
        Runtime runtime;
        BuildScene(static_cast<int>(state.range(0)));
        RenderSystem::Get().Settings().cullEnclosedCubes = skipHidden;
        std::vector<uint8_t> pixels;
        // The first frame compiles shaders and uploads meshes; not measured.
        if (!RenderSystem::Get().Capture(1280, 720, pixels, error)) { state.SkipWithError(error.c_str()); return; }
        for (auto _ : state)
            if (!RenderSystem::Get().Capture(1280, 720, pixels, error)) { state.SkipWithError(error.c_str()); break; }
        Report(state);
    }
}

void GameScene(benchmark::State& state) {
    Runtime runtime;
    RegisterRenderComponents();
    auto* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition(Vector3(14, 12, -16));
    cam->GetTransform()->LookAt(Vector3(0, 2, 0));
    cam->AddComponent<Camera>();
    auto* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetRotation(LookRotation(Vector3(0.4f, -1, 0.6f)));
    sun->AddComponent<Light>()->m_shadows = LightShadows::Soft;
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 6; ++i) {
        auto m = std::make_shared<Material>();
        m->SetColor(Color(0.3f + 0.1f * i, 0.8f - 0.1f * i, 0.5f, 1));
        mats.push_back(m);
    }
    auto cube = Mesh::CreateCube();
    auto voxel = [&](Transform* parent, const Vector3& at, int n) {
        auto* go = GameObject::Create("Voxel");
        if (parent) go->GetTransform()->SetParent(parent, false);
        go->GetTransform()->SetLocalPosition(at);
        go->GetTransform()->SetLocalScale(Vector3(0.25f));
        auto m = cube->Clone();
        m->SetUV(std::vector<Vector2>(m->VertexCount(), Vector2((n % 7) / 7.0f, 0.5f)));
        go->AddComponent<MeshFilter>()->SetSharedMesh(m);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[n % 6]);
        return go->GetTransform();
    };
    Transform* model = GameObject::Create("Model")->GetTransform();
    model->SetRotation(AngleAxis(30, Vector3(0, 1, 0)));
    int n = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 20; ++z, ++n) voxel(model, Vector3(x - 10, y + 0.5f, z - 10) * 0.25f, n);
    int loose = static_cast<int>(state.range(0));
    bool orbit = state.range(1) != 0;
    std::vector<Transform*> tumbling;
    for (int i = 0; i < 300; ++i) tumbling.push_back(voxel(nullptr, Vector3(i % 20 - 10, 4 + i / 20, 6) * 0.3f, i));
    auto* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePlane(60));
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
    auto* fx = GameObject::Create("Sparks");
    fx->GetTransform()->SetPosition(Vector3(0, 4, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->m_rateOverTime = 400;
    ps->m_maxParticles = 200;
    ps->m_material = std::make_shared<Material>(ShaderKind::Particle);
    ps->Simulate(1.0f);

    auto& rs = RenderSystem::Get();
    int frame = 0;
    auto step = [&] {
        ++frame;
        if (orbit) {
            cam->GetTransform()->SetPosition(AngleAxis(frame * 0.5f, Vector3(0, 1, 0)) * Vector3(14, 12, -16));
            cam->GetTransform()->LookAt(Vector3(0, 2, 0));
        }
        for (int i = 0; i < loose; ++i) {
            Transform* t = tumbling[i];
            t->SetPosition(t->Position() + Vector3(0, -0.01f, 0.002f * (i % 3)));
            t->SetRotation(AngleAxis(static_cast<float>(frame * 3 + i), glm::normalize(Vector3(1, i % 5, 2))));
        }
        rs.RenderFrame();
    };
    for (int i = 0; i < 5; ++i) step();  // warm
    long long allocs = g_allocations.load();
    int frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs"] = static_cast<double>(g_allocations.load() - allocs) / std::max(frames, 1);
    state.counters["particles"] = ps->ParticleCount();
    Report(state);
}

void GL(benchmark::State& state) { RunGL(state, true); }
void GLAllCubes(benchmark::State& state) { RunGL(state, false); }

} // namespace

BENCHMARK(Null)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(NullInModel)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(GameScene)->Args({0, 0})->Args({300, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(GL)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(GLAllCubes)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
