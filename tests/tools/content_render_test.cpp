// Renders the content as the game shows it and writes the pictures to
// <build>/content/ for a person to judge: the ten vehicles in a row in their
// paints, the showroom models, the ten close up as built and as the showroom
// shows them, the vehicles as the voxel engine cuts them at every voxel
// level, and every map with a car on it.
#include "framework/lights/VertexLightManager.h"
#include "ContentTables.h"
#include "tests/engine/render/RenderFixture.h"

#include "engine/core/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/VoxelRun.h"

#include <filesystem>

using namespace Engine;
using namespace ContentTest;

namespace {
constexpr int W = 1280, H = 480;
// Cells along the longest side at voxel levels 1 to 5.
constexpr int kLevelCells[] = {6, 12, 19, 25, 32};

class ContentShots : public RenderTest::RenderFixture {
protected:
    void SetUp() override {
        RegisterPhysicsComponents();
        M::RegisterFrameworkLightComponents();  // the maps' lamps
        std::string error;
        window = Window::OpenOffscreen(W, H, error);
        ASSERT_TRUE(window) << error;
        std::filesystem::create_directories(Dir());
    }
    static std::string Dir() { return std::string(VW_BUILD_DIR) + "/content"; }

    // Captures the frame, writes it as <name>.png and returns the pixels.
    std::vector<uint8_t> Shoot(const std::string& name) {
        std::vector<uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(RenderSystem::Get().Capture(W, H, rgba, error)) << error;
        EXPECT_TRUE(RenderSystem::Get().SaveScreenshot(Dir() + "/" + name + ".png", W, H, error)) << error;
        return rgba;
    }
    static bool IsSky(const std::vector<uint8_t>& rgba, const Camera* cam, const Vector3& world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        int x = std::clamp(static_cast<int>(s.x), 0, W - 1), y = std::clamp(H - 1 - static_cast<int>(s.y), 0, H - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
        const Color& bg = cam->m_backgroundColor;
        return std::abs(p[0] - bg.r * 255) < 3 && std::abs(p[1] - bg.g * 255) < 3 && std::abs(p[2] - bg.b * 255) < 3;
    }
    // A camera with its field of view, the sun and a pale floor at height 0.
    Camera* Showfloor(const Vector3& from, const Vector3& at, float fieldOfView) {
        Camera* cam = MakeCamera(from, at);
        cam->m_fieldOfView = fieldOfView;
        MakeSun({0.4f, -1, 0.6f}, LightShadows::Soft);
        auto ground = std::make_shared<Material>();
        ground->SetColor({0.82f, 0.84f, 0.86f, 1});
        MakeObject(Mesh::CreatePlane(200), ground, {0, 0, 0});
        return cam;
    }
    MeshRenderer* Vehicle(const std::string& mesh, const std::string& paint, const Vector3& pos, float scale,
                          float yaw) {
        auto m = Resources::Load<Mesh>(mesh);
        auto mat = Resources::Load<Material>("Voxel/Materials/Orizin/Car_Paint_" + paint);
        EXPECT_TRUE(m && mat) << mesh;
        MeshRenderer* r = MakeObject(m, mat, pos, Vector3(scale));
        r->GetTransform()->SetRotation(EulerToQuaternion(Vector3(0, yaw, 0)));
        return r;
    }

    std::unique_ptr<Window> window;
};
} // namespace

TEST_F(ContentShots, TenVehiclesInARowPlainAndAsShowroomVoxels) {
    // Side on, front to the right, at the game's scale of 5; the showroom row behind.
    Camera* cam = Showfloor({0, 10, -68}, {0, 3, 5}, 24);
    std::vector<Vector3> centres;
    float x = -37;  // the row is about 74 m long
    for (size_t i = 0; i < kVehicles.size(); ++i) {
        auto m = Resources::Load<Mesh>("Voxel/Models/" + kVehicles[i]);
        ASSERT_TRUE(m);
        float length = m->GetBounds().Size().z * 5;
        x += length / 2;
        const std::string& paint = kPaints[i % kPaints.size()];
        float lift = 0.4f * m->GetBounds().Size().y * 5;  // base on the ground
        Vehicle("Voxel/Models/" + kVehicles[i], paint, {x, lift, 0}, 5, 90);
        Vehicle("Voxel/Models/Voxel/" + kVehicles[i], paint, {x, lift, 10}, 5, 90);
        centres.push_back({x, lift, 0});
        x += length / 2 + 1.2f;
    }
    auto rgba = Shoot("vehicles");
    for (size_t i = 0; i < centres.size(); ++i)
        EXPECT_FALSE(IsSky(rgba, cam, centres[i])) << kVehicles[i] << " is drawn";
}

TEST_F(ContentShots, TenVehiclesCloseUpFromTheFrontQuarter) {
    // The seven cars behind, the three big ones in front, near enough to judge
    // windows, wheels, lights and paint: the plain models, then the showroom's.
    Camera* cam = Showfloor({0, 22, -50}, {0, 1, -5}, 22);
    for (auto [folder, picture] : {std::pair{"Voxel/Models/", "vehicles_closeup"},
                                   std::pair{"Voxel/Models/Voxel/", "showroom_closeup"}}) {
        std::vector<Vector3> centres;
        std::vector<GameObject*> shown;
        for (size_t i = 0; i < kVehicles.size(); ++i) {
            auto m = Resources::Load<Mesh>(folder + kVehicles[i]);
            ASSERT_TRUE(m) << folder << kVehicles[i];
            bool car = i < 7;
            Vector3 at{car ? (static_cast<float>(i) - 3.0f) * 6.5f : (static_cast<float>(i) - 8.0f) * 12.0f,
                       0.4f * m->GetBounds().Size().y * 5, car ? 0.0f : -12.0f};
            shown.push_back(Vehicle(folder + kVehicles[i], kPaints[i % kPaints.size()], at, 5, 215)->GetGameObject());
            centres.push_back(at);
        }
        auto rgba = Shoot(picture);
        for (size_t i = 0; i < centres.size(); ++i)
            EXPECT_FALSE(IsSky(rgba, cam, centres[i])) << folder << kVehicles[i] << " is drawn";
        for (GameObject* go : shown) DestroyImmediate(go);
    }
}

TEST_F(ContentShots, VehiclesAsVoxelsAtEveryLevel) {
    // One row per level, from level 1 at the bottom; each cell a cube that
    // shows the one texel its nearest sample found, as a voxel does.
    namespace MV = MVoxels;
    Camera* cam = MakeCamera({0, 23, -82}, {0, 17.5f, 0});
    cam->m_fieldOfView = 24;
    MakeSun({0.4f, -1, 0.6f}, LightShadows::None);
    auto cube = Resources::Load<Mesh>("DefaultVoxelCube");
    ASSERT_TRUE(cube);
    std::vector<Vector3> centres;
    std::vector<std::string> names;
    float x = -37;
    for (size_t i = 0; i < kVehicles.size(); ++i) {
        const std::string& name = kVehicles[i];
        auto mesh = Resources::Load<Mesh>("Voxel/Models/" + name);
        auto mat = Resources::Load<Material>("Voxel/Materials/Orizin/Car_Paint_" + kPaints[i % kPaints.size()]);
        ASSERT_TRUE(mesh && mat) << name;
        GameObject* source = GameObject::Create(name);
        source->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        source->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
        source->GetTransform()->SetLocalScale(Vector3(5));
        float length = mesh->GetBounds().Size().z * 5;
        x += length / 2;
        int previous = 0;
        for (int row = 0; row < 5; ++row) {
            MV::MeshVoxelizer::sourceObject = source;
            MV::MeshVoxelizer::subdivisionLevel = kLevelCells[row];
            MV::MeshVoxelizer::voxelSizeType = MV::VoxelSizeType::Subdivision;
            MV::MeshVoxelizer::precision = MV::Precision::Standard;
            MV::MeshVoxelizer::approximation = true;
            MV::MeshVoxelizer::ignoreScaling = true;
            MV::VoxelRun run;
            ASSERT_TRUE(run.Initialization() && run.AnalyzeMesh()) << name << ": " << run.Error();
            run.ProcessVoxelData();
            float edge = run.vData.unitSize.x;
            // Turned three-quarters to the camera, on its sunlit side.
            Quaternion turn = EulerToQuaternion({0, -60, 0});
            Vector3 base{x, row * 7.0f + 3.0f, 0};
            int cells = 0;
            for (const auto& e : run.voxelDict.Entries()) {
                if (!e.alive) continue;
                ++cells;
                auto m = cube->Clone();
                m->SetUV(std::vector<Vector2>(m->Vertices().size(), run.UVOf(e.data)));
                MakeObject(m, mat, base + turn * e.data.center, Vector3(edge))->GetTransform()->SetRotation(turn);
            }
            EXPECT_GT(cells, previous) << name << " gets more cells at level " << row + 1;
            previous = cells;
            centres.push_back(base);
            names.push_back(name + " at level " + std::to_string(row + 1));
        }
        DestroyImmediate(source);
        x += length / 2 + 1.2f;
    }
    MV::MeshVoxelizer::sourceObject = nullptr;
    auto rgba = Shoot("voxels");
    for (size_t i = 0; i < centres.size(); ++i) EXPECT_FALSE(IsSky(rgba, cam, centres[i])) << names[i] << " is drawn";
}

TEST_F(ContentShots, EveryMapWithACarOnIt) {
    for (const auto& name : kMaps) {
        GameObject* tpl = Resources::Load<GameObject>("Prefabs/Model/Map/" + name);
        ASSERT_TRUE(tpl) << name;
        GameObject* map = Instantiate(tpl);
        map->GetTransform()->SetPosition({0, 0, 0});
        map->GetTransform()->SetLocalScale(Vector3(5));
        Camera* cam = MakeCamera({-18, 14, -26}, {0, 1, 0});
        cam->m_fieldOfView = 50;
        Light* sun = MakeSun({0.4f, -1, 0.6f}, LightShadows::Soft);
        auto car = Resources::Load<Mesh>("Voxel/Models/Car2");
        ASSERT_TRUE(car);
        MeshRenderer* r = Vehicle("Voxel/Models/Car2", "Red", {0, 0.4f * car->GetBounds().Size().y * 5, 0}, 5, 0);

        auto rgba = Shoot("map_" + name);
        EXPECT_FALSE(IsSky(rgba, cam, {6, 0, 6})) << name << " has ground around the vehicle";

        DestroyImmediate(map);
        DestroyImmediate(cam->GetGameObject());
        DestroyImmediate(sun->GetGameObject());
        DestroyImmediate(r->GetGameObject());
    }
}
