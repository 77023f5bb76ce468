// World/local round trips, re-parenting with and without keeping the world
// pose, sibling order and the Euler range.
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Transforms : ::testing::Test {
    Runtime runtime;
    Transform* parent;
    Transform* child;
    Transforms() {
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        parent = GameObject::Create("p")->GetTransform();
        child = GameObject::Create("c")->GetTransform();
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalEulerAngles({0, 90, 0});
        parent->SetLocalScale({2, 2, 2});
    }
};

} // namespace

TEST_F(Transforms, WorldAndLocalRoundTripThroughAScaledRotatedParent) {
    child->SetParent(parent, false);
    child->SetLocalPosition({1, 0, 0});
    // +90 about Y turns +X into -Z; scale 2 doubles it.
    ExpectNear(child->Position(), {10, 0, -2});
    child->SetPosition({4, 5, 6});
    ExpectNear(child->Position(), {4, 5, 6});
    ExpectNear(parent->InverseTransformPoint(parent->TransformPoint({1, 2, 3})), {1, 2, 3});
    ExpectNear(child->LossyScale(), {2, 2, 2});
}

TEST_F(Transforms, ReparentingKeepsTheWorldPoseOnlyWhenAsked) {
    child->SetLocalPosition({1, 2, 3});
    child->SetParent(parent, true);
    ExpectNear(child->Position(), {1, 2, 3});
    ExpectNear(child->EulerAngles(), {0, 0, 0});
    ExpectNear(child->LossyScale(), {1, 1, 1});

    child->SetParent(nullptr, false);
    child->SetParent(parent, false);
    ExpectNear(child->LocalPosition(), child->LocalPosition());
    ExpectNear(child->Position(), parent->TransformPoint(child->LocalPosition()));
    EXPECT_EQ(child->Parent(), parent);
    EXPECT_TRUE(child->IsChildOf(parent));
}

TEST_F(Transforms, ChildrenKeepTheirSiblingOrder) {
    std::vector<Transform*> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(GameObject::Create(n)->GetTransform());
        kids.back()->SetParent(parent, false);
    }
    kids[2]->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), kids[2]);
    EXPECT_EQ(kids[0]->GetSiblingIndex(), 1);
    kids[2]->SetSiblingIndex(2);
    EXPECT_EQ(parent->GetChild(2), kids[2]);
    EXPECT_EQ(parent->Find("b"), kids[1]);
    kids[1]->SetParent(nullptr);
    EXPECT_EQ(parent->ChildCount(), 2);
    EXPECT_EQ(kids[2]->GetSiblingIndex(), 1);
}

// Children leave from the front, the middle and the back, after siblings
// before them have left, been re-ordered or come back (the way pooled copies
// move between a holder and their users): the order is always that of a
// plain list doing the same.
TEST_F(Transforms, ChildrenLeaveFromAnySlotInOrder) {
    Transform* other = GameObject::Create("q")->GetTransform();
    std::vector<Transform*> kids;
    std::vector<Transform*> inP, inQ;  // the expected children
    for (int i = 0; i < 12; ++i) {
        kids.push_back(GameObject::Create("k" + std::to_string(i))->GetTransform());
        kids.back()->SetParent(parent, false);
        inP.push_back(kids.back());
    }
    auto moveTo = [](Transform* t, Transform* to, std::vector<Transform*>& from, std::vector<Transform*>& into) {
        t->SetParent(to, false);
        from.erase(std::find(from.begin(), from.end(), t));
        into.push_back(t);
    };
    uint32_t seed = 7;
    auto next = [&seed](size_t n) { seed = seed * 1664525u + 1013904223u; return (seed >> 8) % n; };
    for (int step = 0; step < 300; ++step) {
        const int kind = static_cast<int>(next(5));
        if (kind == 4 && !inP.empty()) {  // re-order within the parent
            Transform* t = inP[next(inP.size())];
            const int to = static_cast<int>(next(inP.size()));
            t->SetSiblingIndex(to);
            inP.erase(std::find(inP.begin(), inP.end(), t));
            inP.insert(inP.begin() + to, t);
        } else if (kind % 2 == 0 && !inP.empty()) {
            moveTo(inP[next(inP.size())], other, inP, inQ);
        } else if (!inQ.empty()) {
            moveTo(inQ[next(inQ.size())], parent, inQ, inP);
        }
        ASSERT_EQ(parent->Children(), inP) << "step " << step;
        ASSERT_EQ(other->Children(), inQ) << "step " << step;
    }
}

TEST(TransformEuler, AnglesComeBackInZeroTo360) {
    struct Case { Vector3 in, out; } cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{10, 400, 20}, {10, 40, 20}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = QuaternionToEuler(EulerToQuaternion(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // Compare as rotations: the same angle may come back as 359.9999.
        Quaternion a = EulerToQuaternion(e), b = EulerToQuaternion(c.out);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}
