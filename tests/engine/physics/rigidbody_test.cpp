// Force modes, the explosion push, per-body gravity, the weightless rule
// and kinematic switching.
#include "engine/core/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace Engine;
using PhysicsTest::PhysicsFixture;
using List = std::vector<std::string>;

namespace {

struct Bodies : PhysicsFixture {
    // A loose cube that has come to rest, asleep, on a ground of scenery.
    Rigidbody* CubeAsleepOnTheGround(const std::string& name) {
        Box("ground", Vector3(0, -0.2f, 0), Vector3(4, 0.2f, 4));
        Rigidbody* cube = Voxel(name, Vector3(0, 0.05f, 0));
        cube->SetUseGravity(true);
        runtime.RunFrames(120);
        EXPECT_TRUE(cube->IsSleeping());
        return cube;
    }
};

TEST_F(Bodies, ForceModesChangeVelocityByTheirRule) {
    struct Case { ForceMode mode; float mass; float atOnce; float afterStep; };
    // A push of 10 along x; dt = 0.02.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 0.0f, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 2.0f, 0.0f, 10 * 0.02f},
        {ForceMode::Impulse, 2.0f, 10.0f / 2, 10.0f / 2},
        {ForceMode::VelocityChange, 2.0f, 10.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.mode));
        Rigidbody* rb = Voxel("body", Vector3(0, 0, 0));
        rb->SetMass(c.mass);
        rb->AddForce(Vector3(10, 0, 0), c.mode);
        EXPECT_NEAR(rb->Velocity().x, c.atOnce, 1e-4f);
        runtime.Frame();
        EXPECT_NEAR(rb->Velocity().x, c.afterStep, 1e-4f);
        runtime.Frame();
        EXPECT_NEAR(rb->Velocity().x, c.afterStep, 1e-4f) << "a force acts over one step only";
        EXPECT_NEAR(rb->Velocity().y, 0, 1e-6f);
        DestroyImmediate(rb->GetGameObject());
    }
}

TEST_F(Bodies, RelativeForceAndTorqueUseTheBodyAxes) {
    Rigidbody* rb = Voxel("body", Vector3(0));
    rb->GetTransform()->SetRotation(AngleAxis(90, Vector3(0, 1, 0)));  // local +x is world −z
    rb->AddRelativeForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
    rb->AddRelativeTorque(Vector3(2, 0, 0), ForceMode::VelocityChange);
    EXPECT_NEAR(rb->Velocity().z, -1, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 0, 1e-4f);
    EXPECT_NEAR(rb->AngularVelocity().z, -2, 1e-4f);
}

TEST_F(Bodies, ExplosionFallsOffToItsRadiusFromTheNearestPoint) {
    // The cube's near face is 0.4 from the centre (cube centre 0.5, half edge 0.1).
    struct Case { float radius; float expected; };
    const Case cases[] = {{2.0f, 10 * (1 - 0.4f / 2)}, {0.4f, 0}, {0.3f, 0}, {0.0f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        Rigidbody* rb = Voxel("v", Vector3(0.5f, 0, 0));
        rb->AddExplosionForce(10, Vector3(0), c.radius, 0, ForceMode::VelocityChange);
        EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-3f);
        EXPECT_NEAR(glm::length(rb->AngularVelocity()), 0, 1e-4f) << "a push through the centre does not spin";
        DestroyImmediate(rb->GetGameObject());
    }
    Rigidbody* far = Voxel("far", Vector3(100, 0, 0));
    far->AddExplosionForce(10, Vector3(0), 0, 0, ForceMode::VelocityChange);
    EXPECT_NEAR(far->Velocity().x, 10, 1e-3f) << "radius 0: no fall-off at any distance";
}

TEST_F(Bodies, UpwardModifierLiftsAndSpinsFromTheNearestPoint) {
    Rigidbody* rb = Voxel("v", Vector3(1, 0, 0));
    rb->AddExplosionForce(10, Vector3(0), 0, 1.0f, ForceMode::VelocityChange);
    // From (0, −1, 0) toward the nearest point (0.9, 0, 0).
    Vector3 dir = glm::normalize(Vector3(0.9f, 1, 0));
    EXPECT_NEAR(rb->Velocity().x, 10 * dir.x, 1e-3f);
    EXPECT_NEAR(rb->Velocity().y, 10 * dir.y, 1e-3f);
    EXPECT_GT(std::abs(rb->AngularVelocity().z), 1.0f) << "applied off the centre line, the cube spins";
}

TEST_F(Bodies, ContinuousExplosionActsOverTheNextStep) {
    Rigidbody* rb = Voxel("v", Vector3(0, 1, 0));
    rb->SetMass(0.5f);
    rb->AddExplosionForce(100, Vector3(0), 0, 0, ForceMode::Force);
    EXPECT_EQ(rb->Velocity(), Vector3(0));
    runtime.Frame();
    EXPECT_NEAR(rb->Velocity().y, 100 * 0.02f / 0.5f, 1e-3f);
}

TEST_F(Bodies, GravityIsPerBody) {
    Rigidbody* falling = Voxel("falling", Vector3(0, 10, 0));
    Rigidbody* floating = Voxel("floating", Vector3(5, 10, 0));
    falling->SetUseGravity(true);
    runtime.RunFrames(50);  // one second
    EXPECT_NEAR(falling->Velocity().y, -9.81f, 0.05f);
    EXPECT_NEAR(falling->GetTransform()->Position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floating->GetTransform()->Position(), Vector3(5, 10, 0));
    EXPECT_EQ(floating->Velocity(), Vector3(0));
}

TEST_F(Bodies, TwoWeightlessBodiesPassThroughEachOtherUntilOneGetsGravity) {
    Rigidbody* mover = Voxel("mover", Vector3(-1, 0, 0));
    Rigidbody* still = Voxel("still", Vector3(0, 0, 0));
    mover->SetVelocity(Vector3(2, 0, 0));
    runtime.RunFrames(50);  // the mover crosses the other cube
    EXPECT_GT(mover->GetTransform()->Position().x, 0.5f);
    EXPECT_EQ(still->GetTransform()->Position(), Vector3(0));

    // Put them into each other and switch gravity on: they push apart.
    mover->SetVelocity(Vector3(0));
    mover->SetPosition(Vector3(0.15f, 0, 0));
    still->SetUseGravity(true);
    runtime.RunFrames(6);  // contacts push out a tenth of the overlap per step
    EXPECT_GT(mover->GetTransform()->Position().x - still->GetTransform()->Position().x, 0.17f);

    // Weightless again, in touch: the contact goes with the gravity, and the
    // mover passes through once more.
    still->SetUseGravity(false);
    still->SetVelocity(Vector3(0));
    still->SetPosition(Vector3(0));
    mover->SetPosition(Vector3(-0.15f, 0, 0));
    runtime.Frame();
    mover->SetVelocity(Vector3(2, 0, 0));
    runtime.RunFrames(25);
    EXPECT_GT(mover->GetTransform()->Position().x, 0.5f);
    EXPECT_EQ(still->GetTransform()->Position(), Vector3(0));
}

TEST_F(Bodies, WeightlessBodyStillCollidesWithScenery) {
    PhysicsFixture::Box("wall", Vector3(1, 0, 0), Vector3(0.2f, 2, 2));
    Rigidbody* v = Voxel("v", Vector3(0, 0, 0));
    v->SetVelocity(Vector3(3, 0, 0));
    runtime.RunFrames(30);
    EXPECT_LT(v->GetTransform()->Position().x, 0.9f - 0.1f + 0.02f) << "stopped by the wall";
}

// A cube asleep on scenery is passed over by the contact work; woken, it
// meets the ground again at once.
TEST_F(Bodies, CubeAsleepOnTheGroundWakesOntoIt) {
    Rigidbody* cube = CubeAsleepOnTheGround("cube");
    const float resting = cube->GetTransform()->Position().y;
    EXPECT_NEAR(resting, 0.0f, 0.01f);
    cube->SetVelocity(Vector3(1, -1, 0));  // slid along and into the ground
    runtime.RunFrames(60);
    EXPECT_NEAR(cube->GetTransform()->Position().y, resting, 0.01f) << "it stays on the ground";
    EXPECT_GT(cube->GetTransform()->Position().x, 0.05f) << "it slid";
}

TEST_F(Bodies, CubeRebuiltAsleepStaysOnTheGroundWhenANeighbourWakesIt) {
    // A sleeping cube whose body is made anew (here for a new layer) has new
    // pairs and no contacts yet; a cube landing on it wakes it through its
    // island, after the contacts of that step were found.
    Rigidbody* below = CubeAsleepOnTheGround("below");
    const float resting = below->GetTransform()->Position().y;
    below->GetGameObject()->SetLayer(Layers::NameToLayer("Default"));
    runtime.Frame();
    ASSERT_TRUE(below->IsSleeping());
    Rigidbody* falling = Voxel("falling", Vector3(0, 0.6f, 0));
    falling->SetUseGravity(true);
    falling->SetVelocity(Vector3(0, -15, 0));
    float lowest = resting;
    for (int i = 0; i < 60; ++i) {
        runtime.Frame();
        lowest = std::min(lowest, below->GetTransform()->Position().y);
    }
    EXPECT_GT(lowest, resting - 0.01f - 0.005f) << "it is not pushed into the ground";
}

TEST_F(Bodies, WeightlessBodyAtRestHoldsItsPlaceUnderALooseCube) {
    Rigidbody* base = Voxel("base", Vector3(0, 0, 0));
    Rigidbody* loose = Voxel("loose", Vector3(0.02f, 1, 0));
    loose->SetUseGravity(true);
    runtime.RunFrames(150);  // three seconds
    EXPECT_EQ(base->GetTransform()->Position(), Vector3(0)) << "the resting cube is not pushed down";
    EXPECT_NEAR(loose->GetTransform()->Position().y, 0.2f, 0.01f) << "the loose cube lies on it";
    EXPECT_TRUE(loose->IsSleeping());

    // Once pushed, a weightless body bounces like any other.
    base->AddForce(Vector3(0, 0, 1), ForceMode::VelocityChange);
    runtime.Frame();
    EXPECT_GT(base->GetTransform()->Position().z, 0.0f);
}

TEST_F(Bodies, RestingModelSleepsAsSeparateBodiesAndAHitWakesOnlyWhatItPushes) {
    std::vector<Rigidbody*> cubes;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) cubes.push_back(Voxel("c", Vector3(x * 0.2f, y * 0.2f, 0)));
    runtime.RunFrames(150);  // three seconds
    for (Rigidbody* c : cubes) EXPECT_TRUE(c->IsSleeping());

    Rigidbody* hit = cubes[5];
    hit->SetUseGravity(true);
    hit->AddForce(Vector3(0, 0, 50));
    runtime.Frame();
    EXPECT_FALSE(hit->IsSleeping());
    int awake = 0;
    for (Rigidbody* c : cubes) awake += c->IsSleeping() ? 0 : 1;
    EXPECT_LE(awake, 9) << "the hit cube and at most the cubes touching it";
    for (int i = 12; i < 16; ++i) EXPECT_TRUE(cubes[i]->IsSleeping()) << "cubes two columns away sleep on";
}

TEST_F(Bodies, KinematicToggleWithZeroedVelocityLeavesTheBodyWhereItWas) {
    Rigidbody* rb = Voxel("v", Vector3(0, 5, 0));
    rb->SetUseGravity(true);
    runtime.RunFrames(20);
    Vector3 before = rb->GetTransform()->Position();
    ASSERT_LT(rb->Velocity().y, -1.0f);

    rb->SetIsKinematic(true);
    rb->SetVelocity(Vector3(0));
    rb->SetIsKinematic(false);
    rb->SetUseGravity(false);
    runtime.RunFrames(5);
    EXPECT_EQ(rb->Velocity(), Vector3(0));
    EXPECT_NEAR(glm::length(rb->GetTransform()->Position() - before), 0, 1e-5f);
}

// Switched to kinematic and back in one go: the body keeps the velocity set
// meanwhile and its spin, and forces waiting for the step are dropped, as if
// the kinematic body had been made in between.
TEST_F(Bodies, KinematicInterludeKeepsWhatWasSetMeanwhile) {
    Rigidbody* rb = Voxel("v", Vector3(0, 5, 0));
    rb->SetUseGravity(true);
    rb->SetAngularVelocity(Vector3(0, 2, 0));
    runtime.RunFrames(5);
    const float spin = rb->AngularVelocity().y;
    ASSERT_GT(spin, 1.0f);
    rb->AddForce(Vector3(0, 0, 500));
    rb->SetIsKinematic(true);
    rb->SetVelocity(Vector3(1, 0, 0));
    rb->SetUseGravity(false);
    rb->SetIsKinematic(false);
    EXPECT_EQ(rb->Velocity(), Vector3(1, 0, 0));
    EXPECT_NEAR(rb->AngularVelocity().y, spin, 1e-5f);
    runtime.Frame();
    EXPECT_NEAR(rb->Velocity().z, 0, 1e-5f) << "the waiting force went with the dynamic body";
    EXPECT_NEAR(rb->Velocity().y, 0, 1e-5f);
    EXPECT_FALSE(rb->IsSleeping());
}

// A new weightless body at rest sleeps from the start (out of the simulation)
// and is found, pushed and woken like any other.
TEST_F(Bodies, NewRestingWeightlessBodySleepsAndWakesOnAPush) {
    Rigidbody* rb = Voxel("v", Vector3(0));
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0), 0.05f)), (List{"v"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-2, 0, 0), Vector3(1, 0, 0), hit));
    EXPECT_NEAR(hit.distance, 1.9f, 0.01f);
    Rigidbody* loose = Voxel("loose", Vector3(0.05f, 0.5f, 0));
    loose->SetUseGravity(true);
    runtime.RunFrames(50);
    EXPECT_NEAR(loose->GetTransform()->Position().y, 0.2f, 0.01f) << "lands on the sleeping body";
    EXPECT_EQ(rb->GetTransform()->Position(), Vector3(0));
    rb->AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    runtime.Frame();
    EXPECT_GT(rb->GetTransform()->Position().x, 0.0f);
}

TEST_F(Bodies, KinematicBodyFollowsItsTransformAndIsPlacedWhenItTurnsDynamic) {
    Rigidbody* rb = Voxel("v", Vector3(3, 3, 3));
    rb->SetUseGravity(true);
    runtime.RunFrames(10);
    // The reset of a fallen voxel: kinematic, at rest, moved home, dynamic again.
    rb->SetIsKinematic(true);
    rb->SetVelocity(Vector3(0));
    rb->GetTransform()->SetLocalPosition(Vector3(1, 2, 3));
    rb->GetTransform()->SetLocalRotation(Quaternion(1, 0, 0, 0));
    rb->SetUseGravity(false);
    rb->SetIsKinematic(false);
    runtime.Frame();
    EXPECT_NEAR(glm::length(rb->GetTransform()->Position() - Vector3(1, 2, 3)), 0, 1e-5f);
    EXPECT_EQ(rb->Velocity(), Vector3(0));

    rb->SetIsKinematic(true);
    rb->AddForce(Vector3(100, 0, 0), ForceMode::VelocityChange);
    rb->GetTransform()->SetPosition(Vector3(0, 2, 3));
    runtime.Frame();
    EXPECT_NEAR(rb->Position().x, 0, 1e-5f) << "kinematic: forces do nothing, the transform leads";
}

TEST_F(Bodies, DragSlowsByItsRule) {
    Rigidbody* rb = Voxel("v", Vector3(0));
    rb->SetDrag(5);
    rb->SetVelocity(Vector3(1, 0, 0));
    runtime.Frame();
    EXPECT_NEAR(rb->Velocity().x, 1 / (1 + 5 * 0.02f), 1e-4f);
}

// Counts the fixed steps.
class StepCounter : public Behaviour {
    VW_COMPONENT(StepCounter)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST(PhysicsSteps, TheVirtualClockStepsByScaledGameTimeLikeTheRealOne) {
    struct Case { float timeScale; int steps; float moved; };
    // One second of frames (60 of 1/60 s): the steps of that much scaled
    // time, and a body at 1 m/s moves as far as game time says.
    const Case cases[] = {{1.0f, 50, 1.0f}, {0.5f, 25, 0.5f}, {2.0f, 100, 2.0f}, {0.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Runtime runtime;
        RegisterPhysicsComponents();
        SceneManager::RegisterScene("PhysicsTest", [](Scene&) {});
        SceneManager::LoadScene("PhysicsTest");
        Rigidbody* rb = PhysicsFixture::Voxel("v", Vector3(0));
        auto* counter = rb->GetGameObject()->AddComponent<StepCounter>();
        runtime.Frame();  // the first frame, at time 0
        Time::SetTimeScale(c.timeScale);
        rb->SetVelocity(Vector3(1, 0, 0));
        counter->steps = 0;
        runtime.RunFrames(60);
        EXPECT_EQ(counter->steps, c.steps);
        EXPECT_NEAR(rb->GetTransform()->Position().x, c.moved, 1e-4f);
    }
}

// A fixed step that takes longer than the time it simulates.
class SlowStep : public Behaviour {
    VW_COMPONENT(SlowStep)
public:
    int steps = 0;
    int ms = 25;
    void FixedUpdate() override {
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

TEST(PhysicsSteps, SlowStepsAreCappedPerFrameAndDoNotSnowball) {
    RuntimeConfig config;
    config.virtualClock = false;
    Runtime runtime(config);
    SceneManager::RegisterScene("PhysicsTest", [](Scene&) {});
    SceneManager::LoadScene("PhysicsTest");
    auto* slow = GameObject::Create("slow")->AddComponent<SlowStep>();
    const int cap = runtime.Config().maxFixedStepsPerFrame;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a stalled frame: many steps due
    for (int frame = 0; frame < 4; ++frame) {
        slow->steps = 0;
        runtime.Frame();
        // Each frame is due more steps than it can run (4 × 25 ms of work for
        // 80 ms of game time): it runs the cap, never more.
        EXPECT_EQ(slow->steps, cap) << "frame " << frame;
    }
    // Fast again: the next frame runs about its own time's worth, it does
    // not race to catch up the seconds the slow frames fell behind.
    slow->ms = 0;
    runtime.Frame();  // still due the time the last slow frame took
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    slow->steps = 0;
    runtime.Frame();
    EXPECT_LT(slow->steps, cap);
}

} // namespace
