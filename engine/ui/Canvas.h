#pragma once
// Canvas: the root of a tree of UI objects drawn over the 3D view. Screen
// space canvases cover the whole screen; their units are pixels divided by
// the scale factor of the CanvasScaler on the same object. Canvases with a
// higher sorting order are drawn later and so lie on top (and are hit
// first); among equal orders, the one enabled later is on top. A canvas
// under another canvas belongs to that one's tree and order.
//
// One sorting layer stands above all others: canvases whose
// m_sortingLayerName is kSystemOverlayLayer ("SystemOverlay") are drawn
// after, and hit before, every other canvas whatever the orders (the
// framework's canvases use the highest orders there are). It is meant for
// what the system itself lays over the game, like full-screen ad cards;
// among themselves such canvases go by order as above. Other sorting
// layer names, and the render mode, play no part in the order.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

#include <string>

namespace Engine {

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
    VW_COMPONENT(Canvas)
public:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int32_t m_sortingOrder = 0;
    std::string m_sortingLayerName = "Default";
    float m_planeDistance = 100.0f;  // ScreenSpaceCamera: distance in front of the camera
    Ref<Camera> m_worldCamera;

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The screen in pixels, its size in canvas units, and pixels per unit.
    Vector2 ScreenSize() const;
    Vector2 CanvasSize() const { return ScreenSize() / ScaleFactor(); }
    float ScaleFactor() const;
    static constexpr const char* kSystemOverlayLayer = "SystemOverlay";

    // Order among canvases (the root's order for a nested canvas).
    int32_t SortingOrder() const;
    // On the system overlay layer (the root's layer for a nested canvas).
    bool OnSystemOverlayLayer() const;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_renderMode", m_renderMode);
        v("m_sortingOrder", m_sortingOrder);
        v("m_sortingLayerName", m_sortingLayerName);
        v("m_planeDistance", m_planeDistance);
        v("m_worldCamera", m_worldCamera);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine

VW_ENUM_NAMES(Engine::RenderMode, {Engine::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
              {Engine::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"}, {Engine::RenderMode::WorldSpace, "WorldSpace"});
