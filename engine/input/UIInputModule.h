#pragma once
// UIInputModule: connects the pointers to the UI event system on the same
// object. While it is enabled, the UI owns the pointers that go down over
// its raycast targets, and the event system's processor receives the
// pointers once per frame at the input step, before any gesture steps.
// Disabling it cuts the UI off from input (its pointers go to the gestures).
#include "engine/core/Component.h"
#include "engine/input/Pointer.h"

#include <functional>
#include <vector>

namespace Engine {

class UIInputModule : public Behaviour {
    VW_COMPONENT(UIInputModule)
public:
    using Processor = std::function<void(const std::vector<Pointer>&)>;
    // Set by the UI event system; one per module.
    void SetProcessor(Processor p) { m_processor = std::move(p); }
    const Processor& GetProcessor() const { return m_processor; }

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Processor m_processor;
};

// A touch layer decides, when a pointer goes down, whether it is its own.
// Layers take part once added to the input system's LayerManager.
class TouchLayer : public Behaviour {
public:
    virtual bool Hit(Vector2 screenPos) const = 0;
    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }
};

// The touch layer of the UI: hits where the UI has a raycast target, and
// the pointers it hits belong to the UI.
class UITouchLayer : public TouchLayer {
    VW_COMPONENT(UITouchLayer)
public:
    bool m_hitScreenSpaceUI = true;
    bool m_hitWorldSpaceUI = true;
    int32_t m_layerMask = -1;  // 0 hits nothing; otherwise the UI hit test decides

    bool Hit(Vector2 screenPos) const override;

    template <class V> void Reflect(V& v) {
        TouchLayer::Reflect(v);
        v("m_hitScreenSpaceUI", m_hitScreenSpaceUI);
        v("m_hitWorldSpaceUI", m_hitWorldSpaceUI);
        v("m_layerMask", m_layerMask);
    }
};

} // namespace Engine
