// Sphere overlap and ray queries: exact shapes, layer masks, stable order.
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;
using List = std::vector<std::string>;

namespace {

struct Queries : PhysicsFixture {};

TEST_F(Queries, OverlapSphereRespectsTheLayerMaskInCreationOrder) {
    int voxel = Layers::NameToLayer("Voxel");
    Voxel("v1", Vector3(0.3f, 0, 0));
    Box("scenery", Vector3(0, 0.3f, 0));
    Voxel("v2", Vector3(-0.3f, 0, 0));
    Voxel("far", Vector3(2, 0, 0));
    GameObject* off = Voxel("off", Vector3(0, 0, 0.3f))->GetGameObject();
    off->GetComponent<BoxCollider>()->SetEnabled(false);
    Voxel("hidden", Vector3(0, 0, -0.3f))->GetGameObject()->SetActive(false);

    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0), 0.25f, 1 << voxel)), (List{"v1", "v2"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0), 0.25f)), (List{"v1", "scenery", "v2"}));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0), 0.25f, Layers::GetMask({"UI"})).empty());
}

TEST_F(Queries, OverlapSphereIsExactAgainstRotatedBoxes) {
    GameObject* box = Box("box", Vector3(0), Vector3(2, 2, 2));
    // The corner region: a sphere at (1.3, 1.3, 0) misses the axis-aligned box...
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(1.3f, 1.3f, 0), 0.4f).empty());
    // ...but touches it turned by 45 degrees about z (its edge then reaches x = 1.41).
    box->GetTransform()->SetRotation(AngleAxis(45, Vector3(0, 0, 1)));
    runtime.Frame();
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(1.3f, 1.3f, 0), 0.4f).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(1.6f, 0, 0), 0.25f)), (List{"box"}));
}

TEST_F(Queries, QueriesSeeBodiesWherePhysicsOrGameCodeMovedThem) {
    Rigidbody* rb = Voxel("mover", Vector3(0));
    Rigidbody* child = Voxel("child", Vector3(0, 5, 0));
    GameObject* root = GameObject::Create("root");
    child->GetTransform()->SetParent(root->GetTransform(), true);
    rb->SetVelocity(Vector3(0, 0, 10));
    runtime.RunFrames(10);  // 2 m along z
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0), 0.2f).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, 2), 0.2f)), (List{"mover"}));

    // Moved by game code since the last step (a tween in the frame, the
    // model's root moved): seen where they are now, by both queries.
    rb->SetVelocity(Vector3(0));
    rb->GetTransform()->SetPosition(Vector3(3, 0, 0));
    root->GetTransform()->SetPosition(Vector3(0, -5, 3));  // the child to (0, 0, 3)
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 2), 0.2f).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(3, 0, 0), 0.2f)), (List{"mover"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "child");
    EXPECT_NEAR(hit.distance, 2.9f, 0.01f);
}

TEST_F(Queries, RaycastFindsTheNearestColliderOnTheMask) {
    Box("near", Vector3(0, 0, 2));
    Voxel("far", Vector3(0, 0, 4));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "near");
    EXPECT_NEAR(hit.distance, 1.9f, 0.01f);
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100, Layers::GetMask({"Voxel"})));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "far");
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 1.5f));
}

} // namespace
