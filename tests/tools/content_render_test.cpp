// Renders the content as the game shows it and writes the pictures to
// <build>/content/ for a person to judge: the ten vehicles in a row in their
// paints, the showroom models, and every map with a car on it.
#include "ContentTables.h"
#include "tests/engine/render/RenderFixture.h"

#include "engine/core/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"

#include <filesystem>

using namespace Engine;
using namespace ContentTest;

namespace {
constexpr int W = 1280, H = 480;

class ContentShots : public RenderTest::RenderFixture {
protected:
    void SetUp() override {
        RegisterPhysicsComponents();
        std::string error;
        Window::Options o;
        o.width = W;
        o.height = H;
        o.offscreen = true;
        window = Window::Open(o, error);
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
    Camera* cam = MakeCamera({0, 10, -68}, {0, 3, 5});
    cam->m_fieldOfView = 24;
    MakeSun({0.4f, -1, 0.6f}, LightShadows::Soft);
    auto ground = std::make_shared<Material>();
    ground->SetColor({0.82f, 0.84f, 0.86f, 1});
    MakeObject(Mesh::CreatePlane(200), ground, {0, 0, 0});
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
