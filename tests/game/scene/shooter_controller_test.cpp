// Touches in a running game reach the shooter: a tap is one shot from the
// start distance in front of the camera under the finger, straight away
// from the camera; a held finger fires from about 0.6 s at the option's
// interval; three fingers during repeated fire fire three shots a volley;
// a drag or a pinch fires nothing; closing the game stops it all.
#include "GameSceneFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/control/UserControl.h"
#include "game/model/CameraController.h"
#include "game/model/ShooterController.h"

#include <glm/geometric.hpp>

#include <map>

using namespace Engine;
using namespace GameSceneTest;
using namespace Kelvo;

namespace {

struct Shot {
    double time;
    Vector3 start, direction;
};

struct Shooting : GameRun<> {
    ViewModel::GameViewModel* vm = nullptr;
    std::vector<Shot> shots;
    double t0 = 0;
    void SetUp() override {
        Select({});
        vm = EnterGame();
        ASSERT_NE(vm, nullptr);
        RunSeconds(1.5);  // the loading screen has gone
        Control::UserControl::MyOption().BulletStartPosition = 2.0f;
        Control::UserControl::MyOption().BulletLoopInterval = 0.2f;
        vm->ShooterCntr()->Fired.Add([this](Vector3 s, Vector3 d) {
            shots.push_back({Time::UnscaledTimeAsDouble() - t0, s, d});
        });
    }
    void Play(const std::string& script, double seconds) {
        shots.clear();
        t0 = Time::UnscaledTimeAsDouble();
        Fingers(script);
        RunSeconds(seconds);
    }
};

} // namespace

TEST_F(Shooting, ATapIsOneShotUnderTheFingerAwayFromTheCamera) {
    Play("0 tap 700 300", 0.5);
    ASSERT_EQ(shots.size(), 1u);
    Camera* cam = vm->CameraCntr()->Camera();
    const Vector3 eye = cam->GetTransform()->Position();
    EXPECT_NEAR(glm::dot(shots[0].start - eye, cam->GetTransform()->Forward()), 2.0f, 1e-3f);
    const Vector3 screen = cam->WorldToScreenPoint(shots[0].start);
    EXPECT_NEAR(screen.x, 700, 1.0f);
    EXPECT_NEAR(screen.y, 300, 1.0f);
    EXPECT_NEAR(glm::length(shots[0].direction), 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(shots[0].direction, glm::normalize(shots[0].start - eye)), 0.9999f);
}

TEST_F(Shooting, HeldFingersFireRepeatedlyAndDragsAndPinchesDoNot) {
    Play("0 hold 640 360 1.3", 1.6);
    ASSERT_GE(shots.size(), 3u);
    EXPECT_GE(shots[0].time, 0.55);
    EXPECT_LE(shots[0].time, 0.7);
    // The option's interval, the wait ending on the first frame past it.
    EXPECT_GE(shots[1].time - shots[0].time, 0.2 - 1e-6);
    EXPECT_LE(shots[1].time - shots[0].time, 0.2 + 2.0 / 60);
    EXPECT_LE(shots.back().time, 1.35) << "lifting stops it";

    Play("0 down 1 500 300\n0.8 down 2 700 300\n0.85 down 3 900 300\n1.3 up 2\n1.3 up 3\n1.35 up 1", 1.6);
    std::map<double, int> volleys;  // shots per moment, after the third finger
    for (const Shot& s : shots)
        if (s.time > 0.86) ++volleys[s.time];
    ASSERT_FALSE(volleys.empty());
    for (auto [t, n] : volleys) EXPECT_EQ(n, 3) << "one shot per finger in the volley at " << t;

    Play("0 drag 400 300 800 300 0.3", 0.8);
    EXPECT_TRUE(shots.empty()) << "a drag orbits";
    EXPECT_TRUE(vm->CameraCntr()->IsChanged());
    const float before = vm->CameraCntr()->CurrentZoom().Value();
    Play("0 pinch 640 360 100 300 0.4", 0.8);
    EXPECT_TRUE(shots.empty()) << "a pinch zooms";
    EXPECT_GT(vm->CameraCntr()->CurrentZoom().Value(), before) << "spreading comes nearer";
}

TEST_F(Shooting, ClosingTheGameStopsRepeatedFire) {
    Play("0 hold 640 360 3", 0.9);
    ASSERT_FALSE(shots.empty());
    ASSERT_TRUE(vm->ShooterCntr()->IsLoopFiring());
    vm->Dispose();
    RunSeconds(1.2);
    EXPECT_FALSE(vm->ShooterCntr()->IsLoopFiring());
    const size_t after = shots.size();
    RunSeconds(1.0);
    EXPECT_EQ(shots.size(), after);
}
