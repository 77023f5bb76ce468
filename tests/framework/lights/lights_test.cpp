// Vertex point lights: which lights the manager publishes, in what order,
// what the shader globals hold, and the blinker.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "framework/lights/VertexLightManager.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace M;

namespace {

// The component types are registered before a scene is loaded and before Make adds the first
// light.
struct Lights : ::testing::Test {
    Runtime runtime;
    Lights() {
        RegisterFrameworkLightComponents();
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
    }
    // A light at x = id, so the published positions tell which light is where.
    VertexPointLight* Make(int id, int priority) {
        auto* go = GameObject::Create("Light" + std::to_string(id));
        // Inactive while it is being set up, so the light joins the manager on activation with its
        // final priority and not with the default one.
        go->SetActive(false);
        go->GetTransform()->SetPosition({static_cast<float>(id), 0, 0});
        auto* l = go->AddComponent<VertexPointLight>();
        l->SetPriority(priority);
        l->range = 5.0f + id;
        l->intansity = 2.0f;
        l->color = Color(0.5f, 0.25f, 1.0f, 1);
        go->SetActive(true);
        return l;
    }
    // Reads just as many entries as the count says, because the arrays can hold old values beyond
    // it.
    std::vector<float> PublishedX() {
        std::vector<float> xs;
        const int n = Shader::GetGlobalInt("VERTEXTLIGHT_COUNT");
        auto pos = Shader::GetGlobalVectorArray("VERTEXTLIGHT_POSITION");
        for (int i = 0; i < n; ++i) xs.push_back(pos[i].x);
        return xs;
    }
};

} // namespace

TEST_F(Lights, TheFourMostImportantArePublishedLowestPriorityFirstInRegistrationOrder) {
    std::vector<VertexPointLight*> l;
    // Sorted by priority the ids run 2, 3, 4, 1, 5. Lights 2 and 3 share priority 1 and keep the
    // order in which they were made; light 5 comes fifth and is left out.
    for (auto [id, priority] : {std::pair{1, 3}, {2, 1}, {3, 1}, {4, 2}, {5, 5}}) l.push_back(Make(id, priority));
    runtime.Frame();
    // The total counts the registered lights, including the one that found no place among the
    // four.
    EXPECT_EQ(VertexLightManager::totalLightCount, 5);
    EXPECT_EQ(PublishedX(), (std::vector<float>{2, 3, 4, 1}));
    auto pos = Shader::GetGlobalVectorArray("VERTEXTLIGHT_POSITION");
    auto col = Shader::GetGlobalVectorArray("VERTEXTLIGHT_COLOR");
    EXPECT_EQ(pos[0].w, 7.0f) << "w is the range";
    // (0.5, 0.25, 1) times the intensity of 2 gives (1, 0.5, 2); the alpha of 1 is not scaled.
    EXPECT_EQ(col[0], Vector4(1.0f, 0.5f, 2.0f, 1.0f)) << "colour times intensity";

    // A priority change re-sorts at once, before any frame.
    l[4]->SetPriority(0);
    ASSERT_EQ(VertexLightManager::sortedLightList.size(), 4u);
    // The vector is indexed from 0, so l[4] is light 5. With priority 0 it now leads.
    EXPECT_EQ(VertexLightManager::sortedLightList[0].Get(), l[4]);
    l[4]->SetPriority(0);  // the same value does nothing
    EXPECT_EQ(VertexLightManager::totalLightCount, 5);
    runtime.Frame();
    // Light 1, with priority 3, is the one pushed out when light 5 moves to the front.
    EXPECT_EQ(PublishedX(), (std::vector<float>{5, 2, 3, 4}));

    // A disabled light leaves; one that is not registered changes its priority quietly.
    l[1]->SetEnabled(false);
    EXPECT_FALSE(l[1]->IsRegisted());
    l[1]->SetPriority(9);
    EXPECT_EQ(VertexLightManager::totalLightCount, 4);
    runtime.Frame();
    // Light 2 has left, so light 1 takes the free fourth place again.
    EXPECT_EQ(PublishedX(), (std::vector<float>{5, 3, 4, 1}));
}

TEST_F(Lights, WithNoLightsTheCountIsZeroAndTheArraysKeepTheirLastValues) {
    VertexPointLight* a = Make(1, 1);
    VertexPointLight* b = Make(2, 1);
    runtime.Frame();
    EXPECT_EQ(Shader::GetGlobalInt("VERTEXTLIGHT_COUNT"), 2);
    // Two ways out of the manager: the object goes inactive, or the component alone is disabled.
    a->GetGameObject()->SetActive(false);
    b->SetEnabled(false);
    runtime.Frame();
    Destroy(a->GetGameObject());
    runtime.Frame();
    // Light 1 had already left when its object was destroyed, and the destruction must not count
    // it out a second time.
    EXPECT_EQ(VertexLightManager::totalLightCount, 0);
    EXPECT_EQ(Shader::GetGlobalInt("VERTEXTLIGHT_COUNT"), 0);
    auto pos = Shader::GetGlobalVectorArray("VERTEXTLIGHT_POSITION");
    ASSERT_GE(pos.size(), 2u);
    // Readers have to go by the count: the positions of both lights are still in the array though
    // neither is published.
    EXPECT_EQ(pos[0].x, 1.0f);
    EXPECT_EQ(pos[1].x, 2.0f);

    // Destroyed while enabled: it leaves the manager with its object.
    VertexPointLight* c = Make(3, 1);
    runtime.Frame();
    EXPECT_EQ(VertexLightManager::totalLightCount, 1);
    Destroy(c->GetGameObject());
    runtime.Frame();
    EXPECT_EQ(VertexLightManager::totalLightCount, 0);
    EXPECT_TRUE(VertexLightManager::sortedLightList.empty());
}

TEST_F(Lights, TheBlinkerPicksANewIntensityInItsRangeEachPeriodOfPhysicsSteps) {
    VertexPointLight* l = Make(1, 1);
    auto* blink = l->GetGameObject()->AddComponent<VertexPointLightBlinker>();
    blink->vertexLight = l;
    // Make set the intensity to 2, far outside this range, so a value that was never picked cannot
    // pass for a picked one.
    blink->intensityMin = 0.5f;
    blink->intensityMax = 0.6f;
    blink->frequncy = 0.05f;  // a new value after the third step of 0.02 s
    std::vector<float> seen;
    for (int i = 0; i < 60; ++i) {
        runtime.Frame();
        // Stores a value just when it differs from the last one, so the length of the list counts
        // the changes.
        if (seen.empty() || seen.back() != l->intansity) seen.push_back(l->intansity);
    }
    // 50 steps give about 16 changes; asking for 10 leaves room for timing.
    ASSERT_GE(seen.size(), 10u) << "about 50 steps in 60 frames: a change every third step";
    // Starts at 1 because the first entry is the starting intensity of 2, seen before the first
    // pick.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 0.5f);
        EXPECT_LE(seen[i], 0.6f);
    }
}
