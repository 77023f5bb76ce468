// Sequences: order, joins, intervals, callbacks, loops and kills.
#include "TweenFixture.h"

#include "engine/core/Log.h"

#include <string>
#include <vector>

using namespace Engine;

// Plays sequences of tweens frame by frame on the virtual clock and checks where the target stands
// and in which frame callbacks run. A sequence is built first, with Append, Join, AppendInterval
// and AppendCallback laying parts on one timeline, and is then driven by the runtime's frames;
// once it has started, further parts are refused. Looping replays the whole timeline, and killing
// the sequence reaches the parts that have not begun as well.
TEST_F(TweenFixture, SequenceRunsAppendedTweensInOrderAndJoinedOnesTogether) {
    std::vector<std::string> log;
    // Notes the name with the frame number, so the final comparison checks both order and exact
    // timing.
    auto mark = [&](const char* what) { return [&log, what] { log.push_back(what + std::string("@") + std::to_string(Time::FrameCount())); }; };
    int start = Time::FrameCount();
    auto seq = Tweens::NewSequence();
    auto move = Tweens::LocalMove(tr, {1, 0, 0}, 0.5f);
    move->SetEase(Ease::Linear).OnComplete(mark("move"));
    auto scale = Tweens::Scale(tr, 2.0f, 0.25f);
    scale->SetEase(Ease::Linear).OnComplete(mark("scale"));
    auto rise = Tweens::LocalMove(tr, {1, 1, 0}, 0.5f);
    rise->SetEase(Ease::Linear).OnComplete(mark("rise"));
    // The timeline is move from 0 to 0.5 s, scale beside it from 0 to 0.25, the gap to 0.75 where
    // the callback sits, then rise to 1.25. Join starts with the previous part and here adds no
    // length.
    seq->Append(move).Join(scale).AppendInterval(0.25f).AppendCallback(mark("gap")).Append(rise);
    seq->OnComplete(mark("sequence"));
    EXPECT_NEAR(seq->TotalDuration(), 1.25, 1e-6);

    runtime.RunFrames(Frames(0.25));  // the first two run together
    EXPECT_NEAR(tr->LocalPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(tr->LocalScale().x, 2.0f, 1e-6f);
    runtime.RunFrames(Frames(0.25));  // 0.5 s: move done, then a quarter-second gap
    // Stops one frame short of 0.75 s, at frame 44 of 45, while the gap still holds the position.
    runtime.RunFrames(Frames(0.25) - 1);
    ExpectNear(tr->LocalPosition(), {1, 0, 0}, 1e-6f);
    runtime.RunFrames(1 + Frames(0.25));  // 1.0 s: rise, from where move ended, is half done
    ExpectNear(tr->LocalPosition(), {1, 0.5f, 0}, 1e-3f);
    runtime.RunFrames(Frames(0.25));
    EXPECT_EQ(tr->LocalPosition(), Vector3(1, 1, 0));
    EXPECT_FALSE(seq->IsPlaying());
    // Turns seconds into the expected frame: 1.25 s is 75 frames after start.
    auto at = [&](double s) { return std::to_string(start + Frames(s)); };
    EXPECT_EQ(log, (std::vector<std::string>{"scale@" + at(0.25), "move@" + at(0.5), "gap@" + at(0.75),
                                             "rise@" + at(1.25), "sequence@" + at(1.25)}));
}

TEST_F(TweenFixture, KilledSequenceStopsEverythingInIt) {
    auto seq = Tweens::NewSequence();
    auto a = Tweens::LocalMove(tr, {1, 0, 0}, 0.5f);
    auto b = Tweens::LocalMove(tr, {1, 1, 0}, 0.5f);
    seq->Append(a).Append(b);
    runtime.RunFrames(Frames(0.25));
    // At 0.25 s the first move is halfway and the second has not begun; neither may move the
    // target again.
    seq->Kill();
    Vector3 left = tr->LocalPosition();
    runtime.RunFrames(Frames(1.0));
    EXPECT_EQ(tr->LocalPosition(), left);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(Tweens::PlayingCount(), 0);

    // Completing a killed-early sequence jumps every part to its end.
    auto s2 = Tweens::NewSequence();
    s2->Append(Tweens::LocalMove(tr, {5, 0, 0}, 0.5f)).Append(Tweens::Scale(tr, 0.5f, 0.5f));
    runtime.Frame();
    // After one frame the scale has not begun, yet it must jump to its end as well.
    s2->Kill(true);
    EXPECT_EQ(tr->LocalPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(tr->LocalScale(), Vector3(0.5f));
}

TEST_F(TweenFixture, SequenceRefusesChangesOnceStartedAndLoops) {
    float v = 0;
    auto seq = Tweens::NewSequence();
    // Handle turns the chained setters' result back into the shared pointer that Append takes.
    seq->Append(Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 0.5f)
                    ->SetEase(Ease::Linear)
                    .Handle());
    seq->SetLoops(2, LoopType::Restart);
    runtime.Frame();
    {
        LogCapture capture;
        seq->Append(Tweens::Scale(tr, 3.0f, 1.0f));
        EXPECT_EQ(capture.Count(LogLevel::Error, "sequence"), 1);
    }
    // One frame has run already, so this reaches frame 45, or 0.75 s: halfway through the second
    // 0.5 s run. Had the refused one-second scale been added, the run would be longer and the
    // value different.
    runtime.RunFrames(Frames(0.75) - 1);
    EXPECT_NEAR(v, 0.5f, 1e-3f);  // second run, halfway
    runtime.RunFrames(Frames(0.25));
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(seq->IsPlaying());
}

TEST_F(TweenFixture, SequenceCallbacksRunInPlaceEveryLoopAndEndedPartsHoldTheirEnd) {
    std::vector<std::string> log;
    auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
    auto seq = Tweens::NewSequence();
    seq->AppendCallback(note("a"));
    seq->Append(Tweens::LocalMove(tr, {1, 0, 0}, 0.25f)->SetEase(Ease::Linear).Handle());
    seq->AppendCallback(note("b"));
    seq->AppendCallback({});  // nothing to run: passed over
    seq->Append(Tweens::Scale(tr, 2.0f, 0.25f));
    seq->AppendCallback(note("c"));
    seq->SetLoops(2, LoopType::Restart);

    // One loop is the move to 0.25 s, the scale to 0.5 s and then "c", so at frame 16 "c" is still
    // to come.
    runtime.RunFrames(Frames(0.25) + 1);  // the move has ended, the scale runs
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Moved by something else meanwhile, the object is put back where the
    // ended move left it, frame after frame, while the sequence plays on.
    tr->SetLocalPosition({5, 5, 5});
    runtime.Frame();
    EXPECT_EQ(tr->LocalPosition(), Vector3(1, 0, 0));

    // Brings the total to 62 frames, past the 60 that two loops take. The second loop runs the
    // callbacks again in the same places.
    runtime.RunFrames(Frames(0.75));
    EXPECT_FALSE(seq->IsPlaying());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    EXPECT_EQ(tr->LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(tr->LocalScale(), Vector3(2));
}
