/*
 * Answers size queries from the main window if one is open, else from a record kept per Runtime,
 * and with no Runtime either falls back to 1280 x 720.
 */
#include "engine/platform/Screen.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"

#include <algorithm>

namespace Engine {
namespace {
struct HeadlessScreen : Subsystem {
    int width = 1280, height = 720;
};
HeadlessScreen* State() {
    Runtime* r = Runtime::CurrentOrNull();
    return r ? &r->System<HeadlessScreen>() : nullptr;
}
} // namespace

namespace Screen {
int Width() {
    if (Window* w = Window::Main()) return w->Width();
    HeadlessScreen* s = State();
    return s ? s->width : 1280;
}
int Height() {
    if (Window* w = Window::Main()) return w->Height();
    HeadlessScreen* s = State();
    return s ? s->height : 720;
}
void SetHeadlessSize(int width, int height) {
    if (HeadlessScreen* s = State()) {
        // Zero and negative sizes are stored as 1; without a Runtime nothing is stored.
        s->width = std::max(width, 1);
        s->height = std::max(height, 1);
    }
}
} // namespace Screen
} // namespace Engine
