// Draws canvases through the renderer's screen overlay with a real GL
// context (SDL's offscreen driver when there is no display) and reads the
// pixels back.
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"

#include <cstdlib>

using namespace Engine;

namespace {
constexpr int W = 320, H = 240;

struct Draw : UITest::UIFixture {
    std::unique_ptr<Window> window;
    std::vector<uint8_t> rgba;  // top row first
    void SetUp() override {
        std::string error;
        window = Window::OpenOffscreen(W, H, error);
        ASSERT_TRUE(window) << error;
        ASSERT_EQ(Screen::Width(), W);
    }
    void TearDown() override { window.reset(); }
    void Shoot() {
        std::string error;
        ASSERT_TRUE(RenderSystem::Get().Capture(W, H, rgba, error)) << error;
        if (const char* dir = std::getenv("VW_SCREENSHOT_DIR"))
            RenderSystem::Get().SaveScreenshot(std::string(dir) + "/" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                                               W, H, error);
    }
    // y from the bottom, like the UI.
    Color32 At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    GameObject* Panel(const char* name, GameObject* parent, Vector2 pos, Vector2 size, Color c) {
        GameObject* go = Box(name, parent, pos, size);
        go->AddComponent<Image>()->m_color = c;
        return go;
    }
};

TEST_F(Draw, ImagesTextGroupsAndMasksShowOnTheScreen) {
    // Centred on the 320 x 240 screen: (160, 120).
    Panel("Red", canvas->GetGameObject(), {-80, 0}, {60, 60}, Color(1, 0, 0));
    GameObject* faded = Panel("Faded", canvas->GetGameObject(), {80, 0}, {60, 60}, Color(0, 1, 0));
    faded->AddComponent<CanvasGroup>()->m_alpha = 0.5f;
    GameObject* mask = Box("Mask", canvas->GetGameObject(), {0, 80}, {40, 40});  // x 140..180, y 180..220
    mask->AddComponent<RectMask2D>();
    Panel("Wide", mask, {0, 0}, {200, 20}, Color(0, 0, 1));
    GameObject* label = Box("Label", canvas->GetGameObject(), {0, -80}, {200, 60});
    auto* text = label->AddComponent<Text>();
    text->m_text = "HELLO";
    text->m_fontSize = 40;
    text->m_alignment = TextAnchor::MiddleCenter;
    Shoot();

    EXPECT_EQ(At(80, 120), (Color32{255, 0, 0, 255}));
    Color32 g = At(240, 120);
    EXPECT_NEAR(g.g, 128, 2);
    EXPECT_EQ(g.r, 0);
    EXPECT_EQ(At(160, 120), (Color32{0, 0, 0, 255}));  // nothing there
    EXPECT_EQ(At(160, 200).b, 255);                    // the wide bar inside its mask
    EXPECT_EQ(At(120, 200).b, 0);                      // and cut off outside it
    int white = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 60; x < 260; ++x) white += At(x, y).r > 200 && At(x, y).g > 200;
    EXPECT_GT(white, 200);  // the letters
    int outside = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < W; ++x) outside += At(x, y).r > 0;
    EXPECT_EQ(outside, 0);
}

TEST_F(Draw, AHigherCanvasCoversALowerOneAndSpritesAndRawImagesShowTheirTexels) {
    Canvas* top = MakeCanvas("Top", 10);
    Panel("Under", canvas->GetGameObject(), {0, 0}, {100, 100}, Color(1, 0, 0));
    GameObject* over = Panel("Over", top->GetGameObject(), {0, 0}, {50, 50}, Color(1, 1, 1));
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixel(0, 0, Color(0, 0, 1));
    tex->SetPixel(1, 0, Color(1, 1, 0));
    tex->Apply();
    over->GetComponent<Image>()->m_sprite = Sprite::Create(tex, {1, 0, 1, 1});
    // A raw image shows its texture, or the part its uv rectangle picks.
    GameObject* raw = Box("Raw", canvas->GetGameObject(), {-120, 0}, {40, 40});
    auto* rawImage = raw->AddComponent<RawImage>();
    rawImage->m_texture = tex;
    rawImage->m_uvRect = {0, 0, 0.5f, 1};
    Shoot();
    EXPECT_EQ(At(160, 120), (Color32{255, 255, 0, 255}));  // the yellow texel only
    EXPECT_EQ(At(120, 120), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(40, 120), (Color32{0, 0, 255, 255}));  // the blue left half only
    EXPECT_EQ(At(55, 120), (Color32{0, 0, 255, 255}));
}

// What is drawn is what is hit: a mirrored picture shows mirrored, a
// turned bar shows and takes pointers turned, and a canvas on the system
// overlay layer lies over the highest ordinary order.
TEST_F(Draw, MirroredTurnedAndSystemOverlayGraphicsDrawAndHitAsTheyShow) {
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixel(0, 0, Color(0, 0, 1));
    tex->SetPixel(1, 0, Color(1, 1, 0));
    tex->Apply();
    GameObject* arrow = Box("Arrow", canvas->GetGameObject(), {-100, 0}, {80, 40});  // x 20..100
    arrow->AddComponent<RawImage>()->m_texture = tex;
    arrow->GetTransform()->SetLocalScale({-1, 1, 1});
    GameObject* bar = Panel("Bar", canvas->GetGameObject(), {60, 0}, {100, 10}, Color(0, 1, 0));  // centre (220, 120)
    bar->GetTransform()->SetLocalRotation(AngleAxis(90, Vector3(0, 0, 1)));
    Canvas* high = MakeCanvas("Framework", 32767);
    Panel("Screen", high->GetGameObject(), {0, 80}, {60, 40}, Color(1, 0, 0));  // centre (160, 200)
    Canvas* ads = MakeCanvas("Ads", 0);
    ads->m_sortingLayerName = Canvas::kSystemOverlayLayer;
    Panel("Card", ads->GetGameObject(), {0, 80}, {30, 20}, Color(1, 1, 1));
    Shoot();

    EXPECT_EQ(At(40, 120), (Color32{255, 255, 0, 255})) << "mirrored: the right texel on the left";
    EXPECT_EQ(At(80, 120), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(220, 160), (Color32{0, 255, 0, 255})) << "the turned bar stands upright";
    EXPECT_EQ(At(260, 120).g, 0);
    EXPECT_EQ(At(160, 200), (Color32{255, 255, 255, 255})) << "the overlay card is on top";
    EXPECT_EQ(At(180, 200), (Color32{255, 0, 0, 255}));

    auto hit = [](Vector2 p) {
        Graphic* g = UISystem::Get().RaycastTop(p);
        return g ? g->GetGameObject()->Name() : std::string("-");
    };
    EXPECT_EQ(hit({220, 160}), "Bar");
    EXPECT_EQ(hit({260, 120}), "-");
    EXPECT_EQ(hit({40, 120}), "Arrow");
    EXPECT_EQ(hit({160, 200}), "Card");
    EXPECT_EQ(hit({180, 200}), "Screen");
}

} // namespace
