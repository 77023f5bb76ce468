// A vertex point light placed on a scene object brightens the voxels near it
// and not those far away; disabled, it brightens nothing.
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "framework/lights/VertexLightManager.h"
#include "tests/engine/render/RenderFixture.h"

using namespace Engine;

namespace {
// Shared by the window, the captures and RedAt, whose index is right just for a buffer of this
// size.
constexpr int W = 320, H = 240;

// Red of one pixel as 0 to 1. Screen y counts up from the bottom while the captured rows start at
// the top, so y = 239 reads row 0 and y = 0 reads row 239. The clamp keeps the index inside the
// buffer for a point off the screen, which then reads the nearest edge pixel.
float RedAt(const std::vector<uint8_t>& rgba, const Vector3& screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, W - 1);
    const int y = std::clamp(H - 1 - static_cast<int>(screen.y), 0, H - 1);
    return rgba[(static_cast<size_t>(y) * W + x) * 4] / 255.0f;
}
} // namespace

class VertexLightShot : public RenderTest::RenderFixture {};

TEST_F(VertexLightShot, AWallOfVoxelsIsBrighterNearARegisteredLight) {
    std::string error;
    auto window = Window::OpenOffscreen(W, H, error);
    ASSERT_TRUE(window) << error;
    M::RegisterFrameworkLightComponents();
    SceneManager::RegisterScene("Test", [](Scene&) {});
    SceneManager::LoadScene("Test");

    Camera* cam = MakeCamera({0, 1.5f, -9}, {0, 1.5f, 0});
    cam->m_backgroundColor = {0, 0, 0, 1};
    RenderSystem::Get().Settings().ambientIntensity = 0.25f;
    auto grey = std::make_shared<Material>();
    grey->SetColor({0.7f, 0.7f, 0.7f, 1});
    auto cube = Mesh::CreateCube();
    // 13 columns by 4 rows at a spacing of 1; the size of 0.95 leaves gaps of 0.05.
    for (int x = -6; x <= 6; ++x)
        for (int y = 0; y < 4; ++y) MakeObject(cube, grey, {x * 1.0f, y * 1.0f, 0}, Vector3(0.95f));

    auto* lamp = GameObject::Create("Lamp");
    lamp->GetTransform()->SetPosition({-5, 1.5f, -1.5f});
    auto* light = lamp->AddComponent<M::VertexPointLight>();
    light->color = Color(1, 0.2f, 0.1f, 1);
    // The lamp hangs 1.5 in front of the wall at x = -5. The near sample is about 1.1 away from
    // it, the far one more than 10, well out of this range.
    light->range = 4;
    light->intansity = 2;

    // Front faces of the row at y = 1 (the wall has gaps between its voxels).
    const Vector3 nearLamp = cam->WorldToScreenPoint({-5, 1, -0.48f});
    // The two points mirror each other about the camera's axis, so the lamp is what sets them
    // apart. The front faces lie at z = -0.475, and -0.48 is just before them.
    const Vector3 farAway = cam->WorldToScreenPoint({5, 1, -0.48f});
    std::vector<uint8_t> lit, off;
    runtime.Frame();
    ASSERT_TRUE(RenderSystem::Get().Capture(W, H, lit, error)) << error;
    if (const char* dir = std::getenv("VW_SCREENSHOT_DIR")) RenderSystem::Get().SaveScreenshot(std::string(dir) + "/vertex_light.png", W, H, error);
    EXPECT_GT(RedAt(lit, nearLamp), RedAt(lit, farAway) + 0.25f);

    light->SetEnabled(false);
    runtime.Frame();
    ASSERT_TRUE(RenderSystem::Get().Capture(W, H, off, error)) << error;
    EXPECT_NEAR(RedAt(off, nearLamp), RedAt(off, farAway), 0.05f);
    // Equal brightness alone would also hold if the whole wall had turned bright, so the near
    // point must have lost its extra red as well.
    EXPECT_LT(RedAt(off, nearLamp), RedAt(lit, nearLamp) - 0.25f);
}
