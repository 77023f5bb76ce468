#pragma once
// SdlInputSource: the window's touch and mouse input as pointer events.
// Touchscreen fingers are pointers of their own; the mouse goes through
// MouseEmulation (left button, wheel pinch, Shift+Space second finger).
// Touch events that SDL makes up from the mouse, and mouse events it makes
// up from touches, are dropped so that nothing counts twice.
#include "engine/input/InputSource.h"
#include "engine/input/MouseEmulation.h"

#include <map>
#include <utility>

namespace Engine {

class Window;

class SdlInputSource : public InputSource {
public:
    // Listens to the window's events until destroyed.
    explicit SdlInputSource(Window* window);
    // Without a window: events come through Handle() and map onto a drawable
    // of the given size (the window is also taken to be that size).
    SdlInputSource(int width, int height);
    ~SdlInputSource() override;

    // Pixels per inch of the display the current window is on; 0 when
    // unknown or not believable.
    static float DisplayDpi();

    // One SDL event (const SDL_Event*); the time is taken at the next Poll.
    void Handle(const void* sdlEvent);
    void Poll(double now, std::vector<PointerEvent>& out) override;

private:
    Vector2 FromWindow(float x, float y) const;  // window coordinates, top-left origin
    Vector2 FromTouch(float x, float y) const;   // normalised, top-left origin
    void Size(int& drawW, int& drawH, int& winW, int& winH) const;

    Window* m_window = nullptr;
    int m_listener = 0;
    int m_width = 0, m_height = 0;
    MouseEmulation m_mouse;
    std::vector<PointerEvent> m_queue;
    struct Wheel {
        Vector2 cursor;
        Vector2 steps;  // x right, y up
        bool shift;
    };
    std::vector<Wheel> m_wheel;  // stamped at Poll
    bool m_shift = false;        // as the last key event left it
    std::map<std::pair<int64_t, int64_t>, int64_t> m_fingers;
    int64_t m_nextFinger = 1;
};

} // namespace Engine
