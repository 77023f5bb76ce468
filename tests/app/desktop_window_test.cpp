// The desktop shell on a real window (labelled gl: needs a display, the
// test command starts a virtual one): title, F11, F12 and its notice.
#include "app/Desktop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/save/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {
// Queues a key press and pumps it through the window at once, so the key's handler has run by the
// time this returns. SDL_PushEvent gives 1 for a queued event, 0 for a filtered one and a negative
// number on failure. A failed ASSERT leaves only this helper, not the test that called it.
void Press(Engine::Window& w, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    w.PumpEvents();
}

// With the error code passed in, a folder that cannot be opened gives an empty list instead of an
// exception, and the caller's check of the size reports it.
std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& f : fs::directory_iterator(folder, ec)) out.push_back(f.path());
    return out;
}
} // namespace

TEST(DesktopWindow, FullScreenScreenshotsAndTheGamesTitle) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir home;
    // Copied now because HOME is replaced on the next line and put back at the end of the test.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.path.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");

    Engine::Runtime runtime;
    Engine::RenderSystem::Get();
    Engine::Window::Options o;
    o.width = 320;
    o.height = 200;
    std::string error;
    auto window = Engine::Window::Open(o, error);
    ASSERT_TRUE(window) << error;
    VoxelWreck::SetUpDesktopWindow(*window);
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GL_GetCurrentWindow()), "Voxel Wreck");
    runtime.Frame();

    // F12: a PNG in ~/Pictures (made for it) and a notice naming it.
    Press(*window, SDLK_F12);
    auto shots = Files(home.path / "Pictures");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_GT(fs::file_size(shots[0]), 100u);
    Engine::GameObject* notice = Engine::FindGameObject("NoticeText");
    ASSERT_TRUE(notice);
    // The notice writes the home folder as "~", so the expected text is built from the file name
    // alone and not from the temporary path.
    EXPECT_EQ(notice->GetComponent<Engine::Text>()->GetText(),
              "Screenshot saved: ~/Pictures/" + shots[0].filename().string());

    // F11: the desktop's size, with the screen and the canvases following; again: back.
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    Press(*window, SDLK_F11);
    // A window system may report the new size some time after the key press, so several rounds are
    // run. Each pumps events before its frame, which lets that frame see a size that has just
    // arrived.
    for (int i = 0; i < 5; ++i) window->PumpEvents(), runtime.Frame();
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_EQ(Engine::Screen::Width(), desktop.w);
    EXPECT_EQ(Engine::Screen::Height(), desktop.h);
    // Brings the rectangles up to date with the new screen size before the canvas root is measured
    // below.
    Engine::UISystem::Get().RebuildLayout();
    auto* root = dynamic_cast<Engine::RectTransform*>(Engine::FindGameObject("Notice")->GetTransform());
    EXPECT_FLOAT_EQ(root->ScreenRect().width, static_cast<float>(desktop.w));
    Press(*window, SDLK_F11);
    for (int i = 0; i < 5; ++i) window->PumpEvents(), runtime.Frame();
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(Engine::Screen::Width(), 320);

    // The notice goes after its few seconds.
    for (int i = 0; i < 200 && Engine::FindGameObject("NoticeText"); ++i) {
        SDL_Delay(20);
        runtime.Frame();
        VoxelWreck::TickDesktop();
    }
    runtime.Frame();
    EXPECT_FALSE(Engine::FindGameObject("NoticeText"));
    ::setenv("HOME", oldHome.c_str(), 1);
}

#include "app/VoxelizeCommand.h"
#include "engine/render/Texture2D.h"

#include <fstream>

// Without --texture, voxelize's picture takes the colours of the texture
// the OBJ's material names.
TEST(DesktopWindow, VoxelizeColoursItsPictureFromTheObjsMaterial) {
    TempDir dir;
    // A unit cube of six quads whose corners all share the texture coordinate 0.25 0.5. In the 2 x
    // 1 texture below, u = 0.25 is the centre of the left pixel, so the whole cube should be red,
    // and any blue would mean the wrong pixel was read.
    std::ofstream(dir.path / "box.obj")
        << "mtllib box.mtl\nusemtl Red\n"
           "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\nv 1 0 1\nv 0 1 1\nv 1 1 1\nvt 0.25 0.5\n"
           "f 1/1 3/1 4/1 2/1\nf 5/1 6/1 8/1 7/1\nf 1/1 2/1 6/1 5/1\nf 3/1 7/1 8/1 4/1\n"
           "f 1/1 5/1 7/1 3/1\nf 2/1 4/1 8/1 6/1\n";
    std::ofstream(dir.path / "box.mtl") << "newmtl Red\nKd 1 1 1\nmap_Kd paint.png\n";
    Engine::Texture2D paint(2, 1);
    paint.SetPixels({{1, 0, 0, 1}, {0, 0, 1, 1}});
    std::string error;
    ASSERT_TRUE(paint.SavePng((dir.path / "paint.png").string(), error)) << error;

    // Runs the command on the box and returns the centre pixel of the picture it wrote: a 100 x 80
    // picture would give index 40 * 100 + 50 = 4050. If the picture cannot be loaded, the failure
    // is recorded and a default colour returned, so the caller still goes on.
    auto middle = [&](const char* name) {
        VoxelWreck::VoxelizeOptions o;
        o.mesh = (dir.path / "box.obj").string();
        o.level = 4;
        o.screenshot = (dir.path / name).string();
        testing::internal::CaptureStdout();
        EXPECT_EQ(VoxelWreck::RunVoxelize(o), 0);
        testing::internal::GetCapturedStdout();
        auto shot = Engine::Texture2D::LoadPng(o.screenshot, error);
        EXPECT_TRUE(shot) << error;
        return shot ? shot->RawPixels()[static_cast<size_t>(shot->Height() / 2 * shot->Width() + shot->Width() / 2)]
                    : Engine::Color32{};
    };
    Engine::Color32 red = middle("red.png");
    // Compared by ratio, so the exact brightness does not matter: with red at 200, green and blue
    // must each stay below 100.
    EXPECT_GT(red.r, 2 * red.g) << int(red.r) << " " << int(red.g) << " " << int(red.b);
    EXPECT_GT(red.r, 2 * red.b);
    // Without the library the model is plain grey.
    std::filesystem::remove(dir.path / "box.mtl");
    // middle() captures stdout while this capture is open. That works because the two streams are
    // captured independently.
    testing::internal::CaptureStderr();
    Engine::Color32 grey = middle("grey.png");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("box.mtl' cannot be read; the model stays grey"),
              std::string::npos);
    // Grey allows a small tint: red 120 with blue 131 passes, a difference of 12 does not.
    EXPECT_LT(std::abs(int(grey.r) - int(grey.b)), 12) << int(grey.r) << " " << int(grey.g) << " " << int(grey.b);
}
