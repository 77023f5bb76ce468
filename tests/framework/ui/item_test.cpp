// The UI item's lifecycle and its transitions, frame by frame on the
// virtual clock (60 frames per second).
#include "tests/framework/ui/FrameworkUIFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ui/MUIItem.h"

#include <string>
#include <vector>

using namespace Engine;
using namespace M;
using FrameworkUITest::FrameworkUIFixture;

namespace {

// Compares component by component: each of the three differences must be strictly under 1e-4.
bool Near(Vector3 a, Vector3 b) { return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-4f))); }

struct ItemTest : FrameworkUIFixture {
    std::vector<std::string> log;

    // A scene copy of a template with a plain item, its handlers journaled.
    MUIItem* MakeItem(const std::function<void(MUIItem*)>& setup = nullptr) {
        // Setup runs while the template is being built, so its settings reach the item through the
        // copy made below. The handlers are set on the copy itself.
        GameObject* t = MakeTemplate("Item", true, [&](GameObject* go) {
            if (setup) setup(go->GetComponent<MUIItem>());
        });
        MUIItem* item = Instantiate(t)->GetComponent<MUIItem>();
        item->AddComplete = [this] { log.push_back("added"); };
        item->ShowComplete = [this] { log.push_back("shown"); };
        item->HideComplete = [this] { log.push_back("hidden"); };
        item->RemoveComplete = [this] { log.push_back("removed"); };
        return item;
    }
};

TEST_F(ItemTest, LifecycleRunsEachHandlerOnceAndIgnoresCallsOutsideIt) {
    MUIItem* item = MakeItem();
    bool early = false;
    // Before InitUI the item is unregistered: these three calls must neither run a completion nor
    // move the state from NONE.
    item->Show([&] { early = true; });
    item->Hide([&] { early = true; });
    item->Dispose();
    EXPECT_FALSE(early) << "an unregistered item runs no completion";
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::NONE);

    item->InitUI(UI_TYPE::UI, 3, false);
    // All three arguments differ from the first call, so if any one of them were taken over, a
    // check below would fail.
    item->InitUI(UI_TYPE::POPUP, 7, true);  // ignored while registered
    EXPECT_EQ(item->type(), UI_TYPE::UI);
    EXPECT_EQ(item->depth(), 3);
    EXPECT_FALSE(item->useObjectPool());

    int completes = 0;
    item->Show([&] { ++completes; });
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::ADDED) << "a NONE show waits for the end of the frame";
    Frames(3);
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::SHOW);
    EXPECT_EQ(completes, 1);

    // Showing a shown item changes nothing, but its completion still runs.
    item->Show([&] { ++completes; });
    // The completion raises the count from 1 to 2, while the log checked at the end still holds a
    // single "shown": ShowComplete belongs to the state change, the argument to the call.
    Frames(1);
    EXPECT_EQ(completes, 2);

    item->Hide([&] { ++completes; });
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::HIDE) << "a NONE hide ends within the call";
    EXPECT_FALSE(item->go()->ActiveSelf());
    EXPECT_EQ(completes, 3);

    // Taken before the dispose, so that the last check can see through it whether the object still
    // exists.
    Ref<GameObject> obj = item->go();
    item->Dispose();
    // The repeated call must do nothing: a second "removed" would show in the log.
    item->Dispose();
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::REMOVED);
    EXPECT_FALSE(item->IsRegistered());
    EXPECT_FALSE(item->ShowComplete) << "handlers are dropped after REMOVED";
    EXPECT_EQ(log, (std::vector<std::string>{"added", "shown", "hidden", "removed"}));
    Frames(1);
    EXPECT_FALSE(obj) << "an unpooled item's object is destroyed";
}

struct TransitionCase {
    const char* name;
    TRANSITION_TYPE type;
    // Value the transition moves: alpha, scale or position (x only for alpha).
    std::function<Vector3(MUIItem*)> read;
    // What read must return at either end. For alpha these repeat the transition values set below,
    // 0.8 shown and 0.1 hidden; for scale and move they correspond to the end and start vectors.
    Vector3 shown, hidden;
};

TEST_F(ItemTest, TweenTransitionsPlayInUnscaledTimeAndLandOnTheirEnds) {
    const std::vector<TransitionCase> cases = {
        {"alpha", TRANSITION_TYPE::ALPHA, [](MUIItem* i) { return Vector3(i->canvasGroup()->m_alpha, 0, 0); },
         {0.8f, 0, 0}, {0.1f, 0, 0}},
        {"scale", TRANSITION_TYPE::SCALE, [](MUIItem* i) { return i->GetTransform()->LocalScale(); }, {1, 1, 1},
         {0.5f, 0.5f, 0.5f}},
        // Where it is on the screen, not a position that the UI's layout ignores.
        {"move", TRANSITION_TYPE::MOVE, [](MUIItem* i) { return Vector3(RT(i->go())->ScreenRect().Center(), 0); },
         {0, 0, 0}, {0, -300, 0}},
    };
    // With a scale of 0 the scaled clock stands still, so a transition driven by it would never
    // leave its start.
    Time::SetTimeScale(0.0f);  // the game is paused
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        MUIItem* item = MakeItem([&](MUIItem* i) {
            i->transitionType = c.type;
            i->transitionDuration = 0.5f;
            i->transitionStartValue = 0.1f;
            i->transitionEndValue = 0.8f;
            // Only the scale case starts from its own hidden value. The alpha case gets vectors as
            // well, but its read looks at nothing except the canvas group's alpha.
            i->transitionStartVector = c.type == TRANSITION_TYPE::SCALE ? c.hidden : Vector3(0, -300, 0);
            i->transitionEndVector = c.shown;
        });
        item->InitUI(UI_TYPE::POPUP, 1, false);
        item->Show(nullptr);
        // 15 frames are 0.25 s, half of the 0.5 s transition. The 20 after them bring the total to
        // 35 frames, or 0.58 s, which leaves five frames to spare past the end at frame 30.
        Frames(15);
        Vector3 mid = c.read(item);
        EXPECT_FALSE(Near(mid, c.shown)) << "still moving half-way";
        EXPECT_EQ(item->uiState.current(), MUIItem::STATE::ADDED);
        Frames(20);
        EXPECT_EQ(item->uiState.current(), MUIItem::STATE::SHOW);
        EXPECT_TRUE(Near(c.read(item), c.shown));

        bool hidden = false;
        item->Hide([&] { hidden = true; });
        // The hide gets the same 35 frames and runs from the shown value back to the start value,
        // after which the object is inactive.
        Frames(35);
        EXPECT_TRUE(hidden);
        EXPECT_TRUE(Near(c.read(item), c.hidden));
        EXPECT_FALSE(item->go()->ActiveSelf());
        EXPECT_EQ(log, (std::vector<std::string>{"added", "shown", "hidden"}));
    }
}

TEST_F(ItemTest, AnimationTransitionPlaysItsClipForwardsThenBackwards) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 0.5f;
    // Scale goes from 0.2 at 0 s to 1.0 at 0.5 s. Neither the start nor the way there equals the
    // default scale of 1, so the checks can tell a sampled pose from an untouched one.
    clip->tracks.push_back({"", "scale", {{0, 0.2f}, {0.5f, 1.0f}}});
    MUIItem* item = MakeItem([&](MUIItem* i) {
        auto* anim = i->go()->AddComponent<Animation>();
        anim->m_clip = clip;
        // Automatic play is off, so that the item's transition alone starts the clip.
        anim->m_playAutomatically = false;
        i->transitionType = TRANSITION_TYPE::ANIMATION;
        i->transitionAnim = anim;
    });
    // Setup stored a pointer to the template's Animation. Instantiating must redirect it to the
    // copy's component, or the transition would play on the template.
    ASSERT_TRUE(item->transitionAnim) << "the copy's animation reference points at its own component";
    ASSERT_EQ(item->transitionAnim->GetGameObject(), item->go());
    item->InitUI(UI_TYPE::POPUP, 1, false);
    item->Show(nullptr);
    // No frame has run since Show, so the first key has to be applied within the call; otherwise
    // the item would appear at full size first.
    EXPECT_FLOAT_EQ(item->GetTransform()->LocalScale().x, 0.2f) << "sampled on its first frame";
    Frames(10);
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::ADDED);
    Frames(25);
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::SHOW);
    EXPECT_FLOAT_EQ(item->GetTransform()->LocalScale().x, 1.0f);

    item->Hide(nullptr);
    // Ten frames are 0.17 s of the 0.5 s clip, so a clip playing backwards lies strictly between
    // its two keys. A jump to either end fails one of the two comparisons.
    Frames(10);
    float back = item->GetTransform()->LocalScale().x;
    EXPECT_LT(back, 1.0f);
    EXPECT_GT(back, 0.2f);
    Frames(25);
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::HIDE);
    EXPECT_FLOAT_EQ(item->GetTransform()->LocalScale().x, 0.2f);
}

TEST_F(ItemTest, ShowDuringAHideCancelsItsDisposeAndEndsShown) {
    MUIItem* item = MakeItem([](MUIItem* i) {
        i->transitionType = TRANSITION_TYPE::SCALE;
        i->transitionStartVector = {0, 0, 0};
        i->transitionEndVector = {1, 1, 1};
    });
    item->InitUI(UI_TYPE::UI, 0, false);
    item->Show(nullptr);
    // Lets the show finish first, so that the Hide below starts from a fully shown item.
    Frames(40);
    bool disposed = false;
    item->Hide([&] {
        disposed = true;
        item->Dispose();
    });
    // The hide must still be running here, because its completion disposes the item as soon as it
    // ends.
    Frames(10);
    item->Show(nullptr);
    // The wait is long on purpose: the new Show has to drop the old completion for good, and one
    // that was merely delayed would still set disposed within these frames.
    Frames(60);
    EXPECT_FALSE(disposed);
    EXPECT_EQ(item->uiState.current(), MUIItem::STATE::SHOW);
    EXPECT_TRUE(item->go()->ActiveSelf());
}

TEST_F(ItemTest, DisposeDuringAShowEndsTheLifecycleForGood) {
    MUIItem* item = MakeItem([](MUIItem* i) {
        i->transitionType = TRANSITION_TYPE::ALPHA;
        i->transitionEndValue = 1;
    });
    item->InitUI(UI_TYPE::UI, 0, false);
    item->Show(nullptr);
    Frames(5);
    // Five frames in, the alpha transition has not finished. Disposing now skips both "shown" and
    // "hidden", and the 40 frames after it prove that the interrupted routine does not log
    // anything later.
    item->Dispose();
    Frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "removed"}));
}

TEST_F(ItemTest, AnItemDestroyedDuringItsTransitionEndsItsRoutine) {
    // NONE waits for the end of the frame and the other two run over many frames, so both kinds of
    // waiting routine lose their item here.
    for (TRANSITION_TYPE type : {TRANSITION_TYPE::NONE, TRANSITION_TYPE::ALPHA, TRANSITION_TYPE::MOVE}) {
        MUIItem* item = MakeItem([type](MUIItem* i) { i->transitionType = type; });
        item->InitUI(UI_TYPE::UI, 0, false);
        item->Show([this] { log.push_back("completed"); });
        // Destroys the object directly, without Dispose, so "removed" is not expected in the log
        // either.
        DestroyImmediate(item->go());
        Frames(40);
    }
    // An item that never became active hides from its template's inactive state.
    MUIItem* asleep = MakeItem([](MUIItem* i) {
        // The object is made inactive in the template, so the copy starts out inactive and is
        // hidden without ever having been shown.
        i->transitionType = TRANSITION_TYPE::ALPHA;
        i->go()->SetActive(false);
    });
    asleep->InitUI(UI_TYPE::ABSOLUTE_UI, 0, false);
    asleep->Hide([this] { log.push_back("completed"); });
    DestroyImmediate(asleep->go());
    Frames(40);
    // Three items from the loop and the inactive one give four "added" entries. Any "completed"
    // would make the log differ.
    EXPECT_EQ(log, (std::vector<std::string>(4, "added"))) << "no completion after the item is gone";
}

TEST_F(ItemTest, SettersChainAndTheCanvasGroupIsAddedOnce) {
    MUIItem* item = MakeItem();
    // Each setter returns the item it was called on, which is what makes the chain possible.
    EXPECT_EQ(item->SetAnimation(TRANSITION_TYPE::MOVE)->SetEase(Ease::OutBack), item);
    EXPECT_EQ(item->transitionType, TRANSITION_TYPE::MOVE);
    EXPECT_EQ(item->transitionEase, Ease::OutBack);
    CanvasGroup* group = item->canvasGroup();
    EXPECT_EQ(group, item->GetComponent<CanvasGroup>()) << "added on first use, then kept";
    EXPECT_EQ(item->canvasGroup(), group);
    // Counts the components because comparing pointers alone would not reveal an extra group on
    // the object.
    EXPECT_EQ(item->go()->GetComponents<CanvasGroup>().size(), 1u);
}

} // namespace
