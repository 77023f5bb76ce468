// Shots as drawn: 0.5 s after a tap the explosion shows in its colour, and
// the contact sheet of all 22 kinds, each 0.3 s after a shot into a level-3
// model, has 22 pictures that all differ. The pictures are written to
// <build>/game/ (and the sheet to $VW_BULLET_SHEET when set) for a person
// to judge.
#include "tests/game/scene/GameSceneFixture.h"

#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/model/ShooterController.h"
#include "game/model/VoxelBullet.h"
#include "voxels/Voxel.h"
#include "voxels/VoxelGroup.h"

#include <glm/common.hpp>

#include <cstdlib>
#include <filesystem>

using namespace Engine;
using namespace GameSceneTest;
using namespace Kelvo;
using MT = Kelvo::Define::MissileType;
using CT = Kelvo::Define::ColorType;

namespace {

// Plays the game in an offscreen 480 x 270 window, fires missiles with scripted taps and judges
// the captured pixels. SetUp leaves a loaded model in vm; a test then calls Fire, lets game time
// pass and calls Capture. The picture helpers share one layout, four bytes per pixel with the top
// row first. Clear takes away bullets, effects and damage after a shot, so that the next kind
// meets a whole model and its picture shows its own hit.
struct Shots : GameRun<> {
    static constexpr int W = 480, H = 270;
    std::unique_ptr<Window> window;
    ViewModel::GameViewModel* vm = nullptr;

    // A fatal failure in here makes GoogleTest skip the test body, which is why the tests use vm
    // without checking it.
    void SetUp() override {
        std::string error;
        window = Window::OpenOffscreen(W, H, error);
        ASSERT_TRUE(window) << error;
        std::filesystem::create_directories(std::string(VW_BUILD_DIR) + "/game");
        Select({Define::CarType::Car1, CT::Blue, 3, false, Define::MapType::Defalut});
        vm = EnterGame();
        ASSERT_NE(vm, nullptr);
        RunSeconds(1.5);
    }
    std::vector<uint8_t> Capture() {
        std::vector<uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(RenderSystem::Get().Capture(W, H, rgba, error)) << error;
        return rgba;
    }
    static void Save(const std::vector<uint8_t>& rgba, int w, int h, const std::string& file) {
        Texture2D t(w, h);
        std::vector<Color32> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)  // the texture's rows run bottom-up
            for (int x = 0; x < w; ++x) {
                // Capture's rows run top-down, so the row is mirrored: with h = 270, texture row 0
                // comes from captured row 269. The captured alpha is dropped for 255, so the
                // written picture is opaque.
                const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
                px[static_cast<size_t>(y) * w + x] = Color32{p[0], p[1], p[2], 255};
            }
        t.SetPixels32(std::move(px));
        std::string error;
        EXPECT_TRUE(t.SavePng(file, error)) << error;
    }
    // The centre of the box around the voxel positions, not their mean, so a dense corner does not
    // pull the aim aside. With no voxels the two start values cancel out and the result is the
    // origin.
    Vector3 Middle() {
        Vector3 lo(1e9f), hi(-1e9f);
        for (auto& v : vm->BlockCntr()->Group()->voxels) {
            lo = glm::min(lo, v->GetTransform()->Position());
            hi = glm::max(hi, v->GetTransform()->Position());
        }
        return (lo + hi) * 0.5f;
    }
    // The kind is set on both the player and the shooter before the tap. The aim is worked out
    // anew for each shot, so it follows a moved camera. The caller has to run the game afterwards
    // for the shot to play out.
    void Fire(MT kind, CT colour) {
        vm->PlayerCntr()->SelectMissile(kind);
        vm->ShooterCntr()->MissileChanged(kind, colour);
        Vector3 s = vm->CameraCntr()->Camera()->WorldToScreenPoint(Middle());
        // Scripted fingers are in window pixels of the game's screen; the
        // camera maps the capture's size.
        Fingers("0 tap " + std::to_string(s.x) + " " + std::to_string(s.y));
    }
    // A picture at half the size (2 x 2 pixels averaged).
    static std::vector<uint8_t> Half(const std::vector<uint8_t>& px) {
        constexpr int tw = W / 2, th = H / 2;
        std::vector<uint8_t> tile(static_cast<size_t>(tw) * th * 4);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Four bytes add up to as much as 1020, so the sum needs an int; the division
                    // by 4 rounds down.
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) sum += px[((static_cast<size_t>(2 * y + dy) * W) + 2 * x + dx) * 4 + c];
                    tile[(static_cast<size_t>(y) * tw + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
                }
        return tile;
    }
    void Clear() {
        auto* shooter = vm->ShooterCntr();
        while (!shooter->BulletContainer().empty()) shooter->RemoveBulletToList(shooter->BulletContainer().front().Get());
        shooter->EffectReset();
        shooter->SubBulletReset();
        vm->BlockCntr()->BlockReset();
        RunSeconds(0.5);
    }
};

int Count(const std::vector<uint8_t>& px, bool (*test)(int, int, int)) {
    int n = 0;
    // Alpha is not tested. The bound i + 3 skips an incomplete last pixel and gives 0 for an empty
    // capture.
    for (size_t i = 0; i + 3 < px.size(); i += 4) n += test(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(Shots, HalfASecondAfterATapTheExplosionShowsItsColour) {
    // Red and blue must be bright and green below 70% of both: (200, 100, 200) passes as 100 <
    // 140, while white fails as 255 is not below 178.5.
    auto magenta = [](int r, int g, int b) { return r > 150 && b > 150 && g < r * 0.7f && g < b * 0.7f; };
    // Magenta that the scene shows before the shot is counted first, so that the test measures
    // what the explosion adds.
    const int before = Count(Capture(), magenta);
    Fire(MT::Plasma, CT::Purple);
    RunSeconds(0.5);
    auto after = Capture();
    Save(after, W, H, std::string(VW_BUILD_DIR) + "/game/bullet_shot_plasma_purple.png");
    EXPECT_GT(Count(after, magenta), before + 400) << "before " << before;
    EXPECT_GT(Kelvo::Model::BlockController::ActiveVoxelList().size(), 10u);
}

TEST_F(Shots, TheContactSheetOfAll22KindsShows22DifferentPictures) {
    constexpr int cols = 6, tw = W / 2, th = H / 2;
    // Nearer than the start view, so that a small hit shows in a small picture.
    vm->CameraCntr()->m_cam->SetLocalPosition(Vector3(0, 0, -6.5f));
    std::vector<std::vector<uint8_t>> tiles, flights;
    // Relies on the kinds being numbered from 0 without gaps and on Symbol being the last; a kind
    // added after it would not be drawn.
    for (int k = 0; k <= static_cast<int>(MT::Symbol); ++k) {
        const MT kind = static_cast<MT>(k);
        Define::GetPossibleMissileColorTypes(kind);
        const auto& allowed = Define::TempColorTypes();
        // Red wherever the kind allows it, so that pictures differ by the explosion and not by a
        // chosen colour. Otherwise the first allowed colour is taken. The list is a shared scratch
        // array, so it is read before anything else can refill it.
        const CT colour = std::find(allowed.begin(), allowed.end(), CT::Red) != allowed.end() ? CT::Red : allowed[0];
        Fire(kind, colour);
        RunSeconds(0.12);
        flights.push_back(Half(Capture()));
        RunSeconds(0.18);
        tiles.push_back(Half(Capture()));
        Clear();
    }
    ASSERT_EQ(tiles.size(), 22u);
    // Rounds up: (22 + 5) / 6 = 4 rows, the last with four pictures and two cells left in the fill
    // grey of 40.
    const int rows = (22 + cols - 1) / cols;
    auto sheetOf = [&](const std::vector<std::vector<uint8_t>>& pictures) {
        std::vector<uint8_t> sheet(static_cast<size_t>(cols * tw) * rows * th * 4, 40);
        for (size_t i = 0; i < pictures.size(); ++i) {
            // Picture 8 goes to column 2 and row 1, so its corner is at x = 480, y = 135.
            const int ox = static_cast<int>(i % cols) * tw, oy = static_cast<int>(i / cols) * th;
            for (int y = 0; y < th; ++y)
                std::copy_n(&pictures[i][static_cast<size_t>(y) * tw * 4], tw * 4,
                            &sheet[((static_cast<size_t>(oy + y) * cols * tw) + ox) * 4]);
        }
        return sheet;
    };
    const auto sheet = sheetOf(tiles);
    Save(sheet, cols * tw, rows * th, std::string(VW_BUILD_DIR) + "/game/bullet_sheet.png");
    if (const char* out = std::getenv("VW_BULLET_SHEET")) Save(sheet, cols * tw, rows * th, out);
    // The kinds in flight, 0.12 s after the tap, for a person to look at.
    Save(sheetOf(flights), cols * tw, rows * th, std::string(VW_BUILD_DIR) + "/game/bullet_flight_sheet.png");
    // Every two pictures differ somewhere a person sees it: some 10 x 10
    // patch differs clearly in its mean colour (a small hit is a small patch).
    constexpr int P = 10;
    for (size_t a = 0; a < tiles.size(); ++a)
        for (size_t b = a + 1; b < tiles.size(); ++b) {
            double most = 0;
            // Only whole patches are compared: 24 across and 13 down. The lowest 5 of the 135 rows
            // are left out.
            for (int py = 0; py + P <= th; py += P)
                for (int px = 0; px + P <= tw; px += P) {
                    double d[3] = {0, 0, 0};
                    for (int y = py; y < py + P; ++y)
                        for (int x = px; x < px + P; ++x)
                            for (int c = 0; c < 3; ++c) {
                                const size_t i = (static_cast<size_t>(y) * tw + x) * 4 + c;
                                // The differences keep their sign while they are summed, so
                                // scattered noise cancels out and a shift of the whole patch
                                // remains.
                                d[c] += tiles[a][i] - tiles[b][i];
                            }
                    // Adds up the mean differences of the three channels. A patch 20 higher in red
                    // and 15 lower in green scores 35 and passes the limit of 30; the strongest
                    // patch decides for the pair.
                    most = std::max(most, (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) / (P * P));
                }
            EXPECT_GT(most, 30.0) << "kinds " << a << " and " << b << " look alike";
        }
}
