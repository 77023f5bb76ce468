/*
 * Opens the program's one SDL window with its OpenGL context and does the per-frame work on it:
 * events, clearing, swapping and frame pacing. Open refuses while g_main is set; the destructor
 * clears it, so another window may follow. The drawable size kept in the object is read again on
 * opening, on size events and on fullscreen changes. PumpEvents offers a few keys to the key
 * handler, then passes every event to the listeners.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace Engine {
namespace {
Window* g_main = nullptr;
// Grows by one per opened window, so 0 from ContextGeneration means no window, and a changed
// number tells holders of GL objects that theirs belong to an earlier context.
uint64_t g_generations = 0;

// Must run before SDL_CreateWindow, since SDL picks the window's pixel format from these values. A
// sample count of 1 or less turns multisampling off.
void ContextAttributes(bool gles, int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
}
} // namespace

Window* Window::Main() { return g_main; }
uint64_t Window::ContextGeneration() { return g_main ? g_main->m_generation : 0; }

std::unique_ptr<Window> Window::OpenOffscreen(int width, int height, std::string& error) {
    Options o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    return Open(o, error);
}

std::unique_ptr<Window> Window::Open(const Options& o, std::string& error) {
    if (g_main) { error = "a window is already open"; return nullptr; }
    // SDL picks its video driver during initialization, so the hint has to come first.
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display (DISPLAY is not set); use --headless";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.offscreen) flags |= SDL_WINDOW_HIDDEN;
    const char* profile = o.gles ? "OpenGL ES 3.0" : "OpenGL 3.3";
    SDL_Window* w = nullptr;
    SDL_GLContext ctx = nullptr;
    // With multisampling first; a driver that has none gets the plain picture.
    const int tries[2] = {o.offscreen ? 1 : std::max(o.samples, 1), 1};
    // 4 samples give the tries 4 and 1; 0 or 1 samples, or offscreen, give a single try at 1.
    // After a fallback that works, error still holds the first try's message, so success is told
    // by the returned pointer.
    for (int i = 0; i < (tries[0] > 1 ? 2 : 1) && !ctx; ++i) {
        ContextAttributes(o.gles, tries[i]);
        w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!w) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        ctx = SDL_GL_CreateContext(w);
        if (!ctx) {
            error = std::string("cannot create an ") + profile + " context: " + SDL_GetError();
            // The next try needs a new window, as the sample count is fixed when one is created.
            SDL_DestroyWindow(w);
            w = nullptr;
        }
    }
    if (!ctx) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(o.vsync && !o.offscreen ? 1 : 0);
    auto win = std::unique_ptr<Window>(new Window());
    win->m_window = w;
    win->m_context = ctx;
    win->m_offscreen = o.offscreen;
    win->m_gles = o.gles;
    win->m_generation = ++g_generations;
    SDL_GL_GetDrawableSize(w, &win->m_width, &win->m_height);
    win->m_lastTicks = SDL_GetTicks64();
    g_main = win.get();
    return win;
}

// The context goes before its window, and both before the video subsystem, whose start in Open
// this quit balances.
Window::~Window() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (g_main == this) g_main = nullptr;
}

bool Window::PumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The loop keeps draining after a quit, so listeners see the remaining events too.
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &m_width, &m_height);
        if (e.type == SDL_KEYDOWN && !e.key.repeat && m_keyHandler) {
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) m_keyHandler(Key::Back);
            else if (k == SDLK_F11) m_keyHandler(Key::ToggleFullscreen);
            else if (k == SDLK_F12) m_keyHandler(Key::Screenshot);
        }
        auto listeners = m_listeners;  // a listener may remove itself
        for (auto& [id, l] : listeners) l(&e);
    }
    return open;
}

void Window::Clear(float r, float g, float b) {
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned int);
    static auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    static auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    if (!clearColor || !clear) return;
    clearColor(r, g, b, 1.0f);
    clear(0x00004000u | 0x00000100u);  // colour and depth buffer bits
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window)); }

void Window::LimitFrameRate(int fps) {
    // Without a limit the time base still moves on, so a limit set later counts from the latest
    // call.
    if (fps <= 0) { m_lastTicks = SDL_GetTicks64(); return; }
    // Whole milliseconds: 60 fps gives 16, so a call 10 ms after the last one waits 6. A late
    // frame does not wait, and its delay is not made up later.
    Uint64 frameMs = static_cast<Uint64>(1000 / fps);
    Uint64 now = SDL_GetTicks64();
    if (now - m_lastTicks < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - (now - m_lastTicks)));
    m_lastTicks = SDL_GetTicks64();
}

int Window::AddListener(Listener l) {
    int id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(l));
    return id;
}

void Window::SetFullscreen(bool on) {
    auto* w = static_cast<SDL_Window*>(m_window);
    if (!w || m_offscreen) return;
    if (on == IsFullscreen()) return;
    // Saved before the switch, while the window still has its windowed size.
    if (on) SDL_GetWindowSize(w, &m_windowedWidth, &m_windowedHeight);
    SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager nothing gives the window its size back.
    if (!on && m_windowedWidth > 0) SDL_SetWindowSize(w, m_windowedWidth, m_windowedHeight);
    SDL_GL_GetDrawableSize(w, &m_width, &m_height);
}

bool Window::IsFullscreen() const {
    auto* w = static_cast<SDL_Window*>(m_window);
    // The desktop flag has several bits, one shared with plain fullscreen, so the whole mask is
    // compared.
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::SetTitle(const std::string& title) {
    if (m_window) SDL_SetWindowTitle(static_cast<SDL_Window*>(m_window), title.c_str());
}

void Window::SetIcon(const uint8_t* rgba, int width, int height) {
    if (!m_window || !rgba || width <= 0 || height <= 0) return;
    // The surface borrows the caller's pixels, in rows of width * 4 bytes (32 wide: 128); freeing
    // it leaves them with the caller.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(static_cast<SDL_Window*>(m_window), s);
    SDL_FreeSurface(s);
}

void Window::RemoveListener(int id) {
    std::erase_if(m_listeners, [id](auto& p) { return p.first == id; });
}

} // namespace Engine
