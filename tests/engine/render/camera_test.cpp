/*
 * Checks how cameras map between screen and world space, and the order in which they are listed.
 * Screen points are pixels counted from the bottom left, with distance from the camera in z. A
 * fixed headless screen size comes first in the mapping tests, because the expected pixels depend
 * on it. Cameras come from the fixture's MakeCamera.
 */
#include "RenderFixture.h"

#include "engine/platform/Screen.h"

using namespace Engine;
using RenderTest::RenderFixture;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

class CameraTest : public RenderFixture {};

TEST_F(CameraTest, ScreenToWorldAndBackRoundTrip) {
    Screen::SetHeadlessSize(800, 600);
    struct Case {
        const char* name;
        Vector3 pos, lookAt;
        bool ortho;
        Vector4 rect;
    };
    const Case cases[] = {
        {"perspective", {0, 2, -10}, {0, 0, 0}, false, {0, 0, 1, 1}},
        {"tilted", {7, 9, 3}, {-1, 0.5f, 2}, false, {0, 0, 1, 1}},
        {"orthographic", {0, 10, 0.01f}, {0, 0, 0}, true, {0, 0, 1, 1}},
        {"viewport", {3, 1, -4}, {0, 0, 0}, false, {0.5f, 0.25f, 0.5f, 0.5f}},
    };
    // In the viewport case the rect covers x 400 to 800 and y 150 to 450, so {0, 0, 1} lies
    // outside it and must still map back.
    const Vector3 screens[] = {{400, 300, 5}, {0, 0, 1}, {799, 10, 42}, {620, 390, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c.pos, c.lookAt);
        cam->m_orthographic = c.ortho;
        cam->m_rect = c.rect;
        for (const Vector3& s : screens) {
            Vector3 w = cam->ScreenToWorldPoint(s);
            // The tolerance grows with distance: 0.084 at z = 42, but never below 0.002.
            ExpectNear(cam->WorldToScreenPoint(w), s, 2e-3f * std::max(1.0f, s.z));
        }
        for (const Vector3& w : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 6)}) {
            Vector3 s = cam->WorldToScreenPoint(w);
            ExpectNear(cam->ScreenToWorldPoint(s), w, 1e-3f);
        }
        GameObject* go = cam->GetGameObject();
        // Destroyed, then a frame is run, before the next case makes its own camera.
        Destroy(go);
        runtime.Frame();
    }
}

TEST_F(CameraTest, TheMiddleOfTheScreenLiesOnTheForwardAxis) {
    Screen::SetHeadlessSize(640, 480);
    Camera* cam = MakeCamera({1, 2, 3}, {1, 2, 13});
    ExpectNear(cam->ScreenToWorldPoint({320, 240, 7}), {1, 2, 10}, 1e-4f);
    // The top edge of a 60° view at distance d is d·tan 30° above the axis.
    ExpectNear(cam->ScreenToWorldPoint({320, 480, 10}), {1, 2 + 10 * std::tan(glm::radians(30.0f)), 13}, 1e-3f);
    // Right of the screen is +x for a camera looking along +z.
    EXPECT_GT(cam->ScreenToWorldPoint({640, 240, 10}).x, 1.0f);
    EXPECT_EQ(cam->PixelWidth(), 640);
    EXPECT_FLOAT_EQ(cam->Aspect(), 640.0f / 480.0f);
    // A point behind the camera has a negative distance.
    EXPECT_LT(cam->WorldToScreenPoint({1, 2, 0}).z, 0.0f);
    EXPECT_EQ(Camera::Main(), cam);
}

TEST_F(CameraTest, CamerasDrawInDepthOrder) {
    Camera* a = MakeCamera({0, 0, -5}, {0, 0, 0});
    Camera* b = MakeCamera({0, 0, -5}, {0, 0, 0});
    Camera* c = MakeCamera({0, 0, -5}, {0, 0, 0});
    // Depths run against creation order, so a list left in creation order would fail.
    a->m_depth = 5;
    b->m_depth = -1;
    c->m_depth = 0;
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, c, a}));
    c->SetEnabled(false);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, a}));
}
