#pragma once
// TouchController: turns the states of the two screen transform gestures
// (one finger; two or more) into one touch state for the shooter, the
// camera and the HUD.
//
// One finger: a short touch fires once (Fire for one frame), a finger held
// still starts repeated fire (LoopFire about 0.6 s after it went down), a
// finger that starts moving within the first half second orbits the camera
// (CameraMove). A second finger zooms (CameraZoom), or during repeated fire
// switches to repeated fire from every finger (LoopMultiFire).
//
// The gestures are polled once per frame between IInit() and IDispose(), so
// a gesture that passes through several states within one frame is seen in
// the last of them. Main thread only.
#include "engine/core/Enum.h"
#include "engine/input/Gesture.h"
#include "engine/rx/Observer.h"
#include "engine/rx/ReactiveProperty.h"
#include "game/model/ControllerAbstruct.h"

#include <cstdint>

namespace Engine { class ScreenTransformGesture; }

namespace Kelvo::Control {

class TouchController : public Model::ControllerAbstruct {
    VW_COMPONENT(TouchController)
public:
    enum class TouchState : int32_t { None = 0, Fire = 1, LoopFire = 2, LoopMultiFire = 3, CameraMove = 4, CameraZoom = 5 };

    Engine::Ref<Engine::ScreenTransformGesture> m_screenGestureOne;
    Engine::Ref<Engine::ScreenTransformGesture> m_screenGestureMulti;

    // Notifies its subscribers during the assignment, on changes only.
    Engine::ReactiveProperty<TouchState>& TouchStateRP() { return m_touchState; }
    Engine::ScreenTransformGesture* ScreenGestureOne() const { return m_screenGestureOne.Get(); }
    Engine::ScreenTransformGesture* ScreenGestureMulti() const { return m_screenGestureMulti.Get(); }
    // Time left of the hold timer of the current one-finger touch.
    float TouchDeltaTime() const { return m_touchdeltatTime; }

    Engine::Routine IInit() override;
    Engine::Routine IDispose() override;

    template <class V> void Reflect(V& v) {
        ControllerAbstruct::Reflect(v);
        v("m_screenGestureOne", m_screenGestureOne);
        v("m_screenGestureMulti", m_screenGestureMulti);
    }

    // The hold time in seconds: the start value of the hold timer.
    static constexpr float m_ThrotthleTouchTime = 0.5f;

private:
    void TouchOneCheckState(Engine::GestureState state);
    void TouchMultiCheckState(Engine::GestureState state);
    // Counts down in steps of 0.1 s while the one finger stays down unmoved;
    // emits each remaining time, and sets LoopFire when it has run out.
    Engine::Routine OneTouchTimer(Engine::Observer<float> observer, float startTime);

    Engine::ReactiveProperty<TouchState> m_touchState{TouchState::None};
    float m_touchdeltatTime = 0.0f;
    // The timer of the current touch; a new touch ends the previous one's.
    Engine::Disposable m_timer;
};

} // namespace Kelvo::Control

VW_ENUM_NAMES(Kelvo::Control::TouchController::TouchState, {Kelvo::Control::TouchController::TouchState::None, "None"},
              {Kelvo::Control::TouchController::TouchState::Fire, "Fire"},
              {Kelvo::Control::TouchController::TouchState::LoopFire, "LoopFire"},
              {Kelvo::Control::TouchController::TouchState::LoopMultiFire, "LoopMultiFire"},
              {Kelvo::Control::TouchController::TouchState::CameraMove, "CameraMove"},
              {Kelvo::Control::TouchController::TouchState::CameraZoom, "CameraZoom"});
