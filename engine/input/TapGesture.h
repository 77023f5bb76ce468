#pragma once
// TapGesture: pointers that go down and all lift again within m_timeLimit
// seconds (unscaled, from the first press) without any of them moving more
// than m_distanceLimit points (1/160 inch) from where it went down.
//
// Cycle: Possible from the first press; when the last pointer lifts in
// time, Ended (Tapped is raised in it) then Idle; Failed then Idle as soon
// as the time runs out or a pointer strays (the pointers still down are then
// ignored until they lift).
#include "engine/input/Gesture.h"

namespace Engine {

class TapGesture : public Gesture {
    VW_COMPONENT(TapGesture)
public:
    int32_t m_numberOfPointersRequired = 1;
    float m_timeLimit = 0.5f;        // seconds
    float m_distanceLimit = 20.0f;   // points (1/160 inch)

    Event<> Tapped;
    // Where the tap was: the centroid of the press positions.
    Vector2 ScreenPosition() const { return m_screenPosition; }

    template <class V> void Reflect(V& v) {
        Gesture::Reflect(v);
        v("m_numberOfPointersRequired", m_numberOfPointersRequired);
        v("m_timeLimit", m_timeLimit);
        v("m_distanceLimit", m_distanceLimit);
    }

protected:
    int MaxPointers() const override { return std::max(m_numberOfPointersRequired, 1); }
    bool TakesNewPointers() const override {
        return State() == GestureState::Idle || State() == GestureState::Possible;
    }
    void OnStep(const Step& step) override;

private:
    double m_start = 0;
    int m_seen = 0;
    Vector2 m_pressSum{0, 0};
    Vector2 m_screenPosition{0, 0};
};

} // namespace Engine
