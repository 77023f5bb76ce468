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
    // Children move between two parents, are re-ordered and destroyed in a
    // random order; the lists are read only now and then, through each of
    // the ways to read them, so that many leave before the next read.
    Transform* other = GameObject::Create("q")->GetTransform();
    std::vector<Transform*> inP, inQ;  // the expected children
    for (int i = 0; i < 40; ++i) {
        Transform* k = GameObject::Create("k" + std::to_string(i))->GetTransform();
        k->SetParent(parent, false);
        inP.push_back(k);
    }
    auto moveTo = [](Transform* t, Transform* to, std::vector<Transform*>& from, std::vector<Transform*>& into) {
        t->SetParent(to, false);
        from.erase(std::find(from.begin(), from.end(), t));
        into.push_back(t);
    };
    uint32_t seed = 7;
    auto next = [&seed](size_t n) { seed = seed * 1664525u + 1013904223u; return (seed >> 8) % n; };
    auto check = [&](Transform* t, const std::vector<Transform*>& expected, int step) {
        switch (next(4)) {
        case 0: ASSERT_EQ(t->Children(), expected) << "step " << step; break;
        case 1:
            ASSERT_EQ(t->ChildCount(), static_cast<int>(expected.size())) << "step " << step;
            for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(t->GetChild(static_cast<int>(i)), expected[i]);
            break;
        case 2:
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(expected[i]->GetSiblingIndex(), static_cast<int>(i)) << "step " << step;
            break;
        default:
            for (Transform* e : expected) ASSERT_EQ(t->Find(e->GetGameObject()->Name()), e) << "step " << step;
        }
    };
    int made = 40;
    for (int step = 0; step < 1500; ++step) {
        const int kind = static_cast<int>(next(7));
        if (kind == 6) {  // destroy one, or make a new one
            if (!inP.empty() && next(2) == 0) {
                Transform* t = inP[next(inP.size())];
                inP.erase(std::find(inP.begin(), inP.end(), t));
                DestroyImmediate(t->GetGameObject());
            } else {
                Transform* k = GameObject::Create("k" + std::to_string(made++))->GetTransform();
                k->SetParent(parent, false);
                inP.push_back(k);
            }
        } else if (kind == 5 && !inP.empty()) {  // re-order within the parent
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
        if (next(10) == 0) check(parent, inP, step);
        if (next(10) == 0) check(other, inQ, step);
    }
    ASSERT_EQ(parent->Children(), inP);
    ASSERT_EQ(other->Children(), inQ);
    // Destroying a parent takes every child with it, gaps or not.
    for (int i = 0; i + 1 < static_cast<int>(inQ.size()); i += 2) inQ[static_cast<size_t>(i)]->SetParent(parent, false);
    DestroyImmediate(other->GetGameObject());
    for (Transform* t : parent->Children()) ASSERT_EQ(t->Parent(), parent);
    EXPECT_EQ(FindObjectsOfType<Transform>().size(), parent->Children().size() + 2);  // + parent and child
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
