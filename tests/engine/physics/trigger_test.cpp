// Trigger entry: once per overlap, never for a collider that takes no part,
// no tunnelling for the fastest bullet, and hooks that change the world
// inside the step.
#include "tests/engine/physics/PhysicsFixture.h"

#include <functional>

using namespace Engine;
using PhysicsTest::PhysicsFixture;
using PhysicsTest::TriggerProbe;
using Entries = std::vector<std::string>;

namespace {

struct Triggers : PhysicsFixture {};

TEST_F(Triggers, EnterFiresOncePerOverlapOnBothObjects) {
    GameObject* wall = Box("wall", Vector3(1, 0, 0), Vector3(0.2f, 1, 1));
    auto* wallProbe = wall->AddComponent<TriggerProbe>();
    Rigidbody* ball = Ball("ball", Vector3(0, 0, 0), 0.1f, true, false);
    auto* probe = ball->GetGameObject()->AddComponent<TriggerProbe>();
    ball->SetVelocity(Vector3(1, 0, 0));  // inside the wall for ~0.4 s
    runtime.RunFrames(80);
    EXPECT_EQ(probe->entries, (Entries{"ball:wall"}));
    EXPECT_EQ(wallProbe->entries, (Entries{"wall:ball"}));
    EXPECT_NEAR(ball->Velocity().x, 1, 1e-5f) << "a trigger pushes nothing and is not pushed";

    // Out and back in: a new overlap.
    ball->SetVelocity(Vector3(-1, 0, 0));
    runtime.RunFrames(80);
    EXPECT_EQ(probe->entries, (Entries{"ball:wall", "ball:wall"}));
}

TEST_F(Triggers, DisabledOrInactiveCollidersTakePartInNothing) {
    Rigidbody* ball = Ball("ball", Vector3(0), 0.1f, true, false);
    auto* probe = ball->GetGameObject()->AddComponent<TriggerProbe>();
    GameObject* off = Box("off", Vector3(0.5f, 0, 0));
    off->GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject* hidden = Box("hidden", Vector3(1.0f, 0, 0));
    hidden->SetActive(false);
    ball->SetVelocity(Vector3(1, 0, 0));
    runtime.RunFrames(60);
    EXPECT_TRUE(probe->entries.empty());

    // The trigger itself disabled before it reaches a box.
    Box("box", Vector3(1.5f, 0, 0));
    ball->GetGameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
    runtime.RunFrames(40);
    EXPECT_TRUE(probe->entries.empty());
    EXPECT_GT(ball->GetTransform()->Position().x, 1.6f) << "the body still flies";
}

TEST_F(Triggers, FastestBulletStopsAtTheFirstVoxelOnItsPath) {
    // Pushed once in continuous-force mode at the top speed option: with a
    // mass of 0.1 the bullet covers 12 m per step, sixty voxel edges.
    struct Case { float mass; float wallX; };
    const Case cases[] = {{1.0f, 7.37f}, {0.1f, 31.9f}, {0.1f, 5.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallX);
        std::vector<Rigidbody*> voxels;
        for (int i = 0; i < 3; ++i) voxels.push_back(Voxel("voxel" + std::to_string(i), Vector3(c.wallX + 0.2f * i, 0.05f, 0)));
        runtime.RunFrames(120);  // the voxels fall asleep
        Rigidbody* bullet = Ball("bullet", Vector3(0), 0.1f, true, false);
        bullet->SetMass(c.mass);
        auto* probe = bullet->GetGameObject()->AddComponent<TriggerProbe>();
        probe->stopAtFirst = true;
        bullet->AddForce(Vector3(3000, 0, 0), ForceMode::Force);
        runtime.RunFrames(10);
        ASSERT_EQ(probe->entries, (Entries{"bullet:voxel0"}));
        // Rests where its sphere first touched the voxel's face.
        EXPECT_NEAR(probe->positions[0].x, c.wallX - 0.1f - 0.1f, 0.02f);
        EXPECT_NEAR(bullet->GetTransform()->Position().x, c.wallX - 0.2f, 0.02f);
        EXPECT_EQ(bullet->Velocity(), Vector3(0));
        for (Rigidbody* v : voxels) EXPECT_TRUE(v->IsSleeping()) << "a trigger wakes nothing";
        for (Rigidbody* v : voxels) DestroyImmediate(v->GetGameObject());
        DestroyImmediate(bullet->GetGameObject());
    }
}

TEST_F(Triggers, PassingTriggerReportsEveryColliderInPathOrder) {
    for (int i = 0; i < 3; ++i) Voxel("v" + std::to_string(i), Vector3(2 - 0.5f * i, 0, 0));  // made far to near
    Rigidbody* bullet = Ball("bullet", Vector3(0), 0.05f, true, false);
    auto* probe = bullet->GetGameObject()->AddComponent<TriggerProbe>();
    bullet->SetVelocity(Vector3(200, 0, 0));  // 4 m per step: all three in one step
    runtime.Frame();
    EXPECT_EQ(probe->entries, (Entries{"bullet:v2", "bullet:v1", "bullet:v0"}));
    EXPECT_NEAR(bullet->GetTransform()->Position().x, 4, 1e-4f) << "nothing stopped it";
}

// What an explosion bullet does in its hook: stop, find the voxels around
// the contact, give them gravity and push them, all inside the step.
class Blast : public Behaviour {
    VW_COMPONENT(Blast)
public:
    std::vector<Collider*> hit;
    void OnTriggerEnter(Collider&) override {
        GetComponent<Collider>()->SetEnabled(false);
        GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        Vector3 c = GetTransform()->Position();
        hit = Physics::OverlapSphere(c, 0.5f, Layers::GetMask({"Voxel"}));
        for (Collider* col : hit) {
            Rigidbody* rb = col->AttachedRigidbody();
            rb->SetUseGravity(true);
            rb->AddExplosionForce(200, c, 0.5f, 0, ForceMode::Force);
        }
    }
};

TEST_F(Triggers, HookCanQueryAndPushInsideTheStep) {
    std::vector<Rigidbody*> wall;
    for (int y = -3; y <= 3; ++y)
        for (int z = -3; z <= 3; ++z) wall.push_back(Voxel("w", Vector3(3, y * 0.2f, z * 0.2f)));
    runtime.RunFrames(60);
    Rigidbody* bullet = Ball("bullet", Vector3(0), 0.1f, true, false);
    auto* blast = bullet->GetGameObject()->AddComponent<Blast>();
    bullet->AddForce(Vector3(2000, 0, 0));  // 0.8 m per step: reaches the wall in the fourth
    runtime.RunFrames(4);
    ASSERT_FALSE(blast->hit.empty());
    runtime.RunFrames(5);
    int moved = 0;
    for (Rigidbody* v : wall) {
        bool wasHit = std::find(blast->hit.begin(), blast->hit.end(), v->GetComponent<Collider>()) != blast->hit.end();
        EXPECT_EQ(v->UseGravity(), wasHit);
        if (wasHit) {
            EXPECT_GT(v->GetTransform()->Position().x, 3.0f) << "pushed away from the blast";
            ++moved;
        } else {
            EXPECT_TRUE(v->IsSleeping());
        }
    }
    EXPECT_GT(moved, 4);
    EXPECT_LT(moved, static_cast<int>(wall.size()));
}

TEST_F(Triggers, LayerMatrixDecidesWhatATriggerSees) {
    int voxel = Layers::NameToLayer("Voxel");
    Physics::IgnoreLayerCollision(0, voxel);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(voxel, 0));
    Voxel("voxel", Vector3(0.5f, 0, 0));
    Box("plain", Vector3(1.0f, 0, 0));
    Rigidbody* bullet = Ball("bullet", Vector3(0), 0.05f, true, false);
    auto* probe = bullet->GetGameObject()->AddComponent<TriggerProbe>();
    bullet->SetVelocity(Vector3(5, 0, 0));
    runtime.RunFrames(20);
    EXPECT_EQ(probe->entries, (Entries{"bullet:plain"}));
}

TEST_F(Triggers, TwoTriggersMeetingEnterOnceEach) {
    Rigidbody* a = Ball("a", Vector3(-0.5f, 0, 0), 0.1f, true, false);
    Rigidbody* b = Ball("b", Vector3(0.5f, 0, 0), 0.1f, true, false);
    auto* pa = a->GetGameObject()->AddComponent<TriggerProbe>();
    auto* pb = b->GetGameObject()->AddComponent<TriggerProbe>();
    a->SetVelocity(Vector3(1, 0, 0));
    b->SetVelocity(Vector3(-1, 0, 0));
    runtime.RunFrames(40);
    EXPECT_EQ(pa->entries, (Entries{"a:b"}));
    EXPECT_EQ(pb->entries, (Entries{"b:a"}));
}

// Runs a test's action in its enter hook and logs every entry into a list
// that outlives the object.
class Hook : public Behaviour {
    VW_COMPONENT(Hook)
public:
    Entries* log = nullptr;
    std::function<void(Collider&)> action;
    void OnTriggerEnter(Collider& other) override {
        if (log) log->push_back(GetGameObject()->Name() + ":" + other.GetGameObject()->Name());
        if (action) {
            auto run = action;  // the action may destroy this component
            run(other);
        }
    }
};

TEST_F(Triggers, HooksMayCreateDestroyAndDisableObjectsInsideTheStep) {
    std::vector<GameObject*> row;
    for (int i = 0; i < 4; ++i) row.push_back(Voxel("v" + std::to_string(i), Vector3(1 + 0.5f * i, 0, 0))->GetGameObject());
    Entries v3Log;
    row[3]->AddComponent<Hook>()->log = &v3Log;
    runtime.RunFrames(60);  // asleep and out of the simulation

    Rigidbody* bullet = Ball("bullet", Vector3(0), 0.05f, true, false);
    Entries log;
    auto* hook = bullet->GetGameObject()->AddComponent<Hook>();
    hook->log = &log;
    hook->action = [&](Collider& other) {
        if (other.GetGameObject() != row[0]) return;
        DestroyImmediate(row[1]);       // next on the path, gone at once
        row[2]->SetActive(false);       // back to the pool
        Destroy(other.GetGameObject()); // the one touched, at the end of the frame
        // Spawned: enough bodies to grow the world's tables, and a trigger
        // (a mine) over the last voxel.
        for (int i = 0; i < 64; ++i) Voxel("spawned", Vector3(20 + 0.2f * i, 0, 0));
        Rigidbody* mine = Ball("mine", row[3]->GetTransform()->Position() + Vector3(0, 0, 0.1f), 0.1f, true, false);
        mine->GetGameObject()->AddComponent<Hook>()->log = &log;
    };
    bullet->SetVelocity(Vector3(200, 0, 0));  // 4 m per step: the whole row in one step
    runtime.Frame();
    EXPECT_EQ(log, (Entries{"bullet:v0", "bullet:v3"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(1.75f, 0, 0), 1.0f, Layers::GetMask({"Voxel"}))), (Entries{"v3"})) << "v0 and v1 destroyed, v2 pooled";

    runtime.Frame();  // the mine joins in the next step
    EXPECT_EQ(log, (Entries{"bullet:v0", "bullet:v3", "mine:v3"}));
    EXPECT_EQ(v3Log, (Entries{"v3:bullet", "v3:mine"}));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(20, 0, 0), 0.05f).size(), 1u);

    row[2]->SetActive(true);  // out of the pool again, where it was
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(2, 0, 0), 0.05f)), (Entries{"v2"}));
}

TEST_F(Triggers, HookMayDestroyOrPoolTheTriggerItself) {
    struct Case { const char* name; bool onVoxel; bool pool; };
    const Case cases[] = {
        {"voxel destroys the bullet", true, false},
        {"bullet destroys itself", false, false},
        {"bullet pools itself", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = Voxel("a", Vector3(1, 0, 0))->GetGameObject();
        GameObject* b = Voxel("b", Vector3(2, 0, 0))->GetGameObject();
        Rigidbody* bullet = Ball("bullet", Vector3(0), 0.05f, true, false);
        GameObject* bgo = bullet->GetGameObject();
        Entries log;
        auto* hook = (c.onVoxel ? a : bgo)->AddComponent<Hook>();
        hook->log = &log;
        hook->action = [&](Collider& other) {
            GameObject* target = c.onVoxel ? other.GetGameObject() : bgo;
            if (c.pool) target->SetActive(false);
            else DestroyImmediate(target);
        };
        b->AddComponent<Hook>()->log = &log;
        bullet->SetVelocity(Vector3(200, 0, 0));
        runtime.Frame();
        EXPECT_EQ(log, (Entries{c.onVoxel ? "a:bullet" : "bullet:a"})) << "nothing after the trigger is gone";
        EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.9f, 0, 0), 0.05f)), (Entries{"a"}));
        runtime.Frame();
        if (c.pool) {
            // Handed out again: it starts at rest where it is put.
            bgo->GetTransform()->SetPosition(Vector3(1.5f, 0, 0));
            bgo->SetActive(true);
            EXPECT_EQ(bullet->Velocity(), Vector3(0));
            runtime.Frame();
            EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(1.5f, 0, 0), 0.01f)), (Entries{"bullet"}));
            DestroyImmediate(bgo);
        }
        DestroyImmediate(a);
        DestroyImmediate(b);
    }
}

} // namespace
