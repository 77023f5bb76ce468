// Keyframed UI transitions: the legacy-style animation and the trigger-driven animator.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIComponents.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;

namespace {

RuntimeConfig TestAssets() {
    RuntimeConfig c;
    c.assetRoot = std::string(VW_TEST_DATA) + "/engine/ui";
    return c;
}

// The animation or animator sits on the root, yet its clips drive both the root's group alpha and
// the child panel's scale and position.
struct Animations : ::testing::Test {
    Runtime runtime{TestAssets()};
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    Animations() {
        RegisterUIComponents();
        runtime.Frame();  // the first frame has no delta; start the clock
        root = GameObject::CreateWith<RectTransform>("Popup");
        group = root->AddComponent<CanvasGroup>();
        panel = GameObject::CreateWith<RectTransform>("Panel");
        panel->GetTransform()->SetParent(root->GetTransform(), false);
    }
    RectTransform* Panel() { return dynamic_cast<RectTransform*>(panel->GetTransform()); }
    Animation* AddAnimation(const char* clip) {
        auto* a = root->AddComponent<Animation>();
        // Keeps playback from starting by itself, so each test picks the frame on which its clip
        // begins.
        a->m_playAutomatically = false;
        a->m_clip = Resources::Load<AnimationClip>(clip);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a pointer.
        EXPECT_TRUE(a->m_clip) << clip;
        return a;
    }
};

TEST_F(Animations, AClipRampsItsTracksAndEndsOnItsLastFrame) {
    Animation* a = AddAnimation("UI/Anim/FadeIn");
    ASSERT_TRUE(a->Play());
    // At 60 frames a second this is half of the 0.5 s clip, so alpha is half way from 0 to 1.
    runtime.RunFrames(15);  // 0.25 s
    EXPECT_NEAR(group->m_alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(Panel()->LocalScale().x, 1.0f, 1e-4f);  // its track ended at 0.25 s
    EXPECT_NEAR(Panel()->m_anchoredPosition.y, -50.0f, 1e-3f);
    EXPECT_TRUE(a->IsPlaying());
    // Makes 31 frames in all, one more than the clip's 30, so the exact end values must have been
    // written and held.
    runtime.RunFrames(16);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(group->m_alpha, 1.0f);
    EXPECT_FLOAT_EQ(Panel()->m_anchoredPosition.y, 0.0f);
    EXPECT_FALSE(a->Play("NoSuchClip"));
}

// How a popup shows and hides with its clip: first frame, forwards, then
// backwards from the end.
TEST_F(Animations, ShowsForwardsAndHidesBackwardsFromTheEnd) {
    Animation* a = AddAnimation("UI/Anim/FadeIn");
    a->Play();
    // Writes the pose at time 0 without running a frame, so the popup takes its first look (alpha
    // 0, scale 0.5) before it starts to move.
    a->Sample();
    a->Stop();
    EXPECT_FLOAT_EQ(group->m_alpha, 0.0f);
    EXPECT_FLOAT_EQ(Panel()->LocalScale().y, 0.5f);
    for (AnimationState* s : a->States()) s->speed = 1;
    a->Play();
    int frames = 0;
    // The cap of 100 frames makes a clip that never ends fail the count below instead of hanging
    // the test.
    while (a->IsPlaying() && frames < 100) { runtime.Frame(); ++frames; }
    EXPECT_EQ(frames, 30);
    EXPECT_FLOAT_EQ(group->m_alpha, 1.0f);

    // Speed -1 needs a start at the end, as time 0 is already where backwards play finishes. Play
    // must keep the time set here: 6 frames later it is 0.5 - 0.1 = 0.4 s, and 0.4 / 0.5 gives
    // alpha 0.8.
    for (AnimationState* s : a->States()) { s->SetNormalizedTime(1); s->speed = -1; }
    a->Play();
    runtime.RunFrames(6);  // 0.1 s back from the end
    EXPECT_NEAR(group->m_alpha, 0.8f, 1e-4f);
    frames = 6;
    while (a->IsPlaying() && frames < 100) { runtime.Frame(); ++frames; }
    EXPECT_EQ(frames, 30);
    EXPECT_FLOAT_EQ(group->m_alpha, 0.0f);
}

TEST_F(Animations, ALoopRunsUntilStoppedAndUnscaledTimeIgnoresThePause) {
    Animation* a = AddAnimation("UI/Anim/Spin");
    a->m_unscaledTime = true;
    // With scaled time frozen, only the unscaled clock can move the clip.
    Time::SetTimeScale(0);
    a->Play();
    runtime.RunFrames(90);  // 1.5 s: half way through the second loop
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NEAR(Panel()->LocalScale().x, 1.5f, 1e-3f);
    a->Stop();
    EXPECT_FALSE(a->IsPlaying());
    // Stop rewinds the state as well as halting it; 1.5 s had been played.
    EXPECT_FLOAT_EQ(a->GetState("Spin")->time, 0.0f);
}

TEST_F(Animations, AnAnimatorMovesOnByTriggerAndAtTheEndOfAState) {
    // Must exist before the bad SetTrigger call, so that its warning is captured.
    LogCapture log;
    auto* an = root->AddComponent<Animator>();
    an->m_controller = Resources::Load<AnimatorController>("UI/Anim/Loading");
    ASSERT_TRUE(an->m_controller);
    runtime.RunFrames(30);
    EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Loop"));
    EXPECT_NEAR(Panel()->LocalScale().x, 1.5f, 1e-3f);

    an->SetTrigger("Finish");  // not a parameter: reported, nothing happens
    EXPECT_EQ(log.Count(LogLevel::Warning, "parameter 'Finish' does not exist"), 1);
    an->SetTrigger("End");
    // Setting a trigger only marks it; this frame takes the transition, clears the trigger and
    // already counts towards End's time. With the 29 frames that follow, End has run 30 frames, or
    // 0.5 s.
    runtime.Frame();
    AnimatorStateInfo info = an->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("End"));
    EXPECT_FALSE(an->IsTriggerSet("End"));
    runtime.RunFrames(29);  // 0.5 s of End: its clip has played out
    EXPECT_NEAR(an->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(group->m_alpha, 1.0f);
    // At normalized time 1 the animator is still in End; the move to Gone comes one frame later,
    // with no trigger.
    runtime.Frame();
    EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Gone"));
    // Asking for layer 3 gives an info with an empty name rather than an error.
    EXPECT_EQ(an->GetCurrentAnimatorStateInfo(3).name, "");
}

} // namespace
