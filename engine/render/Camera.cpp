/*
 * Enabled cameras are registered with the render system here, and points are converted between
 * world space, viewport space (0 to 1 across the camera's rectangle) and screen pixels. Screen
 * conversions pass through viewport space, with RectOf giving the pixel rectangle to take off or
 * put back. The viewport functions work from the transform and lens fields directly, not through
 * the matrices. Nothing is cached, so a changed transform, target size or field shows at the next
 * call.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

Camera* Camera::Main() {
    for (Camera* c : RenderSystem::Get().Cameras())
        if (c->GetGameObject()->Tag() == "MainCamera") return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out = RenderSystem::Get().Cameras();
    // Cameras of equal depth keep the order the render system holds them in; the sort works on a
    // copy of that list.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->m_depth < b->m_depth; });
    return out;
}

void Camera::OnEnable() {
    // A template's camera stays out of the list, so Main() and AllCameras() do not return it.
    if (!GetGameObject()->IsTemplate()) RenderSystem::Get().Add(this);
}
void Camera::OnDisable() { RenderSystem::Get().Remove(this); }

namespace {
struct PixelRect { float x, y, w, h; };
PixelRect RectOf(const Camera& c, const Vector4& r) {
    float W, H;
    if (c.TargetTexture()) {
        W = static_cast<float>(c.TargetTexture()->Width());
        H = static_cast<float>(c.TargetTexture()->Height());
    } else {
        W = static_cast<float>(RenderSystem::Get().OutputWidth());
        H = static_cast<float>(RenderSystem::Get().OutputHeight());
    }
    // Both edges are clamped, not the size, so a rectangle hanging over the border is cut: x 0.5
    // with width 1 on a target 1280 wide gives 640 to 1280. The one pixel minimum below keeps
    // Aspect() and ViewportFromScreen() from dividing by zero.
    float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    float x1 = std::clamp(r.x + r.z, 0.0f, 1.0f), y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
    return {x0 * W, y0 * H, std::max((x1 - x0) * W, 1.0f), std::max((y1 - y0) * H, 1.0f)};
}
} // namespace

int Camera::PixelWidth() const { return static_cast<int>(std::lround(RectOf(*this, m_rect).w)); }
int Camera::PixelHeight() const { return static_cast<int>(std::lround(RectOf(*this, m_rect).h)); }
float Camera::Aspect() const {
    PixelRect p = RectOf(*this, m_rect);
    return p.w / p.h;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    Transform* t = GetTransform();
    // The transform's scale is left out, so a scaled object does not stretch the view.
    Matrix4x4 world = glm::translate(Matrix4x4(1), t->Position()) * glm::mat4_cast(t->Rotation());
    // The engine looks along +z; GL's eye space looks along -z.
    return glm::scale(Matrix4x4(1), Vector3(1, 1, -1)) * glm::inverse(world);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float a = Aspect();
    // Keeps near above zero and far beyond near; equal planes would make the projection divide by
    // zero.
    float n = std::max(m_nearClipPlane, 1e-4f), f = std::max(m_farClipPlane, n + 1e-3f);
    if (m_orthographic) return glm::ortho(-m_orthographicSize * a, m_orthographicSize * a, -m_orthographicSize,
                                          m_orthographicSize, n, f);
    return glm::perspective(glm::radians(std::clamp(m_fieldOfView, 1e-2f, 179.0f)), a, n, f);
}

Vector3 Camera::ViewportFromScreen(const Vector3& p) const {
    PixelRect r = RectOf(*this, m_rect);
    return {(p.x - r.x) / r.w, (p.y - r.y) / r.h, p.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
    Transform* t = GetTransform();
    float nx = p.x * 2 - 1, ny = p.y * 2 - 1, d = p.z;
    Vector3 local;
    if (m_orthographic) {
        local = {nx * m_orthographicSize * Aspect(), ny * m_orthographicSize, d};
    } else {
        // Half the view height at distance 1: about 0.577 for 60 degrees, so the top edge at
        // distance 10 lies 5.77 above the axis.
        float th = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        local = {nx * th * Aspect() * d, ny * th * d, d};
    }
    return t->Position() + t->Rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Transform* t = GetTransform();
    Vector3 local = glm::inverse(t->Rotation()) * (world - t->Position());
    float d = local.z;
    float nx, ny;
    if (m_orthographic) {
        nx = local.x / (m_orthographicSize * Aspect());
        ny = local.y / m_orthographicSize;
    } else {
        float th = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        // Keeps a point in the camera's own plane from dividing by zero. Behind the camera d stays
        // negative, which mirrors x and y; the returned z tells the caller.
        float dd = std::fabs(d) < 1e-12f ? 1e-12f : d;
        nx = local.x / (th * Aspect() * dd);
        ny = local.y / (th * dd);
    }
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, d};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const { return ViewportToWorldPoint(ViewportFromScreen(p)); }

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    PixelRect r = RectOf(*this, m_rect);
    return {r.x + v.x * r.w, r.y + v.y * r.h, v.z};
}

Vector3 Camera::ScreenPointToDirection(const Vector2& screen) const {
    // Orthographic rays are parallel, so the pixel makes no difference.
    if (m_orthographic) return GetTransform()->Forward();
    Vector3 p = ScreenToWorldPoint(Vector3(screen, 1.0f));
    return glm::normalize(p - GetTransform()->Position());
}

} // namespace Engine
