// The orbiting camera: orbit and zoom only in their touch states, a pitch
// step that would reach a bound dropped whole, the zoom clamped between
// its bounds, the reset; and the shipped rig's values frame every vehicle.
#include "GameSceneFixture.h"

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/control/TouchController.h"
#include "game/control/UserControl.h"
#include "game/model/CameraController.h"
#include "game/view/MainBlock.h"

#include <glm/geometric.hpp>

using namespace Engine;
using namespace Kelvo;
using Kelvo::Control::TouchController;
using Kelvo::Model::CameraController;
using TouchState = TouchController::TouchState;

namespace {

struct Rig : ::testing::Test {
    Runtime runtime;
    CameraController* cam = nullptr;
    TouchController* touch = nullptr;
    Rig() {
        Manager::RegisterGame();
        GameObject* root = GameObject::Create("GameViewModel");
        auto* vm = root->AddComponent<ViewModel::GameViewModel>();
        auto child = [](GameObject* parent, const char* name) {
            GameObject* g = GameObject::Create(name);
            g->GetTransform()->SetParent(parent->GetTransform());
            return g;
        };
        GameObject* pivot = child(root, "Pivot");
        GameObject* camera = child(pivot, "Camera");
        touch = child(root, "Touch")->AddComponent<TouchController>();
        vm->m_touchCntr = touch;
        cam = child(root, "CameraController")->AddComponent<CameraController>();
        vm->m_cameraCntr = cam;
        cam->m_pivot = pivot->GetTransform();
        cam->m_cam = camera->GetTransform();
        cam->m_camera = camera->AddComponent<Camera>();
        cam->m_pivotLimit = {{5, 0, 0}, {80, 0, 0}, {20, 30, 0}};
        cam->m_cameraLimit = {{0, 0, -30}, {0, 0, -7}, {0, 0, -12}};
        cam->Reset();
        Control::UserControl::MyOption().CameraSpeed = 1.0f;
        Control::UserControl::MyOption().CameraZoom = 10.0f;
    }
    Vector3 Euler() const { return cam->m_pivot->LocalEulerAngles(); }
    float Z() const { return cam->m_cam->LocalPosition().z; }
};

} // namespace

TEST_F(Rig, OrbitsOnlyInCameraMoveAndDropsAPitchStepThatReachesABound) {
    for (TouchState s : {TouchState::None, TouchState::LoopFire, TouchState::CameraZoom}) {
        touch->TouchStateRP().SetValue(s);
        cam->Orbit({40, 3});
        EXPECT_NEAR(Euler().x, 20, 1e-3f) << EnumName(s);
        EXPECT_NEAR(Euler().y, 30, 1e-3f) << EnumName(s);
        EXPECT_FALSE(cam->IsChanged()) << EnumName(s);
    }
    touch->TouchStateRP().SetValue(TouchState::CameraMove);
    cam->m_pivot->SetLocalEulerAngles({78, 30, 0});
    cam->Orbit({10, 3});  // 81 would pass the upper bound: only the yaw turns
    EXPECT_NEAR(Euler().x, 78, 1e-3f);
    EXPECT_NEAR(Euler().y, 20, 1e-3f);
    EXPECT_TRUE(cam->IsChanged());
    cam->Orbit({0, 1});
    EXPECT_NEAR(Euler().x, 79, 1e-3f);
    cam->Orbit({0, 1});  // exactly on the bound is dropped too
    EXPECT_NEAR(Euler().x, 79, 1e-3f);
    cam->m_pivot->SetLocalEulerAngles({6, 0, 0});
    cam->Orbit({-400, -1});  // down to 5 is dropped; the yaw has no bound
    EXPECT_NEAR(Euler().x, 6, 1e-3f);
    EXPECT_NEAR(Euler().y, 40, 1e-3f);

    cam->Reset();
    EXPECT_FALSE(cam->IsChanged());
    cam->Orbit({0, 0});
    EXPECT_TRUE(cam->IsChanged()) << "an applied step of zero size counts";
}

TEST_F(Rig, ZoomsOnlyInCameraZoomWithinItsBoundsAndResetKeepsTheZoomValue) {
    cam->GetGameObject()->AddComponent<GameSceneTest::Host>()->StartCoroutine(cam->IInit());
    EXPECT_FLOAT_EQ(cam->CurrentZoom().Value(), -12) << "the start distance until the first pinch";
    touch->TouchStateRP().SetValue(TouchState::CameraMove);
    cam->Zoom(1.5f);
    EXPECT_FLOAT_EQ(Z(), -12);
    EXPECT_FALSE(cam->IsChanged());

    touch->TouchStateRP().SetValue(TouchState::CameraZoom);
    cam->Zoom(1.2f);  // spreading brings it nearer: 0.2 x 10
    EXPECT_FLOAT_EQ(Z(), -10);
    EXPECT_FLOAT_EQ(cam->CurrentZoom().Value(), -10);
    Control::UserControl::MyOption().CameraZoom = 100.0f;
    cam->Zoom(0.5f);  // 50 farther would pass the far bound
    EXPECT_FLOAT_EQ(Z(), -30);
    EXPECT_FLOAT_EQ(cam->CurrentZoom().Value(), -30);
    cam->Zoom(9.0f);  // +80: stops in front of the pivot, never through the model
    EXPECT_FLOAT_EQ(Z(), -7);
    EXPECT_FLOAT_EQ(cam->CurrentZoom().Value(), -7);
    EXPECT_TRUE(cam->IsChanged());

    cam->Reset();
    EXPECT_FLOAT_EQ(Z(), -12);
    EXPECT_NEAR(Euler().x, 20, 1e-3f);
    EXPECT_FALSE(cam->IsChanged());
    EXPECT_FLOAT_EQ(cam->CurrentZoom().Value(), -7) << "until the next pinch";
}

// The shipped rig at its start view shows each vehicle whole, at 4:3 as
// well as 21:9, and not lost in the distance; no zoom brings the camera
// into a vehicle, and no pitch takes it under the ground.
TEST(ShippedRig, FramesEveryVehicleFromTheHatchbackToTheBus) {
    Runtime runtime;
    Manager::RegisterGame();
    GameObject* t = Resources::Load<GameObject>("Prefabs/ViewModel/GameViewModel");
    ASSERT_NE(t, nullptr);
    GameObject* vmGO = Instantiate(t);
    auto* cam = vmGO->GetComponentInChildren<CameraController>();
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(cam->m_pivot && cam->m_cam && cam->m_camera);
    cam->Reset();
    const auto pivot = cam->m_pivot->Position();
    const float nearest = std::fabs(cam->CameraLimit().Max.z);
    for (const char* name : {"Car1", "Car2", "Car3", "Car4", "Car5", "Car6", "Policecar", "Bus", "Truck1", "Truck2"}) {
        SCOPED_TRACE(name);
        GameObject* block = Resources::Load<GameObject>(std::string("Prefabs/Model/Block/Orizin/") + name);
        ASSERT_NE(block, nullptr);
        Bounds b = block->GetComponent<MeshFilter>()->SharedMesh()->GetBounds();
        const Vector3 lo = b.Min() * 5.0f, hi = b.Max() * 5.0f;  // the game's scale
        for (auto [w, h] : {std::pair{960, 720}, std::pair{1280, 720}, std::pair{1680, 720}}) {
            Screen::SetHeadlessSize(w, h);
            float minX = 1e9f, maxX = -1e9f;
            for (int c = 0; c < 8; ++c) {
                Vector3 p((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
                Vector3 s = cam->Camera()->WorldToScreenPoint(p);
                EXPECT_GT(s.z, 0.0f);
                EXPECT_GE(s.x, 0.03f * w) << w << "x" << h;
                EXPECT_LE(s.x, 0.97f * w) << w << "x" << h;
                EXPECT_GE(s.y, 0.03f * h);
                EXPECT_LE(s.y, 0.97f * h);
                minX = std::min(minX, s.x);
                maxX = std::max(maxX, s.x);
                EXPECT_GT(glm::length(p - pivot), 0.0f);
                EXPECT_LT(glm::length(p - pivot), nearest) << "the nearest zoom stays outside";
            }
            if (w == 1280) {
                EXPECT_GT((maxX - minX) / w, 0.2f) << "not lost in the distance";
            }
        }
        // Lowest camera: the lower pitch bound at the nearest zoom.
        const float lowest = pivot.y + nearest * std::sin(glm::radians(cam->PivotLimit().Min.x));
        EXPECT_GT(lowest, lo.y + 0.3f);
    }
    Screen::SetHeadlessSize(1280, 720);
}
