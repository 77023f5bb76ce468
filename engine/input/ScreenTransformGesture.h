#pragma once
// ScreenTransformGesture: translation and scaling in screen space by one or
// more pointers (a drag, a pinch).
//
// Cycle: Idle until at least m_minPointers are held; Possible while they
// have not moved far enough (m_screenTransformThreshold points, 1/160 inch,
// of centroid movement, or of spread change when scaling with two or more
// pointers);
// then Began and at once Changed, raising Transformed in that step and in
// every later step in which a held pointer moves. When fewer than m_minPointers remain:
// Failed then Idle if no transform began, Ended (TransformCompleted is
// raised in it) then Idle otherwise. Pointers beyond m_maxPointers are ignored.
#include "engine/input/Gesture.h"

namespace Engine {

class ScreenTransformGesture : public Gesture {
    VW_COMPONENT(ScreenTransformGesture)
public:
    int32_t m_minPointers = 1;
    int32_t m_maxPointers = 1;
    float m_screenTransformThreshold = 5.0f;  // points (1/160 inch)
    bool m_translation = true;
    bool m_scaling = true;

    // Centroid of the held pointers (the last one while none is held).
    Vector2 ScreenPosition() const { return m_screenPosition; }
    Vector2 PreviousScreenPosition() const { return m_previousScreenPosition; }
    // Change since the previous transform event: pixels, and a factor (1 = none).
    Vector2 DeltaPosition() const { return m_deltaPosition; }
    float DeltaScale() const { return m_deltaScale; }

    Event<> Transformed;
    Event<> TransformCompleted;

    template <class V> void Reflect(V& v) {
        Gesture::Reflect(v);
        v("m_minPointers", m_minPointers);
        v("m_maxPointers", m_maxPointers);
        v("m_screenTransformThreshold", m_screenTransformThreshold);
        v("m_translation", m_translation);
        v("m_scaling", m_scaling);
    }

protected:
    int MaxPointers() const override { return m_maxPointers; }
    void OnStep(const Step& step) override;

private:
    void Measure(const Step& step, Vector2& prevCentroid, Vector2& centroid, float& prevSpread, float& spread) const;
    Vector2 m_screenPosition{0, 0}, m_previousScreenPosition{0, 0};
    Vector2 m_deltaPosition{0, 0};
    float m_deltaScale = 1.0f;
    Vector2 m_refCentroid{0, 0};
    float m_refSpread = 0;
};

} // namespace Engine
