// A popup over a dimmed screen, drawn with a real GL context (SDL's
// offscreen driver when there is no display) and read back; and clicks
// through the event system at the screen positions of what is drawn.
// The picture is written to <build>/framework_ui_popup.png.
#include "tests/framework/ui/FrameworkUIFixture.h"

#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/MAlert.h"
#include "framework/ui/MDim.h"
#include "framework/ui/MUIManager.h"

using namespace Engine;
using namespace M;

namespace {
constexpr int W = 640, H = 360;  // a third of the canvases' 1920 x 1080
const Color kSky{0.9f, 0.8f, 0.2f, 1};

struct PopupGL : FrameworkUITest::FrameworkUIFixture {
    std::unique_ptr<Window> window;
    std::vector<uint8_t> rgba;  // top row first
    MUIManager* ui = nullptr;

    void SetUp() override {
        std::string error;
        window = Window::OpenOffscreen(W, H, error);
        ASSERT_TRUE(window) << error;
        ASSERT_EQ(Screen::Width(), W);
        // The scene behind the UI: one camera clearing to a bright colour.
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->m_clearFlags = CameraClearFlags::SolidColor;
        cam->m_backgroundColor = kSky;
        ui = MUIManager::instance();
        WithEvents();
    }
    void TearDown() override { window.reset(); }

    void Shoot(const std::string& name) {
        std::string error;
        ASSERT_TRUE(RenderSystem::Get().Capture(W, H, rgba, error)) << error;
        RenderSystem::Get().SaveScreenshot(std::string(VW_BUILD_DIR) + "/" + name + ".png", W, H, error);
    }
    // y from the bottom, like the UI.
    Color32 At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static Vector2 Center(Component* c) {
        return dynamic_cast<RectTransform*>(c->GetTransform())->ScreenRect().Center();
    }
};

TEST_F(PopupGL, DimDarkensTheSceneAndThePopupShowsItsText) {
    Shoot("framework_ui_plain");
    const Color32 sky = At(20, 20);
    ASSERT_NEAR(sky.r, 230, 2);

    int clicks = 0;
    ui->ShowAlert("Garage", "Paint job saved.", [&] { ++clicks; });
    auto* alert = dynamic_cast<MAlert*>(MUIManager::currentPopup());
    ASSERT_TRUE(alert);
    Frames(45);  // the dim's fade and the popup's scale-in are over
    Shoot("framework_ui_popup");

    // Half-alpha black over the scene halves it.
    Color32 dimmed = At(20, 20);
    EXPECT_NEAR(dimmed.r, sky.r / 2, 3);
    EXPECT_NEAR(dimmed.g, sky.g / 2, 3);

    // The panel (900 x 520 canvas units = 300 x 173 pixels) sits in the middle.
    Color32 panel = At(W / 2 - 130, H / 2 + 60);
    EXPECT_GT(panel.r, 230);
    EXPECT_GT(panel.b, 210);

    // Dark letters of the title and description on the light panel.
    auto darkIn = [&](Text* t) {
        Rect r = dynamic_cast<RectTransform*>(t->GetTransform())->ScreenRect();
        int dark = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) dark += At(x, y).r < 120;
        return dark;
    };
    EXPECT_GT(darkIn(alert->tf_title.Get()), 40);
    EXPECT_GT(darkIn(alert->tf_description.Get()), 40);
    // White letters on the blue OK button.
    Rect ok = dynamic_cast<RectTransform*>(alert->bt_ok->GetTransform())->ScreenRect();
    int white = 0, blue = 0;
    for (int y = int(ok.y); y < int(ok.y + ok.height); ++y)
        for (int x = int(ok.x); x < int(ok.x + ok.width); ++x) {
            Color32 c = At(x, y);
            white += c.r > 200 && c.g > 200 && c.b > 200;
            blue += c.b > 200 && c.r < 80;
        }
    EXPECT_GT(white, 20);
    EXPECT_GT(blue, 200);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PopupGL, AClickOnTheButtonCallsItsHandlerAndOneBesideItDoesNot) {
    int clicks = 0;
    ui->ShowAlert("Garage", "Paint job saved.", [&] { ++clicks; });
    auto* alert = dynamic_cast<MAlert*>(MUIManager::currentPopup());
    ASSERT_TRUE(alert);
    Frames(45);
    Vector2 button = Center(alert->bt_ok.Get());
    Rect r = dynamic_cast<RectTransform*>(alert->bt_ok->GetTransform())->ScreenRect();

    TapAt(button + Vector2(r.width * 0.5f + 15, 0));  // on the panel, beside the button
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(MUIManager::PopupCount(), 1);

    TapAt(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(MUIManager::PopupCount(), 0);
    Frames(40);
    Shoot("framework_ui_closed");
    EXPECT_NEAR(At(20, 20).r, 230, 2) << "the dim has faded out";
}

} // namespace
