// Bodies through object life: activation, pooling, re-parenting, copying
// and destruction.
#include "engine/core/Resources.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;
using List = std::vector<std::string>;

namespace {

struct Life : PhysicsFixture {};

TEST_F(Life, DestroyedObjectLeavesNoBody) {
    Rigidbody* a = Voxel("a", Vector3(0));
    Rigidbody* b = Voxel("b", Vector3(0.1f, 0, 0));
    a->SetUseGravity(true);
    b->SetUseGravity(true);
    runtime.RunFrames(3);
    Destroy(a->GetGameObject());
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, -0.1f, 0), 0.5f).size(), 2u) << "Destroy waits for the end of the frame";
    runtime.Frame();
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, -0.1f, 0), 0.5f)), (List{"b"}));
    runtime.RunFrames(20);  // the other body goes on without its partner
    EXPECT_LT(b->GetTransform()->Position().y, -0.1f);

    // Removing only the rigid body leaves a static collider where it was.
    Rigidbody* c = Voxel("c", Vector3(3, 0, 0));
    c->SetUseGravity(true);
    runtime.RunFrames(5);
    GameObject* cgo = c->GetGameObject();
    Vector3 stopped = cgo->GetTransform()->Position();
    DestroyImmediate(c);
    runtime.RunFrames(5);
    EXPECT_EQ(cgo->GetTransform()->Position(), stopped);
    EXPECT_EQ(Names(Physics::OverlapSphere(stopped, 0.05f)), (List{"c"}));

    // Removing only the collider leaves the body flying without contacts.
    DestroyImmediate(b->GetGameObject()->GetComponent<BoxCollider>());
    EXPECT_TRUE(Physics::OverlapSphere(b->GetTransform()->Position(), 0.5f).empty());
    float y = b->GetTransform()->Position().y;
    runtime.Frame();
    EXPECT_LT(b->GetTransform()->Position().y, y);
}

TEST_F(Life, PooledBodyIsSuspendedAndComesBackAtRestWithItsSettings) {
    Rigidbody* rb = Voxel("pooled", Vector3(0));
    rb->SetMass(3);
    rb->SetDrag(0.5f);
    rb->SetIsKinematic(false);
    rb->SetVelocity(Vector3(1, 0, 0));
    runtime.Frame();
    GameObject* go = rb->GetGameObject();
    go->SetActive(false);  // back in the pool
    EXPECT_TRUE(Physics::OverlapSphere(go->GetTransform()->Position(), 0.3f).empty());
    Vector3 parked = go->GetTransform()->Position();
    runtime.RunFrames(5);
    EXPECT_EQ(go->GetTransform()->Position(), parked);

    go->GetTransform()->SetPosition(Vector3(5, 0, 0));  // handed out again elsewhere
    go->SetActive(true);
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(5, 0, 0), 0.3f)), (List{"pooled"}));
    EXPECT_EQ(rb->Velocity(), Vector3(0));
    EXPECT_FLOAT_EQ(rb->Mass(), 3);
    EXPECT_FALSE(rb->UseGravity());
    rb->AddForce(Vector3(3, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 1, 1e-5f) << "the mass survived the pool";
}

// The pool keeps a body's Bullet objects and makes it again in them: what
// was set while it was pooled applies, and nothing of its last use remains.
TEST_F(Life, BodyBackFromThePoolTakesTheSettingsMadeWhileItWasAway) {
    Rigidbody* rb = Voxel("pooled", Vector3(0));
    Rigidbody* other = Voxel("other", Vector3(0.5f, 0, 0));
    GameObject* go = rb->GetGameObject();
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        rb->SetUseGravity(true);
        rb->SetVelocity(Vector3(0, 0, 2));
        runtime.RunFrames(3);
        go->SetActive(false);
        runtime.Frame();
        rb->SetMass(4);  // changed while pooled
        rb->SetUseGravity(trip == 0);
        go->GetComponent<BoxCollider>()->SetSize(Vector3(trip == 0 ? 1.0f : 3.0f));  // its box remade in place
        go->GetTransform()->SetPosition(Vector3(0, 3, 0));
        go->SetActive(true);
        EXPECT_EQ(rb->Velocity(), Vector3(0));
        EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 3, 0), 0.05f)), (List{"pooled"}));
        EXPECT_EQ(Physics::OverlapSphere(Vector3(1.2f, 3, 0), 0.05f).size(), trip == 0 ? 0u : 1u)
            << "the size set while pooled";
        rb->AddForce(Vector3(4, 0, 0), ForceMode::Impulse);
        EXPECT_NEAR(rb->Velocity().x, 1, 1e-5f) << "the mass set while pooled";
        runtime.RunFrames(5);
        if (trip == 0) EXPECT_LT(rb->Velocity().y, -0.5f) << "gravity switched on while pooled";
        else EXPECT_EQ(rb->Velocity().y, 0.0f) << "gravity switched off while pooled";
        EXPECT_EQ(rb->Velocity().z, 0.0f) << "nothing of the last flight";
        rb->SetVelocity(Vector3(0));
        rb->SetPosition(Vector3(0));
        go->GetComponent<BoxCollider>()->SetSize(Vector3(1));
    }
    EXPECT_EQ(other->GetTransform()->Position(), Vector3(0.5f, 0, 0));
}

// A resting voxel is parked; pooled, its body is kept in the parked tree but
// no query, ray or trigger may see it, wherever it comes back and whatever
// it comes back as.
TEST_F(Life, PooledParkedBodyIsInvisibleUntilItComesBack) {
    Rigidbody* rb = Voxel("cell", Vector3(0));
    GameObject* go = rb->GetGameObject();
    runtime.Frame();
    ASSERT_TRUE(rb->IsSleeping()) << "a new resting voxel starts parked";
    auto seen = [](const Vector3& at) {
        RaycastHit hit;
        const bool ray = Physics::Raycast(at + Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 5.0f);
        std::vector<std::string> names = Names(Physics::OverlapSphere(at, 0.05f));
        if (ray) names.push_back("ray:" + hit.collider->GetGameObject()->Name());
        return names;
    };
    auto pool = [&] {
        go->SetActive(false);
        runtime.Frame();
        EXPECT_TRUE(seen(go->GetTransform()->Position()).empty());
    };
    pool();
    // A trigger swept through the place finds nothing.
    Rigidbody* shot = Ball("shot", Vector3(-2, 0, 0), 0.05f, true, false);
    auto* probe = shot->GetGameObject()->AddComponent<PhysicsTest::TriggerProbe>();
    shot->SetVelocity(Vector3(100, 0, 0));
    runtime.RunFrames(3);
    EXPECT_TRUE(probe->entries.empty());
    DestroyImmediate(shot->GetGameObject());

    go->SetActive(true);  // back where it was
    EXPECT_EQ(seen(Vector3(0)), (List{"cell", "ray:cell"}));
    runtime.Frame();
    EXPECT_TRUE(rb->IsSleeping());
    pool();
    go->GetTransform()->SetPosition(Vector3(4, 0, 0));  // back elsewhere
    go->SetActive(true);
    EXPECT_EQ(seen(Vector3(4, 0, 0)), (List{"cell", "ray:cell"}));
    EXPECT_TRUE(seen(Vector3(0)).empty());
    runtime.Frame();
    pool();
    rb->SetUseGravity(true);  // back as a falling cube
    go->SetActive(true);
    runtime.RunFrames(10);
    EXPECT_LT(go->GetTransform()->Position().y, -0.1f);
    EXPECT_EQ(seen(go->GetTransform()->Position()), (List{"cell", "ray:cell"}));
    EXPECT_TRUE(seen(Vector3(4, 0, 0)).empty());

    // Pooled while parked, then destroyed; and one left pooled at shutdown.
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(0));
    rb->SetPosition(Vector3(8, 0, 0));
    Rigidbody* kept = Voxel("kept", Vector3(0, 2, 0));
    runtime.RunFrames(2);
    pool();
    kept->GetGameObject()->SetActive(false);
    runtime.Frame();
    DestroyImmediate(go);
    runtime.Frame();
    EXPECT_TRUE(seen(Vector3(8, 0, 0)).empty());
    EXPECT_TRUE(seen(Vector3(0, 2, 0)).empty());
}

// A loose cube asleep on a resting voxel falls once the voxel goes from under
// it, whichever way it goes: nothing else would wake the cube.
TEST_F(Life, CubeAsleepOnASupportFallsWhenTheSupportGoes) {
    struct Case {
        const char* how;
        void (*take)(GameObject*, Runtime&);
        float below;  // where the cube is two seconds later
    };
    const Case cases[] = {
        {"shrunk to nothing", [](GameObject* s, Runtime& rt) {
             for (int i = 11; i >= 0; --i) {  // as a scale tween does it
                 s->GetTransform()->SetLocalScale(Vector3(static_cast<float>(i) / 12.0f));
                 rt.Frame();
             }
         }, -1.0f},
        {"box made small",  // the cube comes to lie on what is left
         [](GameObject* s, Runtime&) { s->GetComponent<BoxCollider>()->SetSize(Vector3(0.02f)); }, 0.12f},
        {"collider disabled",
         [](GameObject* s, Runtime&) { s->GetComponent<BoxCollider>()->SetEnabled(false); }, -1.0f},
        {"deactivated", [](GameObject* s, Runtime&) { s->SetActive(false); }, -1.0f},
        {"destroyed", [](GameObject* s, Runtime&) { Destroy(s); }, -1.0f},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        x += 2;
        Rigidbody* support = Voxel("support", Vector3(x, 0, 0));
        Rigidbody* cube = Voxel("cube", Vector3(x, 0.3f, 0));
        cube->SetUseGravity(true);
        runtime.RunFrames(120);  // lands, sleeps, and the support rests on its own again
        ASSERT_TRUE(cube->IsSleeping());
        ASSERT_NEAR(cube->GetTransform()->Position().y, 0.2f, 0.01f);
        c.take(support->GetGameObject(), runtime);
        runtime.RunFrames(100);  // two seconds
        EXPECT_LT(cube->GetTransform()->Position().y, c.below);
    }
}

TEST_F(Life, BodiesFollowParentMovesAndReparenting) {
    GameObject* root = GameObject::Create("model");
    Rigidbody* rb = Voxel("cell", Vector3(0));
    rb->GetTransform()->SetParent(root->GetTransform(), false);
    rb->GetTransform()->SetLocalPosition(Vector3(1, 0, 0));
    runtime.Frame();
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(1, 0, 0), 0.05f)), (List{"cell"}));

    root->GetTransform()->SetPosition(Vector3(0, 10, 0));
    runtime.Frame();
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(1, 10, 0), 0.05f)), (List{"cell"}));

    GameObject* other = GameObject::Create("other");
    other->GetTransform()->SetPosition(Vector3(-5, 0, 0));
    rb->GetTransform()->SetParent(other->GetTransform(), false);  // keeps local (1, 0, 0)
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(-4, 0, 0), 0.05f)), (List{"cell"}));

    // A scaled parent scales the shape.
    other->GetTransform()->SetLocalScale(Vector3(10));
    runtime.Frame();
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(5, 0.9f, 0), 0.05f)), (List{"cell"}));
}

TEST_F(Life, CopiesCarryTheirSettingsAndGetTheirOwnBodies) {
    Rigidbody* rb = Voxel("template", Vector3(0));
    rb->SetMass(2);
    rb->SetIsKinematic(true);
    auto* box = rb->GetComponent<BoxCollider>();
    box->SetSize(Vector3(0.4f));
    box->SetCenter(Vector3(0, 0.5f, 0));
    box->SetIsTrigger(true);
    GameObject* copy = Instantiate(rb->GetGameObject());
    copy->GetTransform()->SetPosition(Vector3(3, 0, 0));
    auto* crb = copy->GetComponent<Rigidbody>();
    auto* cbox = copy->GetComponent<BoxCollider>();
    EXPECT_FLOAT_EQ(crb->Mass(), 2);
    EXPECT_TRUE(crb->IsKinematic());
    EXPECT_FALSE(crb->UseGravity());
    EXPECT_EQ(cbox->Size(), Vector3(0.4f));
    EXPECT_TRUE(cbox->IsTrigger());
    runtime.Frame();
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(3, 0.5f, 0), 0.1f)), (List{"template"}));
    Aabb b = cbox->Bounds();
    EXPECT_NEAR(b.Center().y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.Size().x, 0.4f, 1e-5f);
}

TEST(PhysicsPrefabs, TemplatesTakeNoPartAndTheirCopiesDo) {
    RuntimeConfig config;
    config.assetRoot = VW_TEST_DATA "/engine/physics";
    Runtime runtime(PhysicsTest::OneStepPerFrame(config));
    RegisterPhysicsComponents();
    SceneManager::RegisterScene("PhysicsTest", [](Scene&) {});
    SceneManager::LoadScene("PhysicsTest");
    runtime.Frame();

    GameObject* voxel = Resources::Load<GameObject>("Prefabs/Voxel");
    GameObject* bullet = Resources::Load<GameObject>("Prefabs/Bullet");
    ASSERT_NE(voxel, nullptr);
    ASSERT_NE(bullet, nullptr);
    auto* rb = voxel->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->Mass(), 0.5f);
    EXPECT_FLOAT_EQ(rb->Drag(), 0.1f);
    EXPECT_FALSE(rb->UseGravity());
    EXPECT_EQ(voxel->GetComponent<BoxCollider>()->Center(), Vector3(0, 0.1f, 0));
    auto* sphere = bullet->GetComponent<SphereCollider>();
    EXPECT_TRUE(sphere->IsTrigger());
    EXPECT_FALSE(sphere->Enabled());
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0), 1).empty()) << "templates are not in the world";

    GameObject* copy = Instantiate(voxel);
    runtime.Frame();
    EXPECT_EQ(PhysicsFixture::Names(Physics::OverlapSphere(Vector3(0, 0.1f, 0), 0.05f)), (List{"Voxel"}));
    EXPECT_EQ(copy->Layer(), Layers::NameToLayer("Voxel"));

    // A bullet copy as the game fires it: collider switched on, then one push
    // in continuous-force mode; and again after a trip through the pool.
    GameObject* shot = Instantiate(bullet);
    auto* probe = shot->AddComponent<PhysicsTest::TriggerProbe>();
    probe->stopAtFirst = true;
    for (int flight = 0; flight < 2; ++flight) {
        SCOPED_TRACE(flight);
        shot->GetTransform()->SetPosition(Vector3(-3, 0.1f, 0));
        shot->SetActive(true);
        shot->GetComponent<SphereCollider>()->SetEnabled(true);
        shot->GetComponent<Rigidbody>()->AddForce(Vector3(3000, 0, 0), ForceMode::Force);
        runtime.RunFrames(3);
        ASSERT_EQ(probe->entries.size(), static_cast<size_t>(flight + 1));
        EXPECT_EQ(probe->entries.back(), "Bullet:Voxel");
        EXPECT_NEAR(shot->GetTransform()->Position().x, -0.1f - 0.3f, 0.02f) << "stopped where it touched";
        EXPECT_EQ(copy->GetTransform()->Position(), Vector3(0)) << "a trigger pushes nothing";
        shot->SetActive(false);  // back to the pool
    }
}

} // namespace
