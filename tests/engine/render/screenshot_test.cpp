// Renders with a real GL context (SDL's offscreen driver when there is no
// display) and reads the pixels back.
#include "RenderFixture.h"

#include "engine/platform/Window.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#include <cmath>
#include <cstdlib>

using namespace Engine;
using RenderTest::RenderFixture;

namespace {
constexpr int W = 320, H = 240;

struct Image {
    std::vector<uint8_t> rgba;  // top row first
    Color At(const Vector3& screen) const {
        int x = std::clamp(static_cast<int>(screen.x), 0, W - 1);
        int y = std::clamp(H - 1 - static_cast<int>(screen.y), 0, H - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};
float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

std::unique_ptr<Window> OpenOffscreen(std::string& error) {
    Window::Options o;
    o.width = W;
    o.height = H;
    o.offscreen = true;
    return Window::Open(o, error);
}
} // namespace

class Screenshot : public RenderFixture {
protected:
    void SetUp() override {
        std::string error;
        window = OpenOffscreen(error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(RenderSystem::Get().HasGL());
    }
    Image Shoot() {
        Image img;
        std::string error;
        EXPECT_TRUE(RenderSystem::Get().Capture(W, H, img.rgba, error)) << error;
        if (const char* dir = std::getenv("VW_SCREENSHOT_DIR")) {
            std::string e;
            RenderSystem::Get().SaveScreenshot(std::string(dir) + "/" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                                   std::to_string(shots++) + ".png",
                                               W, H, e);
        }
        return img;
    }
    std::unique_ptr<Window> window;
    int shots = 0;
};

TEST_F(Screenshot, LitCubeOnAPlaneWithAShadowThatTheLightSwitchesOff) {
    Camera* cam = MakeCamera({3, 4, -5}, {0.3f, 0.3f, 0});
    cam->m_backgroundColor = {0.2f, 0.4f, 0.8f, 1};
    auto white = std::make_shared<Material>();
    white->SetColor({0.9f, 0.9f, 0.9f, 1});
    MakeObject(Mesh::CreateCube(), white, {0, 0.5f, 0});
    MakeObject(Mesh::CreatePlane(10), white, {0, 0, 0});
    // Travelling down and towards +x: the top is lit, the +x side is not, and
    // the shadow falls on the plane beyond the +x side.
    Light* sun = MakeSun({1, -1, 0}, LightShadows::Soft);

    Image img = Shoot();
    Color corner = img.At({0, H - 1, 0});  // top left: sky
    EXPECT_NEAR(corner.r, 0.2f, 0.01f);
    EXPECT_NEAR(corner.g, 0.4f, 0.01f);
    EXPECT_NEAR(corner.b, 0.8f, 0.01f);

    Color top = img.At(cam->WorldToScreenPoint({0, 1, 0}));
    Color side = img.At(cam->WorldToScreenPoint({0.5f, 0.5f, 0}));
    EXPECT_GT(Luma(top), Luma(side) + 0.2f) << "top " << Luma(top) << " side " << Luma(side);
    // Two faces in shade still read as two faces.
    Color front = img.At(cam->WorldToScreenPoint({0, 0.5f, -0.5f}));
    EXPECT_GT(std::fabs(Luma(front) - Luma(side)), 0.05f) << "front " << Luma(front) << " side " << Luma(side);

    Vector3 shadowed = cam->WorldToScreenPoint({1.0f, 0, 0});
    Vector3 open = cam->WorldToScreenPoint({-2.5f, 0, -2.5f});
    float inShadow = Luma(img.At(shadowed)), inLight = Luma(img.At(open));
    EXPECT_LT(inShadow, inLight - 0.2f) << inShadow << " vs " << inLight;

    sun->m_shadows = LightShadows::None;
    Image flat = Shoot();
    EXPECT_NEAR(Luma(flat.At(shadowed)), inLight, 0.03f);
    EXPECT_NEAR(Luma(flat.At(open)), inLight, 0.03f);

    sun->m_shadows = LightShadows::Hard;
    Image hard = Shoot();
    EXPECT_LT(Luma(hard.At(shadowed)), inLight - 0.2f);
}

TEST_F(Screenshot, InstancedCubesAreOneCallPerMaterialOnTheGPU) {
    MakeCamera({0, 25, -40}, {0, 0, 0});
    MakeSun({0.3f, -1, 0.5f}, LightShadows::None);
    auto red = std::make_shared<Material>(), blue = std::make_shared<Material>();
    red->SetColor({1, 0.2f, 0.2f, 1});
    blue->SetColor({0.2f, 0.3f, 1, 1});
    auto cube = Mesh::CreateCube();
    for (int i = 0; i < 1000; ++i)
        MakeObject(cube, i % 2 ? red : blue, {float(i % 10) * 2 - 10, float(i / 100) * 2, float(i / 10 % 10) * 2 - 10});
    Image img = Shoot();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 2);
    // Both colours made it to the screen.
    int reds = 0, blues = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        reds += img.rgba[i] > 150 && img.rgba[i + 2] < 120;
        blues += img.rgba[i + 2] > 150 && img.rgba[i] < 120;
    }
    EXPECT_GT(reds, 500);
    EXPECT_GT(blues, 500);
}

TEST_F(Screenshot, FiveThousandVoxelsWithTexelColoursAndParticles) {
    Camera* cam = MakeCamera({30, 28, -34}, {0, 4, 0});
    MakeSun({0.4f, -1, 0.6f}, LightShadows::Soft);
    // A palette of two texels; every voxel is a copy of the cube with one uv.
    auto palette = std::make_shared<Texture2D>(2, 1);
    palette->SetPixel(0, 0, {1, 0.8f, 0.1f, 1});
    palette->SetPixel(1, 0, {0.1f, 0.7f, 0.3f, 1});
    palette->Apply();
    auto mat = std::make_shared<Material>();
    mat->SetMainTexture(palette);
    auto cube = Mesh::CreateCube();
    int n = 0;
    for (int x = 0; x < 25; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 0; z < 25; ++z, ++n) {
                auto m = cube->Clone();
                m->SetUV(std::vector<Vector2>(m->VertexCount(), Vector2((x / 5 + z / 5) % 2 ? 0.75f : 0.25f, 0.5f)));
                MakeObject(m, mat, {x - 12.0f, y + 0.5f, z - 12.0f});
            }
    ASSERT_EQ(n, 5000);
    MakeObject(Mesh::CreatePlane(60), std::make_shared<Material>(), {0, 0, 0});
    auto* fx = GameObject::Create("Sparks");
    fx->GetTransform()->SetPosition({0, 10, 0});
    fx->GetTransform()->SetRotation(LookRotation({0, 1, 0}));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->m_startColor = {1, 0.5f, 0.1f, 1};
    ps->m_startSpeed = {2, 6};
    ps->m_startLifetime = {1, 2};
    ps->m_rateOverTime = 200;
    ps->m_material = std::make_shared<Material>(ShaderKind::Particle);
    ps->Simulate(0.5f);
    ASSERT_GT(ps->ParticleCount(), 50);

    Image img = Shoot();
    const RenderStats& st = RenderSystem::Get().LastStats();
    EXPECT_EQ(st.enclosedSkipped, 23 * 6 * 23);
    // Both palette colours show on the top of the block.
    Color a = img.At(cam->WorldToScreenPoint({-9.5f, 8, -9.5f}));
    Color b = img.At(cam->WorldToScreenPoint({-4.5f, 8, -9.5f}));
    EXPECT_GT(a.r, a.g * 0.9f);
    EXPECT_GT(b.g, b.r * 1.5f);
}

TEST_F(Screenshot, ACameraWithATargetTextureFillsItsPixels) {
    MakeCamera({0, 0, -5}, {0, 0, 0});  // the screen camera
    Camera* cam = MakeCamera({0, 0, -3}, {0, 0, 0});
    cam->m_backgroundColor = {0, 1, 0, 1};
    auto rt = std::make_shared<RenderTexture>(64, 32);
    cam->SetTargetTexture(rt);
    auto red = std::make_shared<Material>(ShaderKind::Unlit);
    red->SetColor({1, 0, 0, 1});
    MakeObject(Mesh::CreateQuad(), red, {0, 0, 0});
    Image img = Shoot();
    EXPECT_EQ(cam->PixelWidth(), 64);
    // The centre of the target shows the unlit quad, the corners the background.
    RenderTexture::SetActive(rt.get());
    Texture2D copy(64, 32);
    copy.ReadPixels({0, 0, 64, 32}, 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(copy.GetPixel(32, 16), Color(1, 0, 0, 1));
    EXPECT_EQ(copy.GetPixel(0, 0), Color(0, 1, 0, 1));
    // The screen camera's picture is not the target's.
    EXPECT_LT(img.At({0, H - 1, 0}).g, 0.9f);
}

TEST_F(Screenshot, VertexPointLightsFromTheShaderGlobalsLightTheirSurroundings) {
    Camera* cam = MakeCamera({0, 8, -0.01f}, {0, 0, 0});
    RenderSystem::Get().Settings().ambientIntensity = 0.2f;
    auto grey = std::make_shared<Material>();
    grey->SetColor({0.8f, 0.8f, 0.8f, 1});
    MakeObject(Mesh::CreatePlane(10), grey, {0, 0, 0});
    Vector3 nearLeft = cam->WorldToScreenPoint({-2, 0, 0}), nearRight = cam->WorldToScreenPoint({2, 0, 0});
    Image dark = Shoot();

    // One red light over the left, published the way the vertex light manager does.
    Shader::SetGlobalVectorArray("VERTEXTLIGHT_POSITION", std::vector<Vector4>(4, Vector4(0)));
    Shader::SetGlobalVectorArray("VERTEXTLIGHT_COLOR", std::vector<Vector4>(4, Vector4(0)));
    Shader::SetGlobalVectorArray("VERTEXTLIGHT_POSITION", {Vector4(-2, 1, 0, 3)});
    Shader::SetGlobalVectorArray("VERTEXTLIGHT_COLOR", {Vector4(2, 0, 0, 1)});
    Shader::SetGlobalInt("VERTEXTLIGHT_COUNT", 1);
    Image lit = Shoot();
    EXPECT_GT(lit.At(nearLeft).r, dark.At(nearLeft).r + 0.3f);
    EXPECT_NEAR(lit.At(nearLeft).g, dark.At(nearLeft).g, 0.02f);
    EXPECT_NEAR(lit.At(nearRight).r, dark.At(nearRight).r, 0.02f);  // out of its range

    Shader::SetGlobalInt("VERTEXTLIGHT_COUNT", 0);
    EXPECT_NEAR(Shoot().At(nearLeft).r, dark.At(nearLeft).r, 0.02f);
}

TEST_F(Screenshot, OverlaysDrawOverTheCamerasInOrderAndClipped) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->m_backgroundColor = {0, 0, 0, 1};
    auto quad = [](float x0, float y0, float x1, float y1, Color c) {
        OverlayDraw d;
        d.vertices = {{{x0, y0}, {0, 0}, c}, {{x1, y0}, {1, 0}, c}, {{x1, y1}, {1, 1}, c}, {{x0, y1}, {0, 1}, c}};
        return d;
    };
    auto& rs = RenderSystem::Get();
    // Added first but ordered later: drawn on top.
    int top = rs.AddOverlay([&](std::vector<OverlayDraw>& out, int, int) {
        OverlayDraw d = quad(0, 0, 320, 240, {0, 0, 1, 0.5f});
        d.clip = {100, 100, 20, 20};
        out.push_back(d);
    }, 10);
    rs.AddOverlay([&](std::vector<OverlayDraw>& out, int w, int h) {
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        out.push_back(quad(10, 10, 50, 30, {1, 0, 0, 1}));
        auto tex = std::make_shared<Texture2D>(1, 1);
        tex->SetPixel(0, 0, {0, 1, 0, 1});
        OverlayDraw d = quad(100, 100, 140, 140, Color::White());
        d.texture = tex;
        out.push_back(d);
    });
    Image img = Shoot();
    EXPECT_EQ(img.At({30, 20, 0}), Color(1, 0, 0, 1));
    EXPECT_EQ(img.At({5, 5, 0}), Color(0, 0, 0, 1));
    Color blended = img.At({110, 110, 0});  // half blue over the textured green, inside the clip
    EXPECT_NEAR(blended.g, 0.5f, 0.02f);
    EXPECT_NEAR(blended.b, 0.5f, 0.02f);
    EXPECT_EQ(blended.a, 1.0f);  // still opaque
    EXPECT_EQ(img.At({130, 130, 0}), Color(0, 1, 0, 1));  // outside the clip
    EXPECT_EQ(rs.LastStats().drawCalls, 3);

    rs.RemoveOverlay(top);
    EXPECT_EQ(Shoot().At({110, 110, 0}), Color(0, 1, 0, 1));
}
