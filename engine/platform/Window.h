#pragma once
// Window: the SDL2 window with its GL context — OpenGL 3.3 core, or OpenGL
// ES 3.0 with `gles` (the default on Android) — or, with `offscreen`, such a
// context on SDL's offscreen video driver, for screenshots without any
// display. One window at a time per process; closing it and opening another
// gives a new context (as a phone does on every pause), which
// ContextGeneration() tells apart from the old one.
//
// Event listeners receive every SDL event as an opaque pointer (cast to
// const SDL_Event* in modules that include SDL: input, UI); the window
// itself handles quit and resize.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Window {
public:
    struct Options {
        std::string title = "Voxel Wreck";
        int width = 1280;
        int height = 720;
        bool offscreen = false;  // no display needed; nothing is shown
        bool vsync = true;
#ifdef __ANDROID__
        bool gles = true;
#else
        bool gles = false;  // an OpenGL ES 3.0 context instead of desktop GL 3.3 core
#endif
        // Multisampling of the window's own picture (1: none). Asked for when
        // shown; left out when the driver cannot give it. Offscreen windows
        // and screenshots never multisample.
        int samples = 4;
    };
    // Null with a one-line reason in `error` when no window or GL context of
    // the asked profile can be had.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    // A window of that size that shows nothing (screenshots, tests), on the
    // default GL profile; null with a reason as Open.
    static std::unique_ptr<Window> OpenOffscreen(int width, int height, std::string& error);
    ~Window();

    // The window of this process, or null.
    static Window* Main();
    // Tells GL contexts apart: a new number for each window opened, 0 while
    // none is open. GPU objects made under one number are gone under another.
    static uint64_t ContextGeneration();
    bool IsGLES() const { return m_gles; }

    // Handles pending events; false once the user asked to close.
    bool PumpEvents();
    void SwapBuffers();
    // Clears the default framebuffer (used before a renderer exists).
    void Clear(float r, float g, float b);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Offscreen() const { return m_offscreen; }
    // Sleeps so that frames do not come faster than fps (no-op for fps <= 0).
    void LimitFrameRate(int fps);

    using Listener = std::function<void(const void* sdlEvent)>;
    int AddListener(Listener l);
    void RemoveListener(int id);

    // Full screen at the desktop's resolution, or back to the window it was;
    // the drawable size (and with it the UI) follows at the next events.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    void SetTitle(const std::string& title);
    // The window's icon from 8-bit RGBA pixels, rows top first.
    void SetIcon(const uint8_t* rgba, int width, int height);

    // The keys the desktop shell answers (the game itself reads none):
    // Back is Escape, or the system back button of a phone.
    enum class Key { Back, ToggleFullscreen, Screenshot };
    using KeyHandler = std::function<void(Key)>;
    // Called from PumpEvents for a key pressed (not its repeats).
    void SetKeyHandler(KeyHandler h) { m_keyHandler = std::move(h); }

private:
    Window() = default;
    void* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0, m_height = 0;
    bool m_offscreen = false;
    bool m_gles = false;
    uint64_t m_generation = 0;
    unsigned long long m_lastTicks = 0;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListener = 1;
    KeyHandler m_keyHandler;
    int m_windowedWidth = 0, m_windowedHeight = 0;  // before full screen
};

} // namespace Engine
