#pragma once
// InputSystem: the runtime's pointers and the gestures that read them.
// Reached through InputSystem::Get() (a subsystem of the current Runtime).
//
// While a window is open the system listens to it by itself (an
// SdlInputSource made at the first input step that finds the window, and
// dropped when the window closes); other sources, like scripts, come on top.
// The system is made by its first user (a gesture, the UI, a script).
//
// At the input step of every frame (the first step):
//   1 every source is polled; its events update the pointers;
//   2 a pointer that went down over a raycast target of the UI is owned by
//     the UI (the touch layers in LayerManager order, or, when no UI touch
//     layer is registered, the UI hit test while a UI input module is
//     enabled); no gesture ever sees it. The mouse pinch's virtual fingers
//     are the exception: they always belong to the gestures;
//   3 every enabled UI input module hands the pointers to its processor (the
//     UI event system);
//   4 every enabled gesture steps, in the order the gestures were enabled.
// So gesture states change only here, and polling them later in the frame
// sees the last state of the frame. A pointer that goes down and lifts
// within one step (a quick click, a tap during a frame hitch) is held down
// until the next step and lifts there: everything that looks once per frame
// sees every press down for at least one frame.
//
// Movement thresholds of the gestures and the UI are in points, 1/160 inch
// (PointsToPixels), so that a finger's jitter weighs the same on any
// display.
#include "engine/core/Object.h"
#include "engine/core/RefList.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSource.h"
#include "engine/input/Pointer.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Gesture;
class TouchLayer;
class UIInputModule;

// The ordered list of touch layers. A pointer going down is offered to the
// layers front to back; the first that hits takes it. Destroyed layers drop
// out by themselves.
class LayerManager {
public:
    // Inserts at index (clamped; -1 = at the end). False when already listed.
    bool AddLayer(TouchLayer* layer, int index = -1);
    bool RemoveLayer(TouchLayer* layer);
    // Moves the layer at `at` to position `to`; out-of-range indices do nothing.
    void ChangeLayerIndex(int at, int to);
    std::vector<TouchLayer*> Layers() const;
    int Count() const { return static_cast<int>(Layers().size()); }

private:
    void Prune() const;
    mutable std::vector<Ref<TouchLayer>> m_layers;
};

class InputSystem : public Subsystem {
public:
    static InputSystem& Get();

    // Sources are owned by the system and polled in the order added. Removing
    // one ends its pointers (cancelled) at the next input step.
    InputSource* AddSource(std::unique_ptr<InputSource> source);
    void RemoveSource(InputSource* source);
    template <class T, class... A> T* AddSource(A&&... args) {
        return static_cast<T*>(AddSource(std::make_unique<T>(std::forward<A>(args)...)));
    }

    // Pointers that are down, plus those released in this frame's input
    // step (flagged releasedThisFrame), in the order they went down.
    const std::vector<Pointer>& Pointers() const { return m_pointers; }
    const Pointer* FindPointer(int32_t id) const;

    // Installed by the UI: true when a raycast target of the UI is under the
    // screen position (pixels, origin bottom-left). Called when a pointer goes down.
    using HitTest = std::function<bool(Vector2 screenPos)>;
    void SetUIHitTest(HitTest hit) { m_uiHitTest = std::move(hit); }
    bool UIHit(Vector2 screenPos) const { return m_uiHitTest && m_uiHitTest(screenPos); }
    // Whether a pointer going down there now would belong to the UI (step 2 below).
    bool OverUI(Vector2 screenPos) const;

    LayerManager& Layers() { return m_layers; }

    // Where a scripted click on the UI object at the path lands (screen
    // pixels); installed by the UI. Empty, with the reason in `error`, when
    // there is no such object or a click there would not reach it.
    using PathResolver = std::function<std::optional<Vector2>(const std::string& path, std::string& error)>;
    void SetPathResolver(PathResolver r) { m_pathResolver = std::move(r); }
    std::optional<Vector2> ResolvePath(const std::string& path, std::string& error) const;

    // Mouse-wheel scrolls that this frame's input step delivered over the
    // UI, in the order they came (cleared at the next input step).
    const std::vector<ScrollEvent>& Scrolls() const { return m_scrolls; }

    // The display's density in pixels per inch; 0 while unknown (no window,
    // or a display that does not say). Taken from the window when one opens.
    float ScreenDpi() const { return m_dpi; }
    void SetScreenDpi(float dpi) { m_dpi = dpi > 0 ? dpi : 0; }
    // Pixels of a length in points (1/160 inch). Never fewer pixels than
    // points: on a coarse or unknown display a point is one pixel.
    float PointsToPixels(float points) const { return points * std::max(1.0f, m_dpi / 160.0f); }

    // Engine internals: gestures, modules and the frame.
    void AddGesture(Gesture* g);
    void RemoveGesture(Gesture* g);
    void AddModule(UIInputModule* m);
    void RemoveModule(UIInputModule* m);
    void Input() override;

private:
    void FollowWindow();
    void Apply(size_t source, const PointerEvent& e, double now);

    std::vector<std::unique_ptr<InputSource>> m_sources;
    std::vector<Pointer> m_pointers;
    std::map<std::pair<size_t, int64_t>, int32_t> m_keys;  // (source slot, key) -> pointer id
    RefList<Gesture> m_gestures;
    RefList<UIInputModule> m_modules;
    LayerManager m_layers;
    HitTest m_uiHitTest;
    PathResolver m_pathResolver;
    int32_t m_nextId = 1;
    size_t m_nextSlot = 0;
    std::vector<size_t> m_slots;  // slot of each source
    InputSource* m_windowSource = nullptr;
    std::vector<int32_t> m_pendingCancels;  // pointers of removed sources
    struct HeldRelease {
        int32_t id;
        Vector2 position;
        bool cancelled;
    };
    std::vector<HeldRelease> m_heldReleases;  // lifted in the step they went down
    std::vector<ScrollEvent> m_scrolls;
    float m_dpi = 0;
    const void* m_window = nullptr;
};

} // namespace Engine
