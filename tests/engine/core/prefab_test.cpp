// Prefabs from files: fields, references by relative path, nested prefabs,
// the template scene, and clear errors for bad files.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "tests/engine/core/Recorder.h"

#include <gtest/gtest.h>

using namespace Engine;
using CoreTest::Recorder;

namespace {

struct Prefabs : ::testing::Test {
    // The asset root has to be set before the member is built, so a lambda called on the spot
    // returns a filled-in config. VW_TEST_DATA must expand to a string literal for the two halves
    // to join.
    Runtime runtime{[] { RuntimeConfig c; c.assetRoot = VW_TEST_DATA "/engine/core"; return c; }()};
    Prefabs() {
        CoreTest::RegisterTestComponents();
        SceneManager::RegisterScene("Test", [](Scene&) {});
        // Loaded after the runtime member exists, so that copies made by the tests have a scene to
        // go into.
        SceneManager::LoadScene("Test");
    }
};

} // namespace

TEST_F(Prefabs, LoadsFieldsAndInnerReferencesIntoATemplate) {
    GameObject* t = Resources::Load<GameObject>("Prefabs/Turret");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsTemplate());
    EXPECT_EQ(FindGameObject("Turret"), nullptr) << "templates are never found";
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Turret"), t) << "cached";
    EXPECT_EQ(t->Layer(), 8);

    auto* rec = t->GetComponent<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_speed, 4.5f);
    EXPECT_EQ(rec->m_title, "main");
    Transform* barrel = t->GetTransform()->Find("Barrel");
    ASSERT_NE(barrel, nullptr);
    // Barrel is stored inactive, yet Find by name still reaches it and the components below it.
    EXPECT_FALSE(barrel->GetGameObject()->ActiveSelf());
    EXPECT_EQ(rec->m_target.Get(), barrel->GetGameObject());
    EXPECT_EQ(rec->m_peer.Get(), barrel->Find("Tip")->GetGameObject()->GetComponent<Recorder>());
    EXPECT_EQ(rec->m_peer->m_count, 7);
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(rec->m_points.size(), 2u);
    EXPECT_EQ(rec->m_points[0].Get(), t->GetTransform());

    GameObject* copy = Instantiate(t);
    EXPECT_FALSE(copy->IsTemplate());
    auto* crec = copy->GetComponent<Recorder>();
    // The copy's m_peer must lead to the copy's own Tip. A plain copy of the pointer would still
    // lead into the template and fail here.
    EXPECT_EQ(crec->m_peer.Get(), copy->GetTransform()->Find("Barrel/Tip")->GetGameObject()->GetComponent<Recorder>());
    EXPECT_NEAR(copy->GetTransform()->LocalEulerAngles().y, 90.0f, 1e-3f);
    // The template carries a Recorder too and was loaded first, so getting the copy's shows that
    // type searches also skip templates.
    EXPECT_EQ(FindObjectOfType<Recorder>(), crec);
}

TEST_F(Prefabs, NestedPrefabOverridesItsRootKeys) {
    GameObject* b = Resources::Load<GameObject>("Prefabs/UsesTurret");
    ASSERT_NE(b, nullptr);
    Transform* top = b->GetTransform()->Find("Top");
    ASSERT_NE(top, nullptr);
    // The position comes from the outer file, while Barrel/Tip on the next line still comes from
    // the nested prefab: overriding root keys keeps the rest.
    EXPECT_EQ(top->LocalPosition(), Vector3(0, 5, 0));
    EXPECT_NE(top->Find("Barrel/Tip"), nullptr);
    auto* rec = top->GetGameObject()->GetComponent<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_target.Get(), top->Find("Barrel")->GetGameObject()) << "references stay inside the copy";
}

TEST_F(Prefabs, BadFilesFailWithOneClearLineAndNoCrash) {
    struct Case { const char* path; std::vector<const char*> mustName; } cases[] = {
        {"Prefabs/BadField", {"BadField.prefab", "Kid", "Recorder", "m_count", "whole number"}},
        {"Prefabs/UnknownComponent", {"UnknownComponent.prefab", "NoSuchThing"}},
        {"Prefabs/BrokenRef", {"BrokenRef.prefab", "m_target", "Missing/Child"}},
        {"Prefabs/NotJson", {"NotJson.prefab"}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one file's errors out of the next file's count.
        LogCapture log;
        EXPECT_EQ(Resources::Load<GameObject>(c.path), nullptr) << c.path;
        ASSERT_GE(log.Count(LogLevel::Error), 1) << c.path;
        // All the words are looked for in the first captured line only, so details spread over
        // several lines fail the test. The ASSERT above keeps front() off an empty list.
        std::string line = log.Lines().front().text;
        for (const char* word : c.mustName) EXPECT_NE(line.find(word), std::string::npos) << line << " lacks " << word;
    }
    LogCapture log;
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Absent"), nullptr);
    EXPECT_EQ(Resources::Load<GameObject>("../../etc/passwd"), nullptr) << "paths stay inside the resource folder";
    // Covers every load in this test, including files that name a Recorder and fail on one of its
    // fields.
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 0u) << "nothing half-built is left behind";
}
