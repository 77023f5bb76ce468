/*
 * Gives tests a running engine with one empty scene, and a voxel host that hands out templates
 * built in code and notes what it is told. World ties these together: it registers the component
 * types, builds both templates in the runtime's template scene and installs its host, then
 * uninstalls that host on destruction. Tests reach the templates and the recorded values through
 * the host's fields. MakeMesh stands apart from this and turns plain lists into a mesh.
 */
#pragma once
// What the voxel object tests share: a runtime with the components
// registered, a recording host with in-code voxel templates, and small meshes.
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "framework/core/Registration.h"
#include "voxels/CenterVoxel.h"
#include "voxels/Voxel.h"
#include "voxels/VoxelComponents.h"
#include "voxels/VoxelHost.h"

#include <cmath>
#include <memory>
#include <vector>

namespace VoxelTest {

struct RecordingHost : MVoxels::VoxelHost {
    Engine::GameObject* voxel = nullptr;
    Engine::GameObject* center = nullptr;
    std::shared_ptr<Engine::Material> current = std::make_shared<Engine::Material>();
    std::vector<int32_t> activated;
    // NaN until a height is reported. No comparison with NaN holds, so a test that expects a
    // certain height also fails when none was ever set.
    float ground = NAN;
    std::shared_ptr<Engine::Material> CurrentMaterial() override { return current; }
    std::shared_ptr<Engine::Material> GetPaintMaterial(int32_t) override { return nullptr; }
    Engine::GameObject* VoxelTemplate() override { return voxel; }
    Engine::GameObject* CenterVoxelTemplate() override { return center; }
    void ActiveVoxel(int32_t id) override { activated.push_back(id); }
    void SetGroundPosition(float y) override { ground = y; }
};

struct World {
    // Declared first, so it exists before the constructor body creates objects in it and is
    // destroyed after the host pointer.
    Engine::Runtime runtime;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    World() {
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterFrameworkCoreComponents();
        MVoxels::RegisterVoxelComponents();
        Engine::SceneManager::RegisterScene("Test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadScene("Test");
        host->voxel = Engine::GameObject::Create("Voxel", runtime.TemplateScene());
        host->voxel->AddComponent<Engine::MeshFilter>();
        host->voxel->AddComponent<Engine::MeshRenderer>();
        host->voxel->AddComponent<Engine::BoxCollider>();
        // Weightless like the game's template, so the model rests until set loose.
        host->voxel->AddComponent<Engine::Rigidbody>()->SetUseGravity(false);
        host->voxel->AddComponent<MVoxels::Voxel>();
        host->center = Engine::GameObject::Create("CenterVoxel", runtime.TemplateScene());
        host->center->AddComponent<Engine::MeshFilter>();
        host->center->AddComponent<Engine::MeshRenderer>();
        host->center->AddComponent<MVoxels::CenterVoxel>();
        MVoxels::VoxelHost::Install(host);
    }
    // The body runs before the members are destroyed, so the host is taken out while the runtime
    // still exists.
    ~World() { MVoxels::VoxelHost::Install(nullptr); }
};

// A mesh from vertices, uvs and per-sub-mesh triangle lists.
inline std::shared_ptr<Engine::Mesh> MakeMesh(std::vector<Engine::Vector3> v, std::vector<Engine::Vector2> uv,
                                              std::vector<std::vector<int32_t>> subMeshes) {
    auto m = std::make_shared<Engine::Mesh>();
    m->SetVertices(std::move(v));
    m->SetUV(std::move(uv));
    m->SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t s = 0; s < subMeshes.size(); ++s) m->SetTriangles(subMeshes[s], static_cast<int>(s));
    // Normals come from the triangles and bounds from the vertices, so both calls must follow the
    // setters above.
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

} // namespace VoxelTest
