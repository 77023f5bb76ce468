/*
 * Drives one voxelization as a chain of routines spread over frames. IVoxelizeMesh yields each
 * phase in turn, and the phases share their state and error text through one VoxelRun. Each phase
 * does its work before its own co_yield, which is what costs the frame. An error ends the run with
 * OnError and no value; otherwise OnNext is called once.
 */
#include "voxels/MeshVoxelizer.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "voxels/VoxelSampling.h"

namespace MVoxels {

const std::shared_ptr<Engine::Mesh>& MeshVoxelizer::defaultVoxelMesh() {
    static std::shared_ptr<Engine::Mesh> mesh = [] {
        auto m = Engine::Resources::Load<Engine::Mesh>("DefaultVoxelCube");
        if (m) return m;
        Engine::Log::Error("[MeshVoxelizer] mesh resource \"DefaultVoxelCube\" not found; voxels use the built-in cube");
        return Engine::Mesh::CreateCube();
    }();
    return mesh;
}

const std::shared_ptr<Engine::Material>& MeshVoxelizer::defaultMaterial() {
    static std::shared_ptr<Engine::Material> material = Engine::Material::Default();
    return material;
}

// The namespace must be spelled out: a plain GetMax would find this member and call itself without
// end.
float MeshVoxelizer::GetMax(float a, float b, float c) { return MVoxels::GetMax(a, b, c); }

Engine::Routine MeshVoxelizer::IVoxelizeMesh(Observer observer) {
    if (!sourceObject) co_return;
    // Lives in this coroutine's frame, so the references handed to the phases stay valid across
    // the yields.
    VoxelRun run;
    co_yield IInitialization(run);
    if (!run.Error().empty()) {
        observer.OnError("[MeshVoxelizer] " + run.Error());
        co_return;
    }
    co_yield IAnalyzeMesh(run);
    if (!run.Error().empty()) {
        observer.OnError("[MeshVoxelizer] " + run.Error());
        co_return;
    }
    co_yield IProcessVoxelData(run);
    Engine::Ref<Engine::GameObject> result;
    // For any other type, result is still empty when it reaches OnNext.
    if (generationType == GenerationType::SeparateVoxels) {
        co_yield IFillCenterSpace(run);
        // Its own routine, not a nested one: it builds everything in this
        // frame, and the run waits a frame of its own before delivering.
        Observer keep([&result](const Engine::Ref<Engine::GameObject>& go) { result = go; });
        Engine::Routine generate = IGenerateVoxels(run, keep);
        // One step runs the body up to its co_yield, past the call to keep, so result is already
        // set when MoveNext returns.
        generate.MoveNext();
        co_yield nullptr;
        // A failed build leaves result empty, which without this check would look like a
        // SingleMesh delivery.
        if (!run.Error().empty()) {
            observer.OnError("[MeshVoxelizer] " + run.Error());
            co_return;
        }
    }
    observer.OnNext(result);
    co_yield nullptr;
}

Engine::Routine MeshVoxelizer::IInitialization(VoxelRun& run) {
    // A source that cannot be voxelized ends the phase at once.
    if (!run.Initialization()) co_return;
    co_yield nullptr;
}

Engine::Routine MeshVoxelizer::IAnalyzeMesh(VoxelRun& run) {
    run.AnalyzeMesh();
    co_yield nullptr;
}

Engine::Routine MeshVoxelizer::IProcessVoxelData(VoxelRun& run) {
    run.ProcessVoxelData();
    co_yield nullptr;
}

Engine::Routine MeshVoxelizer::IFillCenterSpace(VoxelRun& run) {
    run.FillCenterSpace();
    co_yield nullptr;
}

Engine::Routine MeshVoxelizer::IGenerateVoxels(VoxelRun& run, Observer observer) {
    Engine::GameObject* root = run.GenerateVoxels();
    // A null root is not forwarded; the caller then finds the reason in run.Error().
    if (root) observer.OnNext(Engine::Ref<Engine::GameObject>(root));
    co_yield nullptr;
}

} // namespace MVoxels
