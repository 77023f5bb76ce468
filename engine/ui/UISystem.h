#pragma once
// UISystem: the canvases of the current Runtime and the graphic raycast
// over them. Made on first use; it installs the UI's hit test and the path
// resolver of scripted clicks into the input system, and the writer that
// puts translated texts (LocalizedText) into the Text of their object.
#include "engine/core/Object.h"
#include "engine/core/RefList.h"
#include "engine/core/Runtime.h"
#include "engine/core/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Canvas;
class EventSystem;
class Font;
struct OverlayDraw;
namespace detail { class UIDrawer; }
class Graphic;
class GameObject;

class UISystem : public Subsystem {
public:
    UISystem();
    ~UISystem() override;
    static UISystem& Get();

    // Raycast targets under the point, topmost first: canvases by sorting
    // layer (the system overlay layer on top, Canvas.h) and order (later
    // enabled on top among equals), then within a canvas the later in
    // hierarchy order (drawn later) first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPos) const;
    Graphic* RaycastTop(Vector2 screenPos) const;

    // Enabled root canvases, bottom first (drawing order, as above).
    std::vector<Canvas*> RootCanvases() const;
    // Graphics of a canvas's tree in drawing order (active ones only).
    static std::vector<Graphic*> GraphicsOf(Canvas* canvas);

    // The screen centre of a UI object found by path ("Canvas/Popup/OK"), if
    // it has a RectTransform and is active.
    std::optional<Vector2> ScreenCenterOf(const std::string& path) const;
    // Where a click on that object lands: the centre of its part left
    // visible by its masks and the screen. Empty, with the reason in
    // `error`, when there is no such object, nothing of it is visible, or
    // the topmost raycast target there is neither it nor inside it (a row
    // scrolled out of its list, a button under a popup).
    std::optional<Vector2> ClickPointOf(const std::string& path, std::string& error) const;

    // Runs the layout groups and size fitters of every canvas, parents
    // first. Done once per frame: before drawing, or at the end of a frame
    // that drew nothing (headless); call it after changing a layout to read
    // the new rectangles at once. Texts keep their layouts between passes
    // while they stay the same.
    void RebuildLayout();
    void EndOfFrame() override;

    // Appends the screen-space canvases, bottom first, to the renderer's
    // screen overlay (the renderer calls this after its cameras in every
    // rendered frame and capture).
    void BuildOverlay(std::vector<OverlayDraw>& draws, int width, int height);

    // DejaVu Sans from the system's fonts, loaded on first use; null (and
    // logged once) when it is missing.
    Font* DefaultFont();
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddEventSystem(EventSystem* e);
    void RemoveEventSystem(EventSystem* e);
    EventSystem* CurrentEventSystem() const;  // the one enabled last

private:
    RefList<Canvas> m_canvases;  // in the order enabled
    RefList<EventSystem> m_eventSystems;
    std::shared_ptr<Font> m_font;
    std::unique_ptr<detail::UIDrawer> m_drawer;
    int m_overlay = 0;
    int m_laidOutForDrawing = -1;  // frame whose drawing ran the layout
    bool m_fontTried = false;
};

} // namespace Engine
