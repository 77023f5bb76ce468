// One rendered frame of a voxel block: N cubes in 6 materials, each voxel
// its own copy of the cube mesh with one texel as uv (as the voxel engine
// makes them), a ground plane and a sun with soft shadows.
//
//   Null/N   the front end alone (culling, batching, draw order): CPU cost
//   NullInModel/N  the same with the voxels children of a turned model object
//   GL/N     the whole frame on the GL context of an offscreen window,
//            read back so that software GL has really drawn it
//   GLAllCubes/N   the same without skipping hidden cubes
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
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Engine;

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

void GL(benchmark::State& state) { RunGL(state, true); }
void GLAllCubes(benchmark::State& state) { RunGL(state, false); }

} // namespace

BENCHMARK(Null)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(NullInModel)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(GL)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(GLAllCubes)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
