// Single tweens on the virtual clock.
#include "TweenFixture.h"

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Checks single tweens on the virtual clock: end values, delays, loops, kills, shakes, pauses,
// easing curves and changes made from inside handlers. The pattern is to make a tween, advance the
// runtime by a counted number of frames, and compare the target or captured variable with a value
// worked out by hand. Exact comparison is used where the end value must be hit without rounding, a
// tolerance where a value is caught midway. A KindCase pairs a function that makes one kind of
// tween with a check of its end; its duration counts the delay too.
struct KindCase {
    const char* name;
    float duration;
    std::function<std::shared_ptr<Tween>(Transform*)> make;
    std::function<bool(Transform*)> atEnd;  // exactly the end value
};

bool Same(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-5f; }
// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped.
bool SameRot(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) > 1 - 1e-6f; }

} // namespace

TEST_F(TweenFixture, EachKindReachesItsExactEndValueAtItsDuration) {
    float value = 0;
    Color color(1, 1, 1, 1);
    // The cases share one target and the two variables above, so each run depends on the reset at
    // the top of the loop. The delayed scale lists 1.5 s: 0.5 of delay and 1.0 of motion.
    const KindCase cases[] = {
        {"position", 0.5f, [](Transform* t) { return Tweens::Move(t, {1, 2, 3}, 0.5f); },
         [](Transform* t) { return Same(t->Position(), {1, 2, 3}); }},
        {"local position, bouncing", 1.0f,
         [](Transform* t) { return Tweens::LocalMove(t, {-4, 0, 2}, 1.0f)->SetEase(Ease::InOutBounce).Handle(); },
         [](Transform* t) { return Same(t->LocalPosition(), {-4, 0, 2}); }},
        {"uniform scale after a delay", 1.5f,
         [](Transform* t) { return Tweens::Scale(t, 0.0f, 1.0f)->SetDelay(0.5f).Handle(); },
         [](Transform* t) { return Same(t->LocalScale(), {0, 0, 0}); }},
        {"vector scale", 0.25f, [](Transform* t) { return Tweens::Scale(t, Vector3(2, 3, 4), 0.25f); },
         [](Transform* t) { return Same(t->LocalScale(), {2, 3, 4}); }},
        {"rotation", 0.5f, [](Transform* t) { return Tweens::Rotate(t, AngleAxis(170, {0, 1, 0}), 0.5f); },
         [](Transform* t) { return SameRot(t->Rotation(), AngleAxis(170, {0, 1, 0})); }},
        {"local euler, shortest", 0.3f, [](Transform* t) { return Tweens::LocalRotate(t, {-20, -20, -20}, 0.3f)->SetEase(Ease::Linear).Handle(); },
         [](Transform* t) { return SameRot(t->LocalRotation(), EulerToQuaternion({-20, -20, -20})); }},
        {"local euler, full turn", 1.0f,
         [](Transform* t) {
             // 450 degrees is one full turn and 90 more, so the end equals a plain 90-degree
             // rotation.
             return Tweens::LocalRotate(t, {0, 450, 0}, 1.0f, RotateMode::Beyond360)->SetEase(Ease::Linear).Handle();
         },
         [](Transform* t) { return SameRot(t->LocalRotation(), EulerToQuaternion({0, 90, 0})); }},
        {"float by getter and setter", 2.5f,
         [&](Transform*) {
             return Tweens::To([&] { return value; }, [&](float v) { value = v; }, 0.0f, 2.5f)
                 ->SetEase(Ease::Flash)
                 .Handle();
         },
         [&](Transform*) { return value == 0.0f; }},
        {"colour", 0.5f,
         [&](Transform*) {
             return Tweens::To<Color>([&] { return color; }, [&](const Color& c) { color = c; },
                                      Color(1, 1, 1, 0.25f), 0.5f);
         },
         [&](Transform*) { return color == Color(1, 1, 1, 0.25f); }},
        {"spiral", 2.0f, [](Transform* t) { return Tweens::Spiral(t, 2.0f, {0, 1, 0}, SpiralMode::Expand, 1, 10, 0.5f); },
         // 20 whole turns: back on the start direction, 2 units out, 1 unit up.
         [](Transform* t) {
             Vector3 p = t->LocalPosition();
             // Height and distance from the axis are checked apart: y must be 1, and the length
             // without y must be 2.
             return std::fabs(p.y - 1.0f) < 1e-4f && std::fabs(glm::length(Vector3(p.x, 0, p.z)) - 2.0f) < 1e-3f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset a case would start where the previous one ended, and could already be
        // at its end value one frame early.
        tr->SetLocalPosition({0, 0, 0});
        tr->SetLocalRotation(Quaternion(1, 0, 0, 0));
        tr->SetLocalScale({1, 1, 1});
        value = 15;
        auto tw = c.make(tr);
        // Stops one frame before the end, where the tween must still be playing and short of its
        // end; the single frame after it must change both. This pins the duration to the exact
        // frame.
        runtime.RunFrames(Frames(c.duration) - 1);
        EXPECT_TRUE(tw->IsPlaying());
        EXPECT_FALSE(c.atEnd(tr));
        runtime.Frame();
        EXPECT_FALSE(tw->IsPlaying());
        EXPECT_TRUE(tw->IsComplete());
        EXPECT_TRUE(c.atEnd(tr));
    }
}

TEST_F(TweenFixture, MovesFromFarAwayEndOnTheirEndValueExactly) {
    // start + (end - start) x 1 rounds off the end value by up to half a
    // unit in the last place of the start value.
    const Ease eases[] = {Ease::Default, Ease::Linear, Ease::InOutSine, Ease::OutBack, Ease::InOutElastic,
                          Ease::OutBounce, Ease::Flash};
    for (Ease ease : eases) {
        SCOPED_TRACE(EnumName(ease));
        // Far larger than the end values, so rounding shows: floats near 7.7e5 are 0.0625 apart,
        // so computing the end from the start could miss -0.3 by up to about 0.03.
        tr->SetLocalPosition({1000.3f, -12345.6f, 7.7e5f});
        // The returned handle is dropped, and the tween still plays to its end.
        Tweens::LocalMove(tr, {0.7f, 0.1f, -0.3f}, 0.5f)->SetEase(ease);
        Color color(1000, -3, 0.5f, 77);
        Tweens::To<Color>([&] { return color; }, [&](const Color& c) { color = c; }, Color(0.7f, 0.1f, 0.3f, 0.9f), 0.5f)
            ->SetEase(ease);
        runtime.RunFrames(Frames(0.5));
        EXPECT_EQ(tr->LocalPosition(), Vector3(0.7f, 0.1f, -0.3f));
        EXPECT_EQ(color, Color(0.7f, 0.1f, 0.3f, 0.9f));
    }
    // Two runs back and forth end exactly where they began.
    float v = 1000.3f;
    Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 0.7f, 0.25f)->SetLoops(2, LoopType::Yoyo);
    runtime.RunFrames(Frames(0.5));
    EXPECT_EQ(v, 1000.3f);
}

TEST_F(TweenFixture, StartValueIsTakenWhenTheDelayEnds) {
    auto tw = Tweens::LocalMove(tr, {10, 0, 0}, 1.0f);
    tw->SetDelay(0.5f).SetEase(Ease::Linear);
    runtime.RunFrames(Frames(0.25));
    tr->SetLocalPosition({5, 0, 0});  // moved by someone else during the delay
    // The first 15 frames finish the delay and the next 30 are half of the one-second move. From 5
    // to 10 that gives 7.5; a start taken when the tween was made would give 5.
    runtime.RunFrames(Frames(0.25) + Frames(0.5));
    EXPECT_NEAR(tr->LocalPosition().x, 7.5f, 1e-3f);
}

TEST_F(TweenFixture, KillLeavesTheValueOrCompletesIt) {
    int completed = 0;
    auto a = Tweens::LocalMove(tr, {10, 0, 0}, 1.0f);
    a->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    runtime.RunFrames(Frames(0.5));
    // A plain kill leaves the target where it is and does not run the completion handler.
    a->Kill();
    Vector3 left = tr->LocalPosition();
    EXPECT_NEAR(left.x, 5.0f, 1e-3f);
    runtime.RunFrames(Frames(1.0));
    EXPECT_EQ(tr->LocalPosition(), left);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(completed, 0);

    auto b = Tweens::Scale(tr, 3.0f, 1.0f);
    b->OnComplete([&] { ++completed; });
    runtime.RunFrames(2);
    // Passing true jumps to the end value and runs the handler. The second call below finds the
    // tween already ended and must not run it again.
    b->Kill(true);
    EXPECT_EQ(tr->LocalScale(), Vector3(3.0f));
    EXPECT_EQ(completed, 1);
    b->Kill(true);  // once only
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, LoopsRestartYoyoAndIncrement) {
    struct LoopCase {
        const char* name;
        LoopType type;
        int loops;
        // The value at 0.75 s, with runs of 0.5 s. Restart is halfway up again and yoyo halfway
        // back, both 0.5, while incremental has added a full run and stands at 1.5.
        float afterOneAndAHalfRuns;
        float atEnd;
    };
    const LoopCase cases[] = {
        {"restart", LoopType::Restart, 2, 0.5f, 1.0f},
        {"yoyo, even runs end at the start", LoopType::Yoyo, 2, 0.5f, 0.0f},
        {"yoyo, odd runs end at the end", LoopType::Yoyo, 3, 0.5f, 1.0f},
        {"incremental", LoopType::Incremental, 3, 1.5f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float v = 0;
        auto tw = Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 0.5f);
        tw->SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        runtime.RunFrames(Frames(0.75));
        EXPECT_NEAR(v, c.afterOneAndAHalfRuns, 1e-4f);
        // The frames left after the 45 already run: 60 - 45 = 15 for two loops, 90 - 45 = 45 for
        // three.
        runtime.RunFrames(Frames(0.5 * c.loops) - Frames(0.75));
        EXPECT_FALSE(tw->IsPlaying());
        EXPECT_EQ(v, c.atEnd);
    }

    // Endless incremental spin: each turn continues from the last.
    auto spin = Tweens::LocalRotate(tr, {0, 0, -180}, 2.0f, RotateMode::Beyond360);
    // A loop count of -1 has no end, so the tween is still playing after 5 s and has to be killed
    // by hand.
    spin->SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    // 5 s is two and a half turns of 2 s, and 2.5 x -180 = -450.
    runtime.RunFrames(Frames(5.0));  // 450 degrees
    ExpectSameRotation(tr->LocalRotation(), EulerToQuaternion({0, 0, -450}));
    EXPECT_TRUE(spin->IsPlaying());
    spin->Kill();
}

TEST_F(TweenFixture, BlendableRelativeMovesAddUp) {
    tr->SetLocalPosition({1, 1, 1});
    // These tweens share one position, so each has to add its own change instead of writing an
    // absolute place, or the last to run would undo the others. From (1, 1, 1) the sum is x 1 + 2
    // = 3, y 1 + 4 = 5 and z 1 - 3 = -2; the yoyo ends out because its three runs go out, back and
    // out.
    Tweens::BlendableLocalMoveBy(tr, {2, 0, 0}, 1.0f)->SetEase(Ease::InQuad);
    Tweens::BlendableLocalMoveBy(tr, {0, 0, -3}, 0.5f);
    // A back-and-forth move played three times ends displaced.
    Tweens::BlendableLocalMoveBy(tr, {0, 4, 0}, 0.2f)->SetLoops(3, LoopType::Yoyo);
    runtime.RunFrames(Frames(1.0));
    ExpectNear(tr->LocalPosition(), {3, 5, -2});
}

TEST_F(TweenFixture, FadingShakesEndWhereTheyStarted) {
    // A fixed seed makes the shakes the same on every run, so the bounds on the widest swing below
    // do not depend on chance.
    Tweens::SetRandomSeed(7);
    tr->SetLocalPosition({2, 0, 0});
    tr->SetLocalRotation(EulerToQuaternion({0, 30, 0}));
    Quaternion startRot = tr->LocalRotation();
    auto pos = Tweens::ShakePosition(tr, 2.0f, 1.0f, 10, 90, false, true);
    auto rot = Tweens::ShakeRotation(tr, 2.0f, 90.0f, 10, 90, true);
    float widest = 0;
    // Stops one frame before the end, so the swing is measured while both shakes are playing and
    // the last frame can be checked by itself.
    for (int f = 0; f < Frames(2.0) - 1; ++f) {
        runtime.Frame();
        widest = std::max(widest, glm::length(tr->LocalPosition() - Vector3(2, 0, 0)));
    }
    EXPECT_GT(widest, 0.2f);            // it did shake
    // A strength of 1 on each of three axes allows at most the diagonal, the square root of 3.
    EXPECT_LE(widest, std::sqrt(3.0f));  // within the strength per axis
    runtime.Frame();
    EXPECT_FALSE(pos->IsPlaying());
    EXPECT_FALSE(rot->IsPlaying());
    ExpectNear(tr->LocalPosition(), {2, 0, 0}, 1e-6f);
    ExpectSameRotation(tr->LocalRotation(), startRot, 1e-6f);
}

TEST_F(TweenFixture, UnscaledTweensIgnoreAPause) {
    float scaled = 0, unscaled = 0;
    Tweens::To<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1.0f, 0.5f);
    auto u = Tweens::To<float>([&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 1.0f, 0.5f);
    u->SetUnscaledTime();
    // Scaled time stands still from here on, so the first tween stays at 0 while the unscaled one
    // runs its 30 frames.
    Time::SetTimeScale(0);
    runtime.RunFrames(Frames(0.5));
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(scaled, 0.0f);
}

TEST_F(TweenFixture, ADestroyedTargetEndsItsTweenWithoutCompleting) {
    bool completed = false;
    auto tw = Tweens::LocalMove(tr, {1, 0, 0}, 1.0f);
    tw->OnComplete([&] { completed = true; });
    runtime.RunFrames(3);
    // The pointer tr is dangling after this, so the rest of the test uses new objects.
    DestroyImmediate(tr->GetGameObject());
    runtime.RunFrames(Frames(1.0));
    EXPECT_FALSE(tw->IsPlaying());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::PlayingCount(), 0);

    // Killing by target reaches only that target's tweens.
    Transform* a = GameObject::Create("a")->GetTransform();
    Transform* b = GameObject::Create("b")->GetTransform();
    Tweens::Scale(a, 2.0f, 1.0f);
    Tweens::ShakePosition(a, 1.0f);
    auto other = Tweens::Scale(b, 2.0f, 1.0f);
    // The result counts the tweens killed, here the scale and the shake. No frame has run since
    // they were made, so the scale of a must still be 1 after the next frame.
    EXPECT_EQ(Tweens::KillTweensOf(a), 2);
    runtime.Frame();
    EXPECT_EQ(a->LocalScale(), Vector3(1));
    EXPECT_TRUE(other->IsPlaying());

    // Many targets at once: the same, for each of them.
    Transform* c = GameObject::Create("c")->GetTransform();
    Tweens::Scale(a, 2.0f, 1.0f);
    Tweens::LocalMove(c, {1, 0, 0}, 1.0f);
    // One call takes both targets, in an order unlike that of their creation, and the count is the
    // sum over them. The tween on b has to survive this call too.
    EXPECT_EQ(Tweens::KillTweensOf(std::vector<const Object*>{c, a}), 2);
    runtime.Frame();
    EXPECT_EQ(a->LocalScale(), Vector3(1));
    EXPECT_EQ(c->LocalPosition(), Vector3(0));
    EXPECT_TRUE(other->IsPlaying());
}

namespace {
// An empty component whose one use is to give the routine something to run on.
class Host : public Behaviour {
    VW_COMPONENT(Host)
};
} // namespace

TEST_F(TweenFixture, ARoutineYieldingATweenResumesOnThePassAfterItEnds) {
    struct Log {
        int made = -1, ended = -1, resumed = -1;
    } log;
    // The target and log come in as parameters because a coroutine copies its parameters into its
    // own frame, while captures would stay behind in the lambda object.
    auto body = [](Transform* t, Log* log) -> Routine {
        co_yield nullptr;  // make the tween inside a frame's routine pass
        log->made = Time::FrameCount();
        auto tw = Tweens::LocalMove(t, {0, 1, 0}, 0.5f);
        tw->OnComplete([log] { log->ended = Time::FrameCount(); });
        co_yield tw;
        log->resumed = Time::FrameCount();
    };
    auto* host = tr->GetGameObject()->AddComponent<Host>();
    host->StartCoroutine(body(tr, &log));
    // The tween needs 30 frames; the other three leave room for the first yield and for the resume
    // in the frame after the end.
    runtime.RunFrames(Frames(0.5) + 3);
    // It starts counting in the frame after the one that made it.
    EXPECT_EQ(log.ended, log.made + Frames(0.5));
    EXPECT_EQ(log.resumed, log.ended + 1);
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    // Walks the registered members of Ease, so a curve added to that list is covered without a
    // change here.
    for (auto& [ease, name] : EnumMembers<Ease>()) {
        SCOPED_TRACE(std::string(name));
        EXPECT_NEAR(EaseValue(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(ease, 1.0f), 1.0f, 1e-6f);
    }
    // Worked out by hand: InOutQuad at 0.75 is 1 - 2 x 0.25^2 = 0.875, OutQuart at 0.5 is 1 -
    // 0.5^4 = 0.9375, and OutBounce first touches 1 at 1 / 2.75. Default at 0.5 gives 0.75, the
    // same as 1 - 0.5^2.
    const struct { Ease ease; float t, expected; } points[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::Default, 0.5f, 0.75f},    {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f}, {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(EnumName(p.ease) + " at " + std::to_string(p.t));
        EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 1e-5f);
    }
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    // The flash blinks fully dark (progress 1) between flashes.
    EXPECT_NEAR(EaseValue(Ease::Flash, 1.0f / 6.0f), 1.0f, 1e-6f);
    // Together with the line above, this shows that the curve comes down again between 1/6 and 1/3
    // instead of climbing steadily to 1.
    EXPECT_LT(EaseValue(Ease::Flash, 1.0f / 3.0f), 0.5f);
}

TEST_F(TweenFixture, HandlersMayKillAndMakeTweensDuringThePass) {
    // More tweens than the pass looks ahead, ending in one frame: the first
    // one's handler kills a later one and makes a new one; the rest still
    // step in the order they were made, the killed one not at all, the new
    // one from the next frame on.
    std::vector<int> order;
    // Sized up front and read by index, as the getters and setters keep a reference to this vector
    // until the tweens end.
    std::vector<float> values(16, 0.0f);
    std::vector<std::shared_ptr<Tween>> tweens;
    std::shared_ptr<Tween> made;
    float late = 0;
    for (int i = 0; i < 16; ++i) {
        auto t = Tweens::To<float>([&values, i] { return values[i]; },
                                   [&values, i](const float& v) { values[i] = v; }, 1.0f, 0.1f);
        // The index is captured by value because the loop variable is gone by the time the handler
        // runs.
        t->SetEase(Ease::Linear).OnComplete([&order, i] { order.push_back(i); });
        tweens.push_back(t);
    }
    // This replaces the handler set in the loop: the expected order holds 0 once, so both running
    // would fail the test.
    tweens[0]->OnComplete([&] {
        order.push_back(0);
        // Tween 9 is due in this same frame. Killed before its turn, it stays at the value of
        // frame five, about 5/6, below 1.
        tweens[9]->Kill();
        // One frame long, so it completes in the first frame that steps it: still 0 after the
        // current pass and 1 after the next.
        made = Tweens::To<float>([&] { return late; }, [&](const float& v) { late = v; }, 1.0f, 1.0f / 60);
    });
    runtime.RunFrames(Frames(0.1));
    std::vector<int> expected;
    for (int i = 0; i < 16; ++i)
        if (i != 9) expected.push_back(i);
    EXPECT_EQ(order, expected);
    EXPECT_LT(values[9], 1.0f);
    EXPECT_EQ(late, 0.0f);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsPlaying());
    runtime.Frame();
    EXPECT_EQ(late, 1.0f);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(TweenFixture, AShakesPathIsSetWhenItStarts) {
    // Shakes started later draw from the same seeded generator: they must
    // not bend the path of one already under way.
    auto path = [&](bool others) {
        // Seeding and resetting the position here gives both calls the same start, so any
        // difference between the two paths comes from the other shakes.
        Tweens::SetRandomSeed(3);
        tr->SetLocalPosition(Vector3(0));
        auto shake = Tweens::ShakePosition(tr, 1.0f, 1.0f, 20, 120, false, true);
        std::vector<Vector3> seen;
        for (int f = 0; f < Frames(1.0); ++f) {
            // The frame runs before another shake is made, so the measured one has started by
            // then. Others are added after frames 0, 10 and so on up to 50.
            runtime.Frame();
            if (others && f % 10 == 0)
                Tweens::ShakeRotation(GameObject::Create("other")->GetTransform(), 0.5f, 90.0f, 10, 90, true);
            seen.push_back(tr->LocalPosition());
        }
        EXPECT_FALSE(shake->IsPlaying());
        return seen;
    };
    const auto alone = path(false);
    // The comparison is exact, with no tolerance: one extra draw from the generator on this path
    // would show.
    EXPECT_EQ(path(true), alone);
    // Guards against two equal paths that do not move at all; index 30 is about the middle of the
    // shake.
    EXPECT_GT(glm::length(alone[Frames(0.5)]), 0.1f);
}
