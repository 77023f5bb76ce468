// Self-recycling particle effects: placement, following, and the way back
// into the pool once the last particle has died.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderComponents.h"
#include "framework/core/AutoRecycleParticle.h"
#include "framework/core/MObjectPool.h"
#include "framework/core/Registration.h"

#include <gtest/gtest.h>

using namespace Engine;
using Mode = AutoRecycleParticle::MODE;
using State = AutoRecycleParticle::STATE;

namespace {

// Runs particle effects frame by frame through their states: PLAY, then WAIT_FOR_RECYCLE while the
// last particles die, then READY once back in the pool. Effects obtained from Create are
// deactivated and reused, while one placed by hand is destroyed at the end. The fixture registers
// the component types before loading an empty scene and puts the target at x 5.
struct Particles : ::testing::Test {
    // Declared before the runtime, so it captures messages from startup on and outlives the
    // runtime.
    LogCapture log;
    Runtime runtime{[] {
        RuntimeConfig c;
        c.assetRoot = VW_TEST_DATA "/framework/core";
        return c;
    }()};
    GameObject* target;
    Particles() {
        RegisterRenderComponents();
        RegisterFrameworkCoreComponents();
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        target = GameObject::Create("Car");
        target->GetTransform()->SetPosition({5, 0, 0});
    }
    // Frames until the effect is back in the pool (or a limit).
    int FramesUntilReady(AutoRecycleParticle* e, int limit = 60) {
        // Runs a frame before each look at the state, so the result is at least 1; -1 means the
        // limit passed, which fails the callers' lower bounds.
        for (int i = 1; i <= limit; ++i) {
            runtime.Frame();
            if (e->state() == State::READY) return i;
        }
        return -1;
    }
};

} // namespace

TEST_F(Particles, OneShotEffectReturnsToThePoolAfterItsLastParticle) {
    AutoRecycleParticle* e = AutoRecycleParticle::Create(Mode::CREATE, "Effects/Puff", target);
    ASSERT_NE(e, nullptr);
    // The target stands at (5, 0, 0), so the height of 1 comes from the template.
    EXPECT_EQ(e->GetTransform()->Position(), Vector3(5, 1, 0)) << "template position plus target position";
    EXPECT_EQ(e->state(), State::PLAY);
    runtime.Frame();
    EXPECT_EQ(e->state(), State::WAIT_FOR_RECYCLE);
    auto* ps = e->GetComponent<ParticleSystem>();
    // The count starts after the frame already run above, so the bound of 7 leaves that frame out.
    int frames = FramesUntilReady(e);
    // The 0.1 s cycle ends about 6 frames in; its last particles live 0.05 s more.
    ASSERT_GE(frames, 7) << "not before the cycle and the particles' life are over";
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(e->GetGameObject()->ActiveSelf());
    // The pool counts copies by their template, so this load has to give the same object that
    // Create used.
    GameObject* tmpl = Resources::Load<GameObject>("Effects/Puff");
    EXPECT_EQ(MObjectPool::CountPooled(tmpl), 1);
    EXPECT_EQ(AutoRecycleParticle::Create(Mode::CREATE, "Effects/Puff", target), e) << "the pooled copy is reused";
    EXPECT_EQ(e->state(), State::PLAY);
}

TEST_F(Particles, FollowingEffectTracksItsTargetAndStopsWhenItGoes) {
    AutoRecycleParticle* e = AutoRecycleParticle::Create(Mode::FOLLOW, "Effects/Puff", target);
    ASSERT_NE(e, nullptr);
    target->GetTransform()->SetPosition({0, 0, 7});
    runtime.Frame();
    // Following puts the effect exactly on the target; the template's height of 1, kept in CREATE
    // mode, is not added.
    EXPECT_EQ(e->GetTransform()->Position(), Vector3(0, 0, 7));
    // In CREATE mode one frame is enough to leave PLAY; a following effect stays in it while its
    // target is active.
    EXPECT_EQ(e->state(), State::PLAY);
    target->SetActive(false);
    runtime.Frame();
    EXPECT_EQ(e->state(), State::WAIT_FOR_RECYCLE);
    EXPECT_GT(FramesUntilReady(e), 0);
}

TEST_F(Particles, MissingTemplateWarnsAndHandPlacedEffectsAreDestroyed) {
    EXPECT_EQ(AutoRecycleParticle::Create(Mode::CREATE, "Effects/Missing", target), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[AutoRecycleParticle] Create() load fail : Effects/Missing"), 1);

    // Instantiated directly, not through Create, so the effect has no pool to go back to.
    GameObject* placed = Instantiate(Resources::Load<GameObject>("Effects/Puff"));
    auto* e = placed->AddComponent<AutoRecycleParticle>();
    EXPECT_EQ(e->state(), State::PLAY) << "its particle system plays on awake";
    e->Stop();
    EXPECT_EQ(e->state(), State::WAIT_FOR_RECYCLE);
    // The Ref turns false once the object is destroyed, which a raw pointer could not show.
    Ref<GameObject> watch = placed;
    for (int i = 0; i < 30 && watch; ++i) runtime.Frame();
    EXPECT_FALSE(watch);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
