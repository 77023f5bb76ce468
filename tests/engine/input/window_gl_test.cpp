// With a window open the input system hears the window's events by itself.
// Uses SDL's offscreen driver: no display needed.
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Engine;

TEST(WindowInput, TheWindowsMouseBecomesAPointerWithoutWiring) {
    Runtime runtime;
    std::string error;
    auto window = Window::OpenOffscreen(320, 200, error);
    ASSERT_TRUE(window) << error;
    InputSystem::Get();  // what a gesture or the UI would make
    runtime.Frame();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    window->PumpEvents();
    runtime.Frame();
    ASSERT_EQ(InputSystem::Get().Pointers().size(), 1u);
    EXPECT_EQ(InputSystem::Get().Pointers()[0].kind, PointerKind::Mouse);
    EXPECT_EQ(InputSystem::Get().Pointers()[0].position.x, 10.0f);
    EXPECT_EQ(InputSystem::Get().Pointers()[0].position.y, 180.0f);  // from the bottom of 200
    // A resized window: the screen (and so the canvases) and the pointers follow.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
    window->PumpEvents();
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 300);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 20;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    window->PumpEvents();
    runtime.Frame();
    EXPECT_EQ(InputSystem::Get().Pointers()[0].position, Vector2(30, 280));
    // Closing the window ends its pointers.
    window.reset();
    runtime.Frame();
    ASSERT_EQ(InputSystem::Get().Pointers().size(), 1u);
    EXPECT_TRUE(InputSystem::Get().Pointers()[0].cancelled);
    runtime.Frame();
    EXPECT_TRUE(InputSystem::Get().Pointers().empty());
}
