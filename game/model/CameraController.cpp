/*
 * Turns gesture events into movement of the camera rig. IInit() attaches the handlers, which pass
 * each gesture's reading to Orbit() or Zoom(); these first ask the touch controller, through the
 * view-model, whether their state is current, and ignore the reading if not.
 */
#include "game/model/CameraController.h"

#include "engine/core/Transform.h"
#include "engine/input/ScreenTransformGesture.h"
#include "game/control/TouchController.h"
#include "game/control/UserControl.h"
#include "game/viewmodel/GameViewModel.h"

#include <cmath>

namespace Kelvo::Model {

using TouchState = Control::TouchController::TouchState;

Engine::Routine CameraController::IInit() {
    m_currentZoom.SetValue(m_cameraLimit.InitVec3.z);
    // Detaching first keeps a repeated IInit() from leaving two sets of handlers, which would
    // apply every gesture twice.
    Detach();
    if (m_oneTouchG) m_oneToken = m_oneTouchG->Transformed.Add([this] { OneTouchGestureHandler(); });
    if (m_multiTouchG) {
        m_multiToken = m_multiTouchG->Transformed.Add([this] { MultiTouchGestureHandler(); });
        m_completedToken = m_multiTouchG->TransformCompleted.Add([this] { MultiTouchCompleted(); });
    }
    co_yield nullptr;
}

Engine::Routine CameraController::IDispose() {
    Detach();
    co_yield nullptr;
}

void CameraController::Detach() {
    if (m_oneTouchG) m_oneTouchG->Transformed.Remove(m_oneToken);
    if (m_multiTouchG) {
        m_multiTouchG->Transformed.Remove(m_multiToken);
        m_multiTouchG->TransformCompleted.Remove(m_completedToken);
    }
    m_oneToken = m_multiToken = m_completedToken = 0;
}

// False as well when there is no view-model or touch controller, so gestures then do nothing.
bool CameraController::InState(int32_t touchState) const {
    auto* vm = ViewModel();
    auto* touch = vm ? vm->TouchCntr() : nullptr;
    return touch && static_cast<int32_t>(touch->TouchStateRP().Value()) == touchState;
}

void CameraController::OneTouchGestureHandler() { Orbit(m_oneTouchG->DeltaPosition()); }

void CameraController::MultiTouchGestureHandler() { Zoom(m_multiTouchG->DeltaScale()); }

void CameraController::Orbit(const Engine::Vector2& d) {
    if (!InState(static_cast<int32_t>(TouchState::CameraMove)) || !m_pivot) return;
    const float s = Control::UserControl::MyOption().CameraSpeed;
    float pitch = d.y * s;
    const Engine::Vector3 e = m_pivot->LocalEulerAngles();
    // A step that would reach a bound is dropped whole rather than clamped.
    if (e.x + pitch <= m_pivotLimit.Min.x || e.x + pitch >= m_pivotLimit.Max.x) pitch = 0;
    m_pivot->SetLocalEulerAngles(Engine::Vector3(e.x + pitch, e.y - d.x * s, e.z));
    m_isChanged = true;
}

void CameraController::Zoom(float deltaScale) {
    if (!InState(static_cast<int32_t>(TouchState::CameraZoom)) || !m_cam) return;
    const Engine::Vector3 p = m_cam->LocalPosition();
    const Engine::Vector3 f(0, 0, 1);
    const float k = Control::UserControl::MyOption().CameraZoom;
    // A scale of 1 means no change, so only the excess counts: 1.2 with a zoom speed of 10 moves z
    // by 2, from -20 to -18.
    const float a = deltaScale - 1.0f;
    float z = p.z + f.z * a * k;
    // The camera hangs on the pivot's -z side, so the near bound is |Max.z|
    // in front of the pivot on that side, never beyond it.
    const float nearest = -std::fabs(m_cameraLimit.Max.z);
    if (z < m_cameraLimit.Min.z) z = m_cameraLimit.Min.z;
    // Applied after the far bound, so the near bound wins if the two ever cross. A Max.z of 5 or
    // -5 gives the same limit, -5.
    if (z > nearest) z = nearest;
    m_currentZoom.SetValue(z);
    // Since f points along z alone, x and y keep their values; z is the bounded one, the same that
    // CurrentZoom() reports.
    m_cam->SetLocalPosition(Engine::Vector3(p.x + f.x * a * k, p.y + f.y * a * k, z));
    m_isChanged = true;
}

void CameraController::Reset() {
    if (m_pivot) m_pivot->SetLocalEulerAngles(m_pivotLimit.InitVec3);
    if (m_cam) m_cam->SetLocalPosition(m_cameraLimit.InitVec3);
    m_isChanged = false;
}

} // namespace Kelvo::Model
