// The routine kinds: start / stop / restart / dispose rules, delays,
// sequences, method routines, flags, web requests, and waiting on a
// framework routine from the engine's own runner.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "framework/core/MCoroutineAnimator.h"
#include "framework/core/MCoroutineBool.h"
#include "framework/core/MCoroutineManager.h"
#include "framework/core/MCoroutineMethod.h"
#include "framework/core/MCoroutineRealtime.h"
#include "framework/core/MCoroutineSequencce.h"
#include "framework/core/MCoroutineTime.h"
#include "framework/core/MCoroutineWWW.h"
#include "framework/core/MCoroutiner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Engine;
using namespace M;

namespace {

struct Kinds : ::testing::Test {
    LogCapture log;
    Runtime runtime;
    Kinds() {
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
    }
};

// Adds to *n once per step, yields + 1 times in all: Count(&n, 0) ends in its first step with n at
// 1. The caller's int has to outlive the routine.
Routine Count(int* n, int yields) {
    for (int i = 0; i < yields; ++i) {
        ++*n;
        co_yield nullptr;
    }
    ++*n;
}

// A flag routine that counts its StopAdditional calls.
struct CountingStop : MCoroutineBool {
    int stops = 0;

protected:
    void StopAdditional() override { ++stops; }
};

} // namespace

TEST_F(Kinds, AnEnumeratorThatNeverYieldsFinishesInsideStartCoroutine) {
    int handled = 0, late = 0;
    auto r = MCoroutiner::StartCoroutine([]() -> Routine { co_return; }(), [&](auto&) { ++handled; });
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(r->state(), COROUTINE_STATE::DONE);
    r->OnComplete([&](auto&) { ++late; });
    runtime.RunFrames(3);
    EXPECT_EQ(late, 0);

    auto empty = MCoroutiner::StartCoroutine(Routine(), [&](auto&) { ++handled; });
    EXPECT_EQ(empty->state(), COROUTINE_STATE::STOP) << "no enumerator: stopped at once, handler not called";
    EXPECT_EQ(handled, 1);
}

TEST_F(Kinds, AnErrorInTheFirstStepLeavesStartCoroutine) {
    auto body = []() -> Routine {
        throw std::runtime_error("first step failed");
        // Unreachable, but it makes the lambda a coroutine. Without it body() would be a plain
        // function that throws before StartCoroutine is entered, and the check would pass without
        // testing the first step.
        co_return;
    };
    EXPECT_THROW(MCoroutiner::StartCoroutine(body()), std::runtime_error);
    runtime.RunFrames(2);
    EXPECT_EQ(MCoroutineManager::TotalCount(), 0) << "the failed routine ended on the next pass and left";
}

TEST_F(Kinds, StopOnlyUndoesARunningStart) {
    auto idle = std::make_shared<CountingStop>();
    idle->Stop();
    EXPECT_EQ(idle->state(), COROUTINE_STATE::STOP);
    EXPECT_EQ(idle->stops, 0);
    EXPECT_EQ(MCoroutineManager::state(), COROUTINE_STATE::NONE) << "the manager was never touched";

    auto running = std::make_shared<CountingStop>();
    running->Start(true);
    EXPECT_TRUE(running->IsRegisted());
    running->Stop();
    EXPECT_EQ(running->stops, 1);
    EXPECT_FALSE(running->IsRegisted());
    running->Stop();
    EXPECT_EQ(running->stops, 1);
}

TEST_F(Kinds, ReStartRestartsDelaysButNotEnumerators) {
    int n = 0;
    auto r = MCoroutiner::StartCoroutine(Count(&n, 5));
    // n was 1 after the first step in StartCoroutine and is still 1 afterwards, so ReStart neither
    // steps nor reruns the enumerator.
    r->ReStart();
    EXPECT_EQ(r->state(), COROUTINE_STATE::PROCESSING);
    EXPECT_EQ(n, 1);

    auto delay = MCoroutineTime::StartCoroutine(0.5f);
    runtime.RunFrames(12);  // 0.2 s in
    delay->ReStart();
    // The target is an absolute game time. Started at time 0 it was 0.5; the restart has to count
    // the 0.5 s again from now.
    EXPECT_DOUBLE_EQ(delay->targetTime, Time::GetTimeAsDouble() + 0.5f);
    EXPECT_TRUE(delay->IsRegisted());
}

TEST_F(Kinds, DelaysOfZeroFinishInsideTheirOwnStart) {
    int handled = 0;
    auto t = MCoroutineTime::StartCoroutine(0.0f, [&](auto&) { ++handled; });
    EXPECT_EQ(t->state(), COROUTINE_STATE::DONE);
    EXPECT_EQ(handled, 1);
    auto rt = std::make_shared<MCoroutineRealtime>(0.0f);
    rt->Start(false);
    EXPECT_EQ(rt->state(), COROUTINE_STATE::DONE);
}

TEST_F(Kinds, DelaysAreFrameExactAfterMinutesOfPlay) {
    runtime.RunFrames(12001);  // t = 200 s
    std::vector<int> lengths;
    // At 1/60 s a frame, 0.1 s is six frames. Rounding at a clock value near 200 s could make
    // single delays last five or seven, so 600 are started one frame apart and measured in frames.
    for (int i = 0; i < 600; ++i) {
        const int started = Time::FrameCount();
        MCoroutineTime::StartCoroutine(0.1f, [&lengths, started](auto&) { lengths.push_back(Time::FrameCount() - started); });
        runtime.Frame();
    }
    // The last delay has had one frame in the loop and needs five more; six leave one to spare.
    runtime.RunFrames(6);
    EXPECT_EQ(lengths, std::vector<int>(600, 6)) << "every 0.1 s delay lasts six 1/60 s frames";
}

TEST_F(Kinds, DelaysFollowScaledTimeAndRealtimeDoesNot) {
    Time::SetTimeScale(0.0f);
    auto scaled = MCoroutineTime::StartCoroutine(0.01f);
    auto real = std::make_shared<MCoroutineRealtime>(0.01f);
    real->Start(true);
    // Real time passes however many frames are run, so the loop is bounded by the wall clock: a
    // delay that is not met fails the check below instead of hanging.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (real->state() == COROUTINE_STATE::PROCESSING && std::chrono::steady_clock::now() < until) runtime.Frame();
    EXPECT_EQ(real->state(), COROUTINE_STATE::DONE);
    EXPECT_EQ(scaled->state(), COROUTINE_STATE::PROCESSING) << "no game time passes at time scale 0";
}

TEST_F(Kinds, HandlerThatStartsTheRoutineAgainKeepsItGoing) {
    int calls = 0;
    auto flag = std::make_shared<MCoroutineBool>();
    flag->value = true;
    // value is already true, so Start ends the routine and calls this handler inside itself. The
    // first call starts it again, which nests a second full run; the count stops a third.
    flag->OnComplete([&](const std::shared_ptr<IMCoroutine>& self) {
        if (++calls == 1) self->Start(false);
    });
    flag->Start(false);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(flag->state(), COROUTINE_STATE::DONE);
}

TEST_F(Kinds, SequenceRunsInOrderRestartsFinishedAutoStartRoutinesAndRefusesEdits) {
    auto delay = MCoroutineTime::StartCoroutine(0.06f);
    runtime.RunFrames(5);  // met at 0.067 s
    ASSERT_EQ(delay->state(), COROUTINE_STATE::DONE);
    int n = 0;
    // The last argument, false, keeps the routine off the manager and marks it as not auto-start;
    // its one step brings n to 1 here, before the sequence.
    auto finished = MCoroutiner::StartCoroutine(Count(&n, 0), nullptr, false);
    auto gate = std::make_shared<MCoroutineBool>();
    auto seq = std::make_shared<MCoroutineSequencce>();
    seq->AddCoroutine({finished, delay})->AddCoroutine(gate);
    int done = 0;
    seq->OnComplete([&](auto&) { ++done; });
    seq->Start(true);
    EXPECT_EQ(seq->currentCoroutine(), finished);
    EXPECT_EQ(n, 1) << "a finished routine that is not auto-start is not run again";

    seq->AddCoroutine(std::make_shared<MCoroutineBool>());
    seq->RemoveCoroutine(gate)->RemoveCoroutineAll(delay)->RemoveCoroutineAt(0);
    EXPECT_EQ(seq->SequencceList().size(), 3u) << "edits while running are ignored";

    runtime.Frame();  // 0.083 s: the delay is reached and started again, to 0.143 s
    EXPECT_EQ(seq->currentCoroutine(), delay);
    EXPECT_EQ(delay->state(), COROUTINE_STATE::PROCESSING);
    runtime.RunFrames(4);  // met at 0.15 s, forgotten in the same pass
    EXPECT_EQ(seq->currentCoroutine(), delay);
    runtime.Frame();
    EXPECT_EQ(seq->currentCoroutine(), gate);
    EXPECT_EQ(gate->state(), COROUTINE_STATE::PROCESSING);
    // The gate ends only in a pass that sees the flag, and the sequence may need one more to find
    // nothing left, hence two frames.
    gate->value = true;
    runtime.RunFrames(2);
    EXPECT_EQ(seq->state(), COROUTINE_STATE::DONE);
    EXPECT_EQ(done, 1);
    // After the end, edits take effect again: removing entry 0 leaves 2, and index 5 is then out
    // of range.
    seq->RemoveCoroutineAt(0);
    EXPECT_EQ(seq->SequencceList().size(), 2u);
    EXPECT_THROW(seq->RemoveCoroutineAt(5), std::out_of_range);
    seq->Dispose();
    EXPECT_TRUE(seq->SequencceList().empty());
}

TEST_F(Kinds, StoppingASequenceStopsItsCurrentRoutine) {
    auto gate = std::make_shared<MCoroutineBool>();
    auto seq = std::make_shared<MCoroutineSequencce>();
    // AddCoroutine returns the sequence, so Start is called on seq and not on gate. The flag stays
    // false, which keeps gate the current routine until Stop.
    seq->AddCoroutine(gate)->Start(true);
    runtime.Frame();
    seq->Stop();
    EXPECT_EQ(gate->state(), COROUTINE_STATE::STOP);
    EXPECT_EQ(seq->currentCoroutine(), nullptr);
}

TEST_F(Kinds, MethodRoutinesCallTheirMethodAnewOnEveryStart) {
    std::vector<std::string> calls;
    auto method = [&calls](int times, std::string tag) -> Routine {
        calls.push_back(tag + std::to_string(times));
        for (int i = 0; i < times; ++i) co_yield nullptr;
    };
    // The arguments are kept with the method, since a later Start calls it again with the same 2
    // and "load".
    auto r = MCoroutineMethod<int, std::string>::StartCoroutine(method, 2, "load");
    EXPECT_TRUE(r->IsRegisted());
    runtime.RunFrames(3);
    ASSERT_EQ(r->state(), COROUTINE_STATE::DONE);
    r->ReStart();
    EXPECT_EQ(r->state(), COROUTINE_STATE::DONE) << "ReStart does nothing";
    // Start, unlike ReStart, calls the method once more, which adds the second "load2" and leaves
    // the new enumerator waiting at its first yield.
    r->Start(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"load2", "load2"}));
    EXPECT_EQ(r->state(), COROUTINE_STATE::PROCESSING);

    int zero = 0;
    auto plain = MCoroutineMethod<>::StartCoroutine([&zero]() { return Count(&zero, 0); });
    EXPECT_EQ(plain->state(), COROUTINE_STATE::DONE);
    EXPECT_EQ(zero, 1);
}

TEST_F(Kinds, ARoutineMayDisposeItselfFromItsOwnBody) {
    // The body needs its own routine, which is not available until StartCoroutine returns, so it
    // gets a holder that is filled in afterwards.
    auto holder = std::make_shared<std::shared_ptr<MCoroutiner>>();
    int after = 0;
    auto body = [](std::shared_ptr<std::shared_ptr<MCoroutiner>> self, int* after) -> Routine {
        // The first step runs inside StartCoroutine, before *holder is assigned. Without this
        // yield, self would still hold null when Dispose is called.
        co_yield nullptr;
        (*self)->Dispose();
        // This also breaks a ring of owners: holder owns the routine, whose coroutine frame owns
        // holder through self.
        self->reset();  // the last owner besides the scheduler goes too
        ++*after;
        co_yield nullptr;
        ++*after;
    };
    *holder = MCoroutiner::StartCoroutine(body(holder, &after));
    std::weak_ptr<MCoroutiner> watch = *holder;
    runtime.RunFrames(4);
    EXPECT_EQ(after, 1) << "the body finished its step but was not resumed again";
    EXPECT_TRUE(watch.expired()) << "the scheduler let go of it";
}

TEST_F(Kinds, FlagsAndLoadOperationsAsChildren) {
    auto gate = std::make_shared<MCoroutineBool>();
    SceneManager::RegisterScene("Other", [](Scene&) {});
    std::vector<std::string> seen;
    // gate and seen are parameters, not captures: the lambda object is gone after this statement,
    // while parameters are copied into the coroutine's frame and last as long as it does.
    auto parent = MCoroutiner::StartCoroutine([](std::shared_ptr<MCoroutineBool> gate, std::vector<std::string>* seen) -> Routine {
        co_yield gate;
        seen->push_back("gate");
    }(gate, &seen));
    auto op = SceneManager::LoadSceneAsync("Other", LoadSceneMode::Additive);
    auto load = MCoroutiner::StartCoroutine(op, [&](auto&) { seen.push_back("loaded"); });
    runtime.RunFrames(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded"}));
    gate->value = true;
    runtime.RunFrames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "gate"}));
    EXPECT_EQ(parent->state(), COROUTINE_STATE::DONE);
}

TEST_F(Kinds, EngineRoutinesCanWaitOnFrameworkRoutines) {
    struct Host : Behaviour {
        VW_COMPONENT(Host)
    };
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int frameDone = -1;
    host->StartCoroutine([](int* frameDone) -> Routine {
        co_yield std::make_shared<MCoroutineTime>(0.09f);  // unstarted, unregistered: the wait drives it
        *frameDone = Time::FrameCount();
    }(&frameDone));
    runtime.RunFrames(10);
    // Frame n is at (n - 1) / 60 s: frame 6 is at 0.083 s and frame 7 at 0.1 s, the first past
    // 0.09. The engine's runner resumes the body in that same frame, where the framework's
    // scheduler would take one more.
    EXPECT_EQ(frameDone, 7);
    EXPECT_EQ(MCoroutineManager::state(), COROUTINE_STATE::NONE);
}

TEST_F(Kinds, WebRequestsReadFileUrlsAndReportWhatTheyCannotServe) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("vw-www-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "a b");
    {
        // The stream is a temporary, closed at the end of the statement, so the text is written
        // out before the first request.
        std::ofstream(dir / "a b" / "list.txt") << "payload";
    }
    struct Case { std::string url; std::string text; bool ok; };
    // The first two reach the same file, once with %20 for the blank and once with localhost and a
    // plain blank. The others are a missing file, a directory, another host and a scheme that is
    // not served.
    const Case cases[] = {
        {"file://" + (dir / "a%20b" / "list.txt").string(), "payload", true},
        {"file://localhost" + (dir / "a b" / "list.txt").string(), "payload", true},
        {"file://" + (dir / "missing.txt").string(), "", false},
        {"file://" + dir.string(), "", false},
        {"file://server/share/x", "", false},
        {"gopher://example.invalid/x", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto w = std::make_shared<MCoroutineWWW>(c.url);
        EXPECT_EQ(w->ToString(), "[MCoroutineWWW: uri=" + c.url + "]");
        w->Start(false);
        // A failed request still ends as DONE; the failure shows in error(), which is empty
        // exactly when ok is true.
        EXPECT_EQ(w->state(), COROUTINE_STATE::DONE);
        ASSERT_NE(w->www(), nullptr);
        EXPECT_EQ(w->www()->error().empty(), c.ok) << w->www()->error();
        EXPECT_EQ(w->www()->text(), c.text);
    }
    auto form = std::make_shared<MCoroutineWWW>("file:///tmp/x", MWebRequest::Form{{"k", "v"}});
    form->Start(false);
    EXPECT_EQ(form->state(), COROUTINE_STATE::DONE);
    EXPECT_FALSE(form->www()->error().empty());

    auto raw = std::make_shared<MCoroutineWWW>("https://example.invalid/post", std::vector<unsigned char>{1, 2});
    raw->Start(true);
    EXPECT_EQ(raw->state(), COROUTINE_STATE::STOP) << "no request is made for raw post data";
    EXPECT_EQ(log.Count(LogLevel::Warning, "[MCoroutineWWW]"), 1);
    std::filesystem::remove_all(dir);
}

TEST(AnimatorRoutine, WaitsForTheCurrentStateToPlayToItsEnd) {
    LogCapture log;
    RuntimeConfig config;
    config.assetRoot = VW_TEST_DATA "/framework/core";
    Runtime runtime(config);
    RegisterUIComponents();
    SceneManager::RegisterScene("Test", [](Scene&) {});
    SceneManager::LoadScene("Test");
    runtime.Frame();  // the first frame has no delta
    GameObject* popup = GameObject::CreateWith<RectTransform>("Popup");
    // Inactive until the controller is set, so the animator is first enabled with something to
    // play.
    popup->SetActive(false);
    auto* animator = popup->AddComponent<Animator>();
    animator->m_controller = Resources::Load<AnimatorController>("UI/Anim/Popup");
    ASSERT_TRUE(animator->m_controller);
    popup->SetActive(true);

    int done = 0;
    auto r = MCoroutineAnimator::StartCoroutine(animator, 0, [&](auto&) { ++done; });
    ASSERT_NE(r, nullptr);
    runtime.RunFrames(5);  // 0.083 s of a 0.1 s clip
    EXPECT_EQ(r->state(), COROUTINE_STATE::PROCESSING);
    // Two more frames bring the clip to 7/60 = 0.117 s, past its end at 0.1 s.
    runtime.RunFrames(2);
    EXPECT_EQ(r->state(), COROUTINE_STATE::DONE);
    EXPECT_EQ(done, 1);
    EXPECT_GE(log.Count(LogLevel::Info, "now : "), 6) << "every check is logged";

    EXPECT_EQ(MCoroutineAnimator::StartCoroutine(nullptr, 0), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[MCoroutineAnimator] StartCoroutine() animator is null"), 1);

    // Plays the state from its beginning so that there is something left to wait for. The routine
    // below is not registered, and the test steps it by hand.
    animator->Play("Show", 0, 0);
    auto orphan = MCoroutineAnimator::StartCoroutine(animator, 0, nullptr, false);
    EXPECT_EQ(orphan->state(), COROUTINE_STATE::PROCESSING);
    DestroyImmediate(popup);
    orphan->MoveNext();
    EXPECT_EQ(orphan->state(), COROUTINE_STATE::DONE) << "a destroyed animator leaves nothing to wait for";
}

TEST(RoutineText, KindsNameThemselves) {
    EXPECT_EQ(MCoroutineTime(1.5f).ToString(), "[MCoroutineTime: delayTime=1.5]");
    EXPECT_EQ(MCoroutineTime(2.0f).ToString(), "[MCoroutineTime: delayTime=2]");
    EXPECT_EQ(MCoroutineBool().ToString(), "[MCoroutineBool]");
    EXPECT_EQ(MCoroutineSequencce().ToString(), "[MCoroutineSequencce]");
}
