/*
 * Combines two gestures and a hold timer into m_touchState. Polled gesture changes reach the two
 * check handlers; the one-finger handler starts the timer, and the timer hands its remaining time
 * back through m_touchdeltatTime, which later tells a tap or a drag from a long hold. A third poll
 * watches m_touchState itself and takes Fire back to None.
 */
#include "game/control/TouchController.h"

#include "engine/input/ScreenTransformGesture.h"
#include "engine/routine/Waits.h"
#include "engine/rx/Streams.h"

namespace Kelvo::Control {

using Engine::GestureState;

Engine::Routine TouchController::IInit() {
    m_touchState.SetValue(TouchState::None);
    auto& bag = Bag();
    // The polls below hold their own copies, so putting another gesture into the members later
    // does not change what is polled. A missing gesture reads as Idle.
    Engine::Ref<Engine::ScreenTransformGesture> one = m_screenGestureOne, multi = m_screenGestureMulti;
    Engine::Rx::EveryFrameChanges([one] { return one ? one->State() : GestureState::Idle; })
        .Subscribe([this](const GestureState& s) { TouchOneCheckState(s); })
        .AddTo(bag);
    Engine::Rx::EveryFrameChanges([multi] { return multi ? multi->State() : GestureState::Idle; })
        .Subscribe([this](const GestureState& s) { TouchMultiCheckState(s); })
        .AddTo(bag);
    // A single shot lasts until the next frame's look at the state.
    Engine::Rx::EveryFrameChanges([this] { return m_touchState.Value(); })
        .Subscribe([this](const TouchState& s) {
            if (s == TouchState::Fire) m_touchState.SetValue(TouchState::None);
        })
        .AddTo(bag);
    co_yield nullptr;
}

Engine::Routine TouchController::IDispose() {
    DisposeBag();
    co_yield nullptr;
}

void TouchController::TouchOneCheckState(GestureState state) {
    const TouchState current = m_touchState.Value();
    switch (state) {
    case GestureState::Possible: {
        // Starts from the full hold time, so that a lift or drag seen before the timer's first
        // value is not judged by the rest of the previous touch.
        m_touchdeltatTime = m_ThrotthleTouchTime;
        // Only the current touch's timer may count: a quick second touch
        // must not inherit the first one's nearly spent hold time.
        m_timer.Dispose();
        auto timer = Engine::Rx::FromRoutine<float>(
            [this](Engine::Observer<float> o) { return OneTouchTimer(std::move(o), m_ThrotthleTouchTime); });
        m_timer = timer.Subscribe([this](const float& t) { m_touchdeltatTime = t; });
        m_timer.AddTo(this);
        break;
    }
    case GestureState::Changed:
        if (m_touchdeltatTime > 0 && current != TouchState::LoopFire) m_touchState.SetValue(TouchState::CameraMove);
        break;
    case GestureState::Idle:
        // From None a lift is a shot while hold time is left: after 0.25 s the last value is about
        // 0.2, so Fire is set. CameraZoom and LoopMultiFire match neither branch; the other
        // gesture's Idle ends them. Before the first touch the time is 0, so an early Idle fires
        // nothing.
        if (current == TouchState::LoopFire || current == TouchState::CameraMove)
            m_touchState.SetValue(TouchState::None);
        else if (current == TouchState::None && m_touchdeltatTime > 0)
            m_touchState.SetValue(TouchState::Fire);
        break;
    default:
        break;
    }
}

void TouchController::TouchMultiCheckState(GestureState state) {
    if (state == GestureState::Possible) {
        if (m_screenGestureOne) m_screenGestureOne->Cancel();
        const TouchState current = m_touchState.Value();
        if (current == TouchState::None)
            m_touchState.SetValue(TouchState::CameraZoom);
        else if (current == TouchState::LoopFire)
            m_touchState.SetValue(TouchState::LoopMultiFire);
    } else if (state == GestureState::Idle) {
        m_touchState.SetValue(TouchState::None);
    }
}

Engine::Routine TouchController::OneTouchTimer(Engine::Observer<float> observer, float startTime) {
    // Single precision on purpose: from 0.5 the fifth step leaves a tiny
    // positive rest, so repeated fire starts after the sixth wait (~0.6 s).
    float t = startTime;
    for (;;) {
        // Completes without a further value, so m_touchdeltatTime keeps the last one for the
        // handler to judge the lift or drag by.
        if (!m_screenGestureOne || m_screenGestureOne->State() != GestureState::Possible) {
            observer.OnCompleted();
            co_return;
        }
        t -= 0.1f;
        observer.OnNext(t);
        co_yield Engine::WaitForSeconds(0.1f);
        if (t <= 0) {
            m_touchState.SetValue(TouchState::LoopFire);
            observer.OnCompleted();
            co_return;
        }
    }
}

} // namespace Kelvo::Control
