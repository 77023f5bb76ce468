// Renders with a real GL context (SDL's offscreen driver when there is no
// display) and reads the pixels back. With VW_TEST_GLES set the context is
// OpenGL ES 3.0, otherwise desktop OpenGL 3.3 (the test script runs both).
#include "RenderFixture.h"

#include "engine/platform/Window.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#include <cmath>
#include "engine/core/Log.h"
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

bool TestGLES() {
    const char* e = std::getenv("VW_TEST_GLES");
    return e && *e && std::string(e) != "0";
}

std::unique_ptr<Window> OpenOffscreen(std::string& error, bool gles = TestGLES()) {
    Window::Options o;
    o.width = W;
    o.height = H;
    o.offscreen = true;
    o.gles = gles;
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
        ASSERT_EQ(window->IsGLES(), TestGLES());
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

    // The target is read back when asked: a picture drawn but not read
    // before the window closed is not read from a context that is gone.
    red->SetColor({0, 0, 1, 1});
    Shoot();
    window.reset();
    RenderTexture::SetActive(rt.get());
    copy.ReadPixels({0, 0, 64, 32}, 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(copy.GetPixel(32, 16), Color(1, 0, 0, 1));  // the last picture read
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

TEST_F(Screenshot, TheSamePictureOnANewContextAndOnGLES) {
    // What the game shows: voxels with texel colours casting soft shadows, a
    // flash, glass and sparks. The window then closes and another opens (as
    // on a phone's pause): the picture must come back whole; and an ES
    // context must draw it as desktop GL does, to within 1/255.
    LogCapture log;
    Camera* cam = MakeCamera({6, 6, -8}, {0, 0.5f, 0});
    MakeSun({0.4f, -1, 0.6f}, LightShadows::Soft);
    auto palette = std::make_shared<Texture2D>(2, 1);
    palette->SetPixel(0, 0, {1, 0.8f, 0.1f, 1});
    palette->SetPixel(1, 0, {0.1f, 0.7f, 0.3f, 1});
    palette->Apply();
    auto mat = std::make_shared<Material>();
    mat->SetMainTexture(palette);
    auto cube = Mesh::CreateCube();
    for (int i = 0; i < 27; ++i) {
        auto m = cube->Clone();
        m->SetUV(std::vector<Vector2>(m->VertexCount(), Vector2(i % 2 ? 0.75f : 0.25f, 0.5f)));
        MakeObject(m, mat, Vector3(i % 3, i / 3 % 3, i / 9) * 0.5f + Vector3(-0.5f, 0.25f, -0.5f), Vector3(0.5f));
    }
    MakeObject(Mesh::CreatePlane(20), std::make_shared<Material>(), {0, 0, 0});
    auto glass = std::make_shared<Material>(ShaderKind::Transparent);
    glass->SetColor({0.3f, 0.5f, 1, 0.4f});
    MakeObject(Mesh::CreateQuad(), glass, {1.5f, 1, -1.5f}, Vector3(1.5f));
    auto* flash = GameObject::Create("Flash")->AddComponent<Light>();
    flash->m_type = LightType::Point;
    flash->m_color = {1, 0.5f, 0.2f, 1};
    flash->m_range = 3;
    flash->GetTransform()->SetPosition({-1.5f, 0.5f, -1.5f});
    auto* fx = GameObject::Create("Sparks");
    fx->GetTransform()->SetPosition({0, 2, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->m_startColor = {1, 0.6f, 0.1f, 1};
    ps->m_material = std::make_shared<Material>(ShaderKind::Particle);
    ps->m_startSpeed = {0.5f, 1};
    ps->Simulate(1.0f);

    struct Context { const char* what; bool gles; int tolerance; };
    const Context contexts[] = {{"desktop GL", false, 0}, {"a new desktop GL context", false, 0}, {"GL ES", true, 1}};
    std::vector<uint8_t> first;
    for (const Context& c : contexts) {
        window.reset();
        std::string error;
        window = OpenOffscreen(error, c.gles);
        ASSERT_TRUE(window) << c.what << ": " << error;
        Image img = Shoot();
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(W * H * 4)) << c.what;
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
        // The block is drawn, in both palette colours.
        Color top = img.At(cam->WorldToScreenPoint({0, 1.75f, 0}));
        EXPECT_GT(top.r + top.g, 0.8f) << c.what;
        EXPECT_NE(img.At(cam->WorldToScreenPoint({0, 1.75f, 0})), img.At(cam->WorldToScreenPoint({-0.5f, 1.75f, 0}))) << c.what;
        // Nothing moved: the kept instances and shadow map draw the same again.
        EXPECT_EQ(Shoot().rgba, img.rgba) << c.what;
        if (first.empty()) { first = img.rgba; continue; }
        int worst = 0;
        for (size_t i = 0; i < first.size(); ++i) worst = std::max(worst, std::abs(int(first[i]) - int(img.rgba[i])));
        EXPECT_LE(worst, c.tolerance) << c.what;
    }
}

TEST_F(Screenshot, AVoxelFarBelowTheMapLeavesTheShadowsAsTheyAre) {
    // A knocked-off voxel falls 1.5 km in 20 s. Off-screen and under the
    // map, it cannot shadow anything the camera sees, and must not wash the
    // shadow of a cube on the ground out either.
    Camera* cam = MakeCamera({3, 4, -5}, {0.3f, 0.3f, 0});
    auto white = std::make_shared<Material>();
    white->SetColor({0.9f, 0.9f, 0.9f, 1});
    MakeObject(Mesh::CreateCube(), white, {0, 0.5f, 0});
    MakeObject(Mesh::CreatePlane(10), white, {0, 0, 0});
    MakeSun({1, -1, 0}, LightShadows::Soft);
    Vector3 shadowed = cam->WorldToScreenPoint({1.0f, 0, 0});
    Vector3 open = cam->WorldToScreenPoint({-2.5f, 0, -2.5f});
    float inLight = Luma(Shoot().At(open));
    auto* fallen = MakeObject(Mesh::CreateCube(), white, {0, 0, 0}, Vector3(0.06f));
    struct Case { float height; bool shadesOpen; };
    // Last: a block 400 m up on the light's way to the open ground still
    // casts there (it is nearer the light than the shadow map's near plane).
    for (const Case& c : {Case{0, false}, Case{-2000, false}, Case{-3000, false}, Case{400, true}}) {
        if (c.shadesOpen) {
            fallen->GetTransform()->SetPosition(Vector3(-2.5f, 0, -2.5f) - glm::normalize(Vector3(1, -1, 0)) * c.height * 1.41421356f);
            fallen->GetTransform()->SetLocalScale(Vector3(1));
        } else {
            fallen->GetTransform()->SetPosition({-2.5f, c.height, 2.5f});
        }
        Image img = Shoot();
        EXPECT_LT(Luma(img.At(shadowed)), inLight - 0.2f) << c.height;
        if (c.shadesOpen) EXPECT_LT(Luma(img.At(open)), inLight - 0.2f) << c.height;
        else EXPECT_NEAR(Luma(img.At(open)), inLight, 0.03f) << c.height;
    }
}

TEST_F(Screenshot, GPUObjectsStayBoundedUnderEditsAndDroppedTargets) {
    // A 10,000-vertex mesh edited every frame and a camera given a new render
    // texture every frame, the old one dropped: 700 frames leave a handful
    // of GPU copies, not hundreds.
    MakeCamera({0, 3, -6}, {0, 0, 0});
    Camera* mirror = MakeCamera({0, 6, -1}, {0, 0, 0});
    auto big = std::make_shared<Mesh>();
    std::vector<Vector3> v(10000);
    std::vector<Vector2> uv(10000);
    std::vector<int32_t> idx;
    for (int i = 0; i < 10000; ++i) {
        v[i] = {std::cos(i * 0.01f) * (i % 100) * 0.02f, 0.1f * (i % 7), std::sin(i * 0.01f) * 2};
        uv[i] = {(i % 100) / 100.0f, (i / 100) / 100.0f};
    }
    for (int i = 0; i + 2 < 10000; i += 3) idx.insert(idx.end(), {i, i + 1, i + 2});
    big->SetVertices(v);
    big->SetUV(uv);
    big->SetTriangles(idx);
    MakeObject(big, std::make_shared<Material>(), {0, 0, 0});
    MakeObject(Mesh::CreateCube(), std::make_shared<Material>(), {2, 0.5f, 0});
    for (int frame = 0; frame < 700; ++frame) {
        v[frame % 10000].y += 0.01f;
        big->SetVertices(v);
        mirror->SetTargetTexture(std::make_shared<RenderTexture>(32 + frame % 3, 32));
        RenderSystem::Get().RenderFrame();
    }
    detail::GpuCounts held = RenderSystem::Get().GpuObjects();
    EXPECT_LE(held.meshes, 2);
    EXPECT_LE(held.targets, 1);
    EXPECT_LE(held.textures, 1);
}

TEST_F(Screenshot, UnlitAndParticleMaterialsOnMeshesShowTheirOwnColour) {
    // Lit by a bright sun and a flash, an unlit and a particle-kind quad
    // still show exactly their colour; a lit one does not.
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeSun({0, 0, 1}, LightShadows::None)->m_intensity = 2;
    auto* flash = GameObject::Create("Flash")->AddComponent<Light>();
    flash->m_type = LightType::Point;
    flash->m_range = 10;
    flash->GetTransform()->SetPosition({0, 0, -1});
    const Color colour{0.2f, 0.6f, 0.4f, 1};
    struct Case { ShaderKind kind; bool own; float x; };
    const Case cases[] = {{ShaderKind::Unlit, true, -1.5f}, {ShaderKind::Particle, true, 0}, {ShaderKind::Lit, false, 1.5f}};
    for (const Case& c : cases) {
        auto m = std::make_shared<Material>(c.kind);
        m->SetColor(colour);
        MakeObject(Mesh::CreateQuad(), m, {c.x, 0, 0});
    }
    Image img = Shoot();
    for (const Case& c : cases) {
        Color px = img.At(cam->WorldToScreenPoint({c.x, 0, 0}));
        if (c.own) {
            EXPECT_NEAR(px.r, colour.r, 0.01f) << static_cast<int>(c.kind);
            EXPECT_NEAR(px.g, colour.g, 0.01f) << static_cast<int>(c.kind);
        } else {
            EXPECT_GT(px.g, colour.g + 0.1f);
        }
    }
}
