// The game scene as drawn: a game entered at level 3 shows the model in its
// paint in the middle of the screen, standing on the map under the sky.
// The pictures are written to <build>/game/ for a person to judge.
#include "GameSceneFixture.h"

#include "engine/platform/Window.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "game/model/CameraController.h"

#include <filesystem>

using namespace Engine;
using namespace GameSceneTest;
using namespace Kelvo;

namespace {
constexpr int W = 1280, H = 720;

struct Rgb {
    int r, g, b;
};

struct GameShots : GameRun<> {
    std::unique_ptr<Window> window;
    void SetUp() override {
        std::string error;
        window = Window::OpenOffscreen(W, H, error);
        ASSERT_TRUE(window) << error;
        std::filesystem::create_directories(std::string(VW_BUILD_DIR) + "/game");
    }
    std::vector<uint8_t> Shoot(const std::string& name) {
        std::vector<uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(RenderSystem::Get().Capture(W, H, rgba, error)) << error;
        EXPECT_TRUE(RenderSystem::Get().SaveScreenshot(std::string(VW_BUILD_DIR) + "/game/" + name + ".png", W, H, error))
            << error;
        return rgba;
    }
    // x, y from the top-left corner.
    static Rgb At(const std::vector<uint8_t>& px, int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The share of a block of pixels around (x, y) whose colour passes the test.
    template <class F>
    static float Share(const std::vector<uint8_t>& px, int x, int y, int half, F test) {
        int hits = 0, n = 0;
        for (int j = y - half; j <= y + half; ++j)
            for (int i = x - half; i <= x + half; ++i, ++n) hits += test(At(px, i, j)) ? 1 : 0;
        return static_cast<float>(hits) / static_cast<float>(n);
    }
};

bool Reddish(Rgb c) { return c.r > 60 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Bluish(Rgb c) { return c.b > 60 && c.b > c.r * 2 && c.b > c.g * 1.3f; }

} // namespace

TEST_F(GameShots, TheModelsPaintIsDrawnInTheMiddleOnTheMap) {
    struct Case {
        Define::ColorType color;
        bool (*paint)(Rgb);
        const char* file;
    };
    for (const Case& c : {Case{Define::ColorType::Red, Reddish, "GameScene_Car2_Red_Level3"},
                          Case{Define::ColorType::Blue, Bluish, "GameScene_Car2_Blue_Level3"}}) {
        SCOPED_TRACE(c.file);
        Select({Define::CarType::Car2, c.color, 3, false, Define::MapType::Defalut});
        ViewModel::GameViewModel* vm = EnterGame();
        ASSERT_NE(vm, nullptr);
        runtime.RunFrames(90);  // the loading screen has closed
        auto px = Shoot(c.file);
        EXPECT_GT(Share(px, W / 2, H / 2 + 20, 60, c.paint), 0.25f) << "the paint in the middle";
        // Below the model, the map; the far top, sky or scenery: no paint, and never the void.
        EXPECT_LT(Share(px, W / 2, H - 30, 12, c.paint), 0.1f) << "the ground in front";
        const Rgb ground = At(px, W / 2, H - 30);
        EXPECT_GT(ground.r + ground.g + ground.b, 60) << "lit ground, not a black void";
        const Rgb sky = At(px, W / 2, 20);
        EXPECT_GT(sky.b, 120) << "the sky above";
        for (int y : {5, H / 2, H - 5})
            for (int x : {5, W / 2, W - 5}) {
                const Rgb p = At(px, x, y);
                EXPECT_GT(p.r + p.g + p.b, 40) << x << "," << y;
            }
        vm->Dispose();
        runtime.RunFrames(200);
    }
}

// Every map with the largest vehicle, from the start view and from the far,
// low end of the camera's range behind it: pictures for a person to judge,
// and nowhere a black void.
TEST_F(GameShots, EveryMapAroundTheBus) {
    for (auto map : {Define::MapType::Defalut, Define::MapType::Bridge, Define::MapType::Rooftop,
                     Define::MapType::Park, Define::MapType::Cemetery}) {
        const std::string name = EnumName(map);
        SCOPED_TRACE(name);
        Select({Define::CarType::Bus, Define::ColorType::Yellow, 2, false, map});
        ViewModel::GameViewModel* vm = EnterGame();
        ASSERT_NE(vm, nullptr);
        runtime.RunFrames(90);
        Model::CameraController* cam = vm->CameraCntr();
        for (int view = 0; view < 2; ++view) {
            cam->Reset();
            if (view == 1) {
                const Vector3 e = cam->PivotLimit().InitVec3;
                cam->m_pivot->SetLocalEulerAngles({cam->PivotLimit().Min.x + 1, e.y + 180, 0});
                cam->m_cam->SetLocalPosition({0, 0, cam->CameraLimit().Min.z});
            }
            auto px = Shoot("GameScene_" + name + (view ? "_FarLowBehind" : "_Start"));
            int dark = 0, n = 0;
            for (int y = 0; y < H; y += 8)
                for (int x = 0; x < W; x += 8, ++n) {
                    const Rgb p = At(px, x, y);
                    dark += p.r + p.g + p.b < 24 ? 1 : 0;
                }
            EXPECT_LT(dark, n / 50) << "view " << view;
        }
        cam->Reset();
        vm->Dispose();
        runtime.RunFrames(200);
    }
}
