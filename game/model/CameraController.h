#pragma once
// CameraController: orbits and zooms the game camera around the voxel model.
//
// The rig is a pivot that turns (at the model's centre) and the camera on
// the pivot's local -z axis looking at it. A one-finger drag turns the pivot
// while the touch state is CameraMove; a pinch moves the camera along its
// local z while it is CameraZoom. Speeds are the options' values at the
// moment of each gesture event. The handlers are attached from IInit() to
// IDispose(); the rig is only put back by Reset(). Main thread only.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/rx/ReactiveProperty.h"
#include "game/model/ControllerAbstruct.h"

namespace Engine {
class Camera;
class ScreenTransformGesture;
class Transform;
}

namespace Kelvo::Model {

class CameraController : public ControllerAbstruct {
    VW_COMPONENT(CameraController)
public:
    struct LimitVariable {
        Engine::Vector3 Min{0, 0, 0};
        Engine::Vector3 Max{0, 0, 0};
        Engine::Vector3 InitVec3{0, 0, 0};
        template <class V> void Reflect(V& v) {
            v("Min", Min);
            v("Max", Max);
            v("InitVec3", InitVec3);
        }
    };

    Engine::Ref<Engine::ScreenTransformGesture> m_oneTouchG;
    Engine::Ref<Engine::ScreenTransformGesture> m_multiTouchG;
    Engine::Ref<Engine::Transform> m_pivot;
    Engine::Ref<Engine::Transform> m_cam;
    Engine::Ref<Engine::Camera> m_camera;
    // Min.x / Max.x: the pivot's pitch bounds (degrees); InitVec3: its local Euler angles at reset.
    LimitVariable m_pivotLimit;
    // Min.z: the farthest the camera goes; |Max.z|: the nearest it comes to
    // the pivot; InitVec3: its local position at reset.
    LimitVariable m_cameraLimit;

    Engine::Camera* Camera() const { return m_camera.Get(); }
    // The camera's local z as last set by a zoom (the start distance until the first pinch).
    Engine::ReactiveProperty<float>& CurrentZoom() { return m_currentZoom; }
    // An orbit or zoom was applied since the last Reset().
    bool IsChanged() const { return m_isChanged; }
    LimitVariable PivotLimit() const { return m_pivotLimit; }
    LimitVariable CameraLimit() const { return m_cameraLimit; }

    Engine::Routine IInit() override;
    Engine::Routine IDispose() override;
    // Puts the rig back at its start view; the zoom value stays until the next pinch.
    void Reset();
    void CameraShake() {}

    // What the gesture handlers apply, with the gestures' readings: a
    // one-finger movement in pixels (only in CameraMove) and a pinch's
    // scale change as a factor (only in CameraZoom). Each applied step sets
    // IsChanged, even one of zero size.
    void Orbit(const Engine::Vector2& delta);
    void Zoom(float deltaScale);

    template <class V> void Reflect(V& v) {
        ControllerAbstruct::Reflect(v);
        v("m_oneTouchG", m_oneTouchG);
        v("m_multiTouchG", m_multiTouchG);
        v("m_pivot", m_pivot);
        v("m_cam", m_cam);
        v("m_camera", m_camera);
        v("m_pivotLimit", m_pivotLimit);
        v("m_cameraLimit", m_cameraLimit);
    }

private:
    void OneTouchGestureHandler();
    void MultiTouchGestureHandler();
    void MultiTouchCompleted() {}
    bool InState(int32_t touchState) const;
    void Detach();

    Engine::ReactiveProperty<float> m_currentZoom{0.0f};
    bool m_isChanged = false;
    Engine::Event<>::Token m_oneToken = 0, m_multiToken = 0, m_completedToken = 0;
};

} // namespace Kelvo::Model
