#pragma once
// Camera: draws the objects on the layers of its culling mask, in order of
// depth (lower first), into its viewport of the screen or of its target
// texture. It looks along its transform's forward (+z), up is +y.
//
// Screen coordinates are pixels from the bottom-left of the screen (or
// target); the z of a screen point is the distance in front of the camera,
// along its forward axis.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace Engine {

class RenderTexture;

// Skybox clears to the background colour too (there is no sky box).
enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
    VW_COMPONENT(Camera)
public:
    // The first enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    // Enabled cameras in the order they draw.
    static std::vector<Camera*> AllCameras();

    // Size in pixels of what it draws into (its viewport).
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;  // view, looking down -z in GL terms
    Matrix4x4 ProjectionMatrix() const;

    // p = (x pixels, y pixels, distance in front of the camera).
    Vector3 ScreenToWorldPoint(const Vector3& p) const;
    // Gives (x pixels, y pixels, distance in front of the camera).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& p) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // World-space direction from the camera through a screen pixel (unit length).
    Vector3 ScreenPointToDirection(const Vector2& screen) const;

    const std::shared_ptr<RenderTexture>& TargetTexture() const { return m_targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> t) { m_targetTexture = std::move(t); }

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_clearFlags", m_clearFlags);
        v("m_backgroundColor", m_backgroundColor);
        v("m_cullingMask", m_cullingMask);
        v("m_orthographic", m_orthographic);
        v("m_orthographicSize", m_orthographicSize);
        v("m_fieldOfView", m_fieldOfView);
        v("m_nearClipPlane", m_nearClipPlane);
        v("m_farClipPlane", m_farClipPlane);
        v("m_depth", m_depth);
        v("m_rect", m_rect);
    }

    CameraClearFlags m_clearFlags = CameraClearFlags::Skybox;
    Color m_backgroundColor{0.55f, 0.75f, 0.95f, 1};
    int32_t m_cullingMask = -1;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;  // half the view height in world units
    float m_fieldOfView = 60.0f;      // vertical, degrees
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    float m_depth = 0.0f;
    Vector4 m_rect{0, 0, 1, 1};  // viewport: x, y, width, height in [0, 1]

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 ViewportFromScreen(const Vector3& p) const;
    std::shared_ptr<RenderTexture> m_targetTexture;
};

} // namespace Engine

VW_ENUM_NAMES(Engine::CameraClearFlags, {Engine::CameraClearFlags::Skybox, "Skybox"},
              {Engine::CameraClearFlags::SolidColor, "SolidColor"}, {Engine::CameraClearFlags::Depth, "Depth"},
              {Engine::CameraClearFlags::Nothing, "Nothing"});
