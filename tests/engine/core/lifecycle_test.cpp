// Hook order of behaviours through creation, activation, destruction and
// copying, and the weak handles that must empty when their target dies.
#include "engine/core/Runtime.h"
#include "tests/engine/core/Recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Engine;
using CoreTest::Journal;
using CoreTest::JournalScope;
using CoreTest::Recorder;

namespace {

struct Lifecycle : ::testing::Test {
    Runtime runtime;
    JournalScope journal;
    Lifecycle() {
        CoreTest::RegisterTestComponents();
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
    }
};

// Look-up fixtures: a behaviour, a class derived from it, and one whose
// second base is an interface (found at an offset from the component).
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
class Plain : public Behaviour {
    VW_COMPONENT(Plain)
};
class Special : public Plain {
    VW_COMPONENT(Special)
};
class WithTag : public Component, public Tagged {
    VW_COMPONENT(WithTag)
};

// Many classes at once, so the look-ups of one kind share table slots: every
// even one also carries the interface at an offset.
template <int N> struct TaggedIf : Tagged {};
template <int N> struct Untagged {
    virtual ~Untagged() = default;
};
template <int N> class Numbered : public Component, public std::conditional_t<N % 2 == 0, TaggedIf<N>, Untagged<N>> {
    VW_COMPONENT(Numbered)
};

// Keeps only the lines of the hooks that matter for the case.
Journal Without(Journal lines, std::initializer_list<const char*> hooks) {
    std::erase_if(lines, [&](const std::string& l) {
        for (const char* h : hooks)
            if (l.ends_with(std::string(":") + h)) return true;
        return false;
    });
    return lines;
}

} // namespace

TEST_F(Lifecycle, CreatedActiveRunsAwakeEnableAtOnceThenStartBeforeFirstUpdate) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    EXPECT_EQ(journal.Take(), (Journal{"a:Awake", "a:OnEnable"}));
    // Fixed steps follow game time (0.02 s each, 1/60 s frames, the first
    // frame at time 0): none in frames 1 and 2, the first in frame 3.
    runtime.Frame();
    EXPECT_EQ(journal.Take(), (Journal{"a:Start", "a:Update", "a:LateUpdate"}));
    runtime.Frame();
    EXPECT_EQ(journal.Take(), (Journal{"a:Update", "a:LateUpdate"}));
    // One made between frames gets the next frame's fixed step before its Start.
    GameObject::Create("b")->AddComponent<Recorder>();
    journal.Take();
    runtime.Frame();
    EXPECT_EQ(journal.Take(), (Journal{"a:FixedUpdate", "b:FixedUpdate", "b:Start", "a:Update", "b:Update",
                                       "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForActivationAndDeactivationDisablesChildren) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c");
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    child->AddComponent<Recorder>();
    runtime.Frame();
    EXPECT_TRUE(journal.Take().empty()) << "nothing runs on an object inactive in the hierarchy";
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(journal.Take(), (Journal{"c:Awake", "c:OnEnable"}));
    runtime.Frame();
    EXPECT_EQ(Without(journal.Take(), {"FixedUpdate", "LateUpdate"}), (Journal{"c:Start", "c:Update"}));

    parent->SetActive(false);
    EXPECT_EQ(journal.Take(), (Journal{"c:OnDisable"}));
    runtime.Frame();
    EXPECT_TRUE(journal.Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(journal.Take(), (Journal{"c:OnEnable"})) << "Awake and Start run once only";
    runtime.Frame();
    EXPECT_EQ(Without(journal.Take(), {"FixedUpdate", "LateUpdate"}), (Journal{"c:Update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
    GameObject* a = GameObject::Create("a");
    Recorder* r = a->AddComponent<Recorder>();
    Ref<GameObject> ref(a);
    Ref<Recorder> comp(r);
    runtime.Frame();
    journal.Take();

    Destroy(a);
    EXPECT_TRUE(ref) << "still alive until the frame ends";
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    runtime.Frame();
    EXPECT_EQ(Without(journal.Take(), {"FixedUpdate", "Update", "LateUpdate"}), (Journal{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);

    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>();
    Ref<GameObject> bref(b);
    journal.Take();
    DestroyImmediate(b);
    EXPECT_FALSE(bref);
    EXPECT_EQ(journal.Take(), (Journal{"b:OnDisable", "b:OnDestroy"}));
}

TEST_F(Lifecycle, FindsOnlyActiveEnabledComponentsOfLoadedScenes) {
    GameObject* a = GameObject::Create("a");
    Recorder* ra = a->AddComponent<Recorder>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>();
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Recorder>();
    b->SetActive(false);
    c->GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectOfType<Recorder>(), ra);
}

TEST_F(Lifecycle, InstantiatedCopyRemapsInnerReferencesAndKeepsOuterOnes) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    GameObject* kid = GameObject::Create("kid");
    kid->GetTransform()->SetParent(root->GetTransform(), false);
    kid->GetTransform()->SetLocalPosition({1, 2, 3});
    Recorder* rootRec = root->AddComponent<Recorder>();
    Recorder* kidRec = kid->AddComponent<Recorder>();
    rootRec->m_target = Ref<GameObject>(kid);
    rootRec->m_peer = Ref<Recorder>(kidRec);
    rootRec->m_points = {Ref<Transform>(kid->GetTransform()), Ref<Transform>(outside->GetTransform())};
    rootRec->m_title = "boss";
    rootRec->m_speed = 2.5f;
    kidRec->m_target = Ref<GameObject>(outside);
    journal.Take();

    GameObject* copy = Instantiate(root);
    // The copy is awakened as a whole, after all its fields were copied.
    EXPECT_EQ(journal.Take(), (Journal{"root:Awake", "root:OnEnable", "kid:Awake", "kid:OnEnable"}));
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->Name(), "root");
    auto* copyRec = copy->GetComponent<Recorder>();
    GameObject* copyKid = copy->GetTransform()->GetChild(0)->GetGameObject();
    ASSERT_NE(copyKid, kid);
    EXPECT_EQ(copyKid->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copyRec->m_title, "boss");
    EXPECT_EQ(copyRec->m_speed, 2.5f);
    EXPECT_EQ(copyRec->m_target.Get(), copyKid);
    EXPECT_EQ(copyRec->m_peer.Get(), copyKid->GetComponent<Recorder>());
    ASSERT_EQ(copyRec->m_points.size(), 2u);
    EXPECT_EQ(copyRec->m_points[0].Get(), copyKid->GetTransform());
    EXPECT_EQ(copyRec->m_points[1].Get(), outside->GetTransform());
    EXPECT_EQ(copyKid->GetComponent<Recorder>()->m_target.Get(), outside);
    // The original is untouched.
    EXPECT_EQ(rootRec->m_target.Get(), kid);
}

// Dozens of classes looked up in turn, each a few times in a row and again
// after the others: answers stay right whichever class a slot held last.
TEST_F(Lifecycle, LookUpsStayRightAcrossManyClasses) {
    std::vector<GameObject*> objects;
    std::vector<Component*> parts;
    std::vector<bool> tagged;
    [&]<int... N>(std::integer_sequence<int, N...>) {
        ((objects.push_back(GameObject::Create("n" + std::to_string(N))),
          parts.push_back(objects.back()->AddComponent<Numbered<N>>()), tagged.push_back(N % 2 == 0)),
         ...);
    }(std::make_integer_sequence<int, 80>{});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (size_t i = 0; i < objects.size(); ++i) {
            SCOPED_TRACE(i);
            for (int again = 0; again < 2; ++again) {
                Tagged* t = objects[i]->GetComponent<Tagged>();
                EXPECT_EQ(t, tagged[i] ? dynamic_cast<Tagged*>(parts[i]) : nullptr);
                if (t) {
                    EXPECT_EQ(t->tag, 7);
                }
                EXPECT_EQ(objects[i]->GetComponent<Plain>(), nullptr);
                EXPECT_EQ(objects[i]->GetComponent<Component>(), static_cast<Component*>(objects[i]->GetTransform()));
            }
            // Across: a class's answer is never given for another.
            size_t j = (i * 7 + 3) % objects.size();
            EXPECT_EQ(objects[j]->GetComponent<Tagged>(), tagged[j] ? dynamic_cast<Tagged*>(parts[j]) : nullptr);
        }
    }
}

// Component look-ups by class, base class and interface answer the same the
// first time a class is seen and every time after, on objects that hold the
// classes in different orders.
TEST_F(Lifecycle, LookUpsFindTheFirstComponentOfTheKindAskedFor) {
    GameObject* a = GameObject::Create("a");
    Special* sa = a->AddComponent<Special>();
    Plain* pa = a->AddComponent<Plain>();
    WithTag* wa = a->AddComponent<WithTag>();
    GameObject* b = GameObject::Create("b");
    WithTag* wb = b->AddComponent<WithTag>();
    Plain* pb = b->AddComponent<Plain>();
    GameObject* none = GameObject::Create("none");
    ASSERT_NE(static_cast<void*>(static_cast<Tagged*>(wa)), static_cast<void*>(static_cast<Component*>(wa)))
        << "the interface sits at an offset";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetComponent<Plain>(), static_cast<Plain*>(sa)) << "a derived class counts";
        EXPECT_EQ(a->GetComponent<Special>(), sa);
        EXPECT_EQ(a->GetComponent<Tagged>(), static_cast<Tagged*>(wa));
        EXPECT_EQ(a->GetComponent<Tagged>()->tag, 7);
        EXPECT_EQ(a->GetComponents<Plain>(), (std::vector<Plain*>{sa, pa}));
        EXPECT_EQ(a->GetComponent<Behaviour>(), static_cast<Behaviour*>(sa));
        EXPECT_EQ(b->GetComponent<Special>(), nullptr);
        EXPECT_EQ(b->GetComponent<Plain>(), pb);
        EXPECT_EQ(b->GetComponent<Tagged>(), static_cast<Tagged*>(wb));
        EXPECT_EQ(b->GetComponent<WithTag>(), wb);
        EXPECT_EQ(b->GetComponent<Component>(), static_cast<Component*>(b->GetTransform()));
        EXPECT_EQ(none->GetComponent<Tagged>(), nullptr);
        EXPECT_EQ(none->GetComponent<Transform>(), none->GetTransform());
    }
}
