/*
 * Translates SDL touch, mouse and keyboard events into pointer events. Handle takes one event at a
 * time, from the window's listener or a direct call: fingers are queued in m_queue, wheel steps
 * wait in m_wheel, and button, cursor and chord changes go straight to m_mouse. Poll knows the
 * time, which Handle does not, so it passes on the wheel steps, empties both queues and lets
 * m_mouse add its events. Positions are converted on arrival to drawable pixels with a bottom-left
 * origin.
 */
#include "engine/input/SdlInputSource.h"

#include "engine/platform/Window.h"

#include <SDL.h>

namespace Engine {

SdlInputSource::SdlInputSource(Window* window) : m_window(window) {
    // The listener captures this, so it must not outlive the object; the destructor removes it.
    if (m_window) m_listener = m_window->AddListener([this](const void* e) { Handle(e); });
}

SdlInputSource::SdlInputSource(int width, int height) : m_width(width), m_height(height) {}

SdlInputSource::~SdlInputSource() {
    // The window is called only while Window::Main() still returns it; otherwise the stored
    // pointer is compared but not followed.
    if (m_window && Window::Main() == m_window) m_window->RemoveListener(m_listener);
}

float SdlInputSource::DisplayDpi() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    // Without a current GL window this asks about display 0. SDL reports failure as a negative
    // index, which is tested before the query.
    int display = w ? SDL_GetWindowDisplayIndex(w) : 0;
    float diagonal = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
    // Virtual and misconfigured displays report anything; such a figure is no density.
    return diagonal >= 50 && diagonal <= 1000 ? diagonal : 0;
}

// Window and drawable sizes can differ on high-density displays, where SDL gives mouse positions
// in window units. The window size starts out equal to the drawable size, so the scale is 1 when
// no GL window is current.
void SdlInputSource::Size(int& drawW, int& drawH, int& winW, int& winH) const {
    drawW = winW = m_width;
    drawH = winH = m_height;
    if (!m_window) return;
    drawW = m_window->Width();
    drawH = m_window->Height();
    winW = drawW;
    winH = drawH;
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GetWindowSize(w, &winW, &winH);
}

// With a 2000x1000 drawable in a 1000x500 window, (100, 50) becomes (200, 900). A window size of
// zero falls back to a scale of 1.
Vector2 SdlInputSource::FromWindow(float x, float y) const {
    int dw, dh, ww, wh;
    Size(dw, dh, ww, wh);
    float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    return Vector2(x * sx, static_cast<float>(dh) - y * sy);
}

// Touch positions are fractions of the window, so only the drawable size matters: y 0.25 on a
// height of 1000 becomes 750.
Vector2 SdlInputSource::FromTouch(float x, float y) const {
    int dw, dh, ww, wh;
    Size(dw, dh, ww, wh);
    return Vector2(x * static_cast<float>(dw), (1.0f - y) * static_cast<float>(dh));
}

void SdlInputSource::Handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
        // A finger id is paired with its touch device, so equal ids on two devices stay apart.
        auto id = std::make_pair(static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId));
        PointerEvent pe;
        pe.kind = PointerKind::Touch;
        pe.position = FromTouch(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) {
            // A finger that lands again without having lifted lost its up
            // event: end the old press rather than leave it held for ever.
            if (auto old = m_fingers.find(id); old != m_fingers.end()) {
                PointerEvent gone = pe;
                gone.type = PointerEvent::Type::Cancel;
                gone.key = old->second;
                m_queue.push_back(gone);
            }
            // Each landing gets a new key, so a finger id that SDL uses again is not mistaken for
            // the earlier press.
            m_fingers[id] = m_nextFinger++;
            pe.type = PointerEvent::Type::Down;
        } else {
            auto it = m_fingers.find(id);
            // A move or lift without a recorded landing has no key and is dropped.
            if (it == m_fingers.end()) return;
            pe.type = e.type == SDL_FINGERUP ? PointerEvent::Type::Up : PointerEvent::Type::Move;
            pe.key = it->second;
            if (e.type == SDL_FINGERUP) m_fingers.erase(it);
        }
        if (e.type == SDL_FINGERDOWN) pe.key = m_fingers[id];
        m_queue.push_back(pe);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        if (e.type == SDL_MOUSEBUTTONDOWN) m_mouse.ButtonDown(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        else m_mouse.ButtonUp(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        m_mouse.CursorMoved(FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        Vector2 steps(e.wheel.preciseX, e.wheel.preciseY);
        // SDL negates the steps in flipped mode; negating them again keeps x to the right and y
        // up.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        // Cursor and Shift are stored with the steps because both may change before the next Poll.
        m_wheel.push_back({FromWindow(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)), steps, m_shift});
        return;
    }
    case SDL_KEYDOWN:
        m_shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        if (e.key.keysym.sym == SDLK_SPACE && (e.key.keysym.mod & KMOD_SHIFT)) m_mouse.ChordDown(m_mouse.Cursor());
        return;
    case SDL_KEYUP:
        m_shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        // Letting go of either key ends the chord, so ChordUp is also called after a plain Space.
        if (e.key.keysym.sym == SDLK_SPACE || e.key.keysym.sym == SDLK_LSHIFT || e.key.keysym.sym == SDLK_RSHIFT)
            m_mouse.ChordUp();
        return;
    default:
        return;
    }
}

void SdlInputSource::Poll(double now, std::vector<PointerEvent>& out) {
    for (auto& w : m_wheel) m_mouse.Wheel(w.cursor, w.steps.y, now, w.steps.x, w.shift);
    m_wheel.clear();
    // Touches and mouse keep their relative order only within each kind;
    // a touchscreen and a mouse used in the very same frame is no real case.
    out.insert(out.end(), m_queue.begin(), m_queue.end());
    m_queue.clear();
    m_mouse.Poll(now, out);
}

} // namespace Engine
