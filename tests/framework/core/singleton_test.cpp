// Singleton bases: lazy creation, the bracketed object name, survival across
// single-mode loads, and the duplicate error.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/core/MSingleton.h"
#include "framework/core/MSingletonWithMono.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace FwTest {

// A component, so instance() can either pick up one that a loaded scene holds or make an object of
// its own; InternalInit runs just in the second case.
class Service : public M::MSingletonWithMono<Service> {
    VW_COMPONENT(Service)
public:
    // Static, so the count spans all instances and outlives each test; the fixture constructor has
    // to set it back to zero.
    inline static int internalInits = 0;

protected:
    void InternalInit() override { ++internalInits; }
};

class Plain : public M::MSingleton<Plain> {
public:
    int internalInits = 0;

protected:
    void InternalInit() override { ++internalInits; }
};

} // namespace FwTest

using FwTest::Service;

namespace {

// The log is searched for this text, so its odd spelling has to match what the singleton logs.
const char* kDuplicate =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
    "might fix it.";

// Three scenes with none, one and two Services. The builder runs on each load, so loading "One"
// twice gives two different components.
struct Singletons : ::testing::Test {
    LogCapture log;
    Runtime runtime;
    Singletons() {
        Service::internalInits = 0;
        SceneManager::RegisterScene("Empty", [](Scene&) {});
        SceneManager::RegisterScene("One", [](Scene&) { GameObject::Create("svc")->AddComponent<Service>(); });
        SceneManager::RegisterScene("Two", [](Scene&) {
            GameObject::Create("svc-a")->AddComponent<Service>();
            GameObject::Create("svc-b")->AddComponent<Service>();
        });
    }
};

} // namespace

TEST_F(Singletons, NoneInTheSceneMakesASurvivingObjectNamedAfterTheType) {
    SceneManager::LoadScene("Empty");
    Service* s = Service::instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetGameObject()->Name(), "[FwTest.Service]");
    EXPECT_EQ(Service::internalInits, 1);
    SceneManager::LoadScene("One");  // single mode: "Empty" goes, and a scene copy arrives
    EXPECT_TRUE(s->Alive());
    // The first access stored s, and while it lives no new search is made. The scene's own Service
    // is neither adopted nor initialised, so the count stays at 1.
    EXPECT_EQ(Service::instance(), s) << "a live instance is kept even when another appears";
    EXPECT_EQ(Service::internalInits, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Singletons, OneInTheSceneIsUsedAndNothingIsMade) {
    SceneManager::LoadScene("One");
    Service* s = Service::instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetGameObject()->Name(), "svc");
    EXPECT_EQ(Service::internalInits, 0);
    EXPECT_EQ(FindGameObject("[FwTest.Service]"), nullptr);
    // The id is copied while the first component lives. Comparing pointers after the reload would
    // prove nothing, since the new component could land at the old address.
    uint64_t firstId = s->InstanceId();
    SceneManager::LoadScene("One");  // the found one goes with its scene
    Service* again = Service::instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->InstanceId(), firstId);
    EXPECT_EQ(again->GetGameObject()->Name(), "svc");
}

TEST_F(Singletons, DuplicatesLogOnEveryFirstAccessAndTheFirstIsUsed) {
    SceneManager::LoadScene("Two");
    Service* s = Service::instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetGameObject()->Name(), "svc-a");
    EXPECT_EQ(Service::instance(), s);
    EXPECT_EQ(log.Count(LogLevel::Error, kDuplicate), 1) << "only first accesses look";
    // The stored instance dies with the old scene, so the next call is a first access again. Three
    // calls to instance() thus give two errors, one per load.
    SceneManager::LoadScene("Two");
    EXPECT_EQ(Service::instance()->GetGameObject()->Name(), "svc-a");
    EXPECT_EQ(log.Count(LogLevel::Error, kDuplicate), 2);
    EXPECT_EQ(FindObjectsOfType<Service>().size(), 2u) << "nothing is destroyed";
    EXPECT_EQ(Service::internalInits, 0);
}

TEST(PlainSingleton, MadeOnceOnFirstAccess) {
    FwTest::Plain* p = FwTest::Plain::instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(FwTest::Plain::instance(), p);
    // Counted per object here, so 1 shows that the second access did not initialise it again.
    EXPECT_EQ(p->internalInits, 1);
}
