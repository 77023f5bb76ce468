// The scheduler's stepping rules, frame by frame on the virtual clock. Each
// journal line is "<step>@<frame>"; frame 0 is before the first Frame(), so
// "@0" lines ran inside the Start call itself.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "framework/core/MCoroutineManager.h"
#include "framework/core/MCoroutineMethod.h"
#include "framework/core/MCoroutineTime.h"
#include "framework/core/MCoroutiner.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace M;

namespace {

// What the routine bodies share: they write to it by pointer, so it has to outlive their steps.
// held lets one body stop another routine, and restarts lets a handler restart just once.
struct Journal {
    std::vector<std::string> lines;
    std::shared_ptr<MCoroutine> held;
    int restarts = 0;
    void Mark(const std::string& what) { lines.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

// Marks <name>0 .. <name><yields>, yielding nothing in between.
Routine Steps(Journal* j, std::string name, int yields) {
    for (int i = 0; i < yields; ++i) {
        j->Mark(name + std::to_string(i));
        co_yield nullptr;
    }
    j->Mark(name + std::to_string(yields));
}

// A Yieldable of a kind the scheduler does not handle. It asks to be waited for without end, so a
// scheduler that polled it would not reach "c" in the first case.
struct Opaque : Yieldable {
    bool KeepWaiting() override { return true; }
};

// start runs at frame 0 in a fresh World, then the given number of frames follows; expected holds
// the complete journal, and errors the number of error log lines, 0 unless a case sets it.
struct PassCase {
    const char* name;
    std::function<void(Journal&)> start;
    int frames;
    std::vector<std::string> expected;
    int errors = 0;
};

struct World {
    Runtime runtime;
    World() {
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::RegisterScene("Other", [](Scene&) {});
        SceneManager::LoadScene("Test");
    }
};

} // namespace

TEST(SchedulerPass, SteppingRules) {
    // The bodies get the journal as a parameter and not as a capture, since their lambdas are
    // temporaries and a coroutine's frame keeps copies of its parameters, not of the captures.
    const std::vector<PassCase> cases = {
        {"nothing and unrecognised values resume on the next pass",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("a");
                 co_yield nullptr;
                 j->Mark("b");
                 co_yield std::make_shared<Opaque>();
                 j->Mark("c");
             }(&j));
         },
         3, {"a@0", "b@1", "c@2"}},
        {"a yielded enumerator runs twice in the pass that yields it; its parent resumes the pass after it ended",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 co_yield Steps(j, "C", 2);
                 j->Mark("P1");
             }(&j));
         },
         3, {"P0@0", "C0@0", "C1@0", "C2@1", "P1@2"}},
        {"a registered child is left to the manager; the parent forgets it one pass after it ended",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 // Registered, so the manager steps the child and the parent does not. C2 ends it
                 // in pass 2, the parent drops it in pass 3 and resumes in pass 4.
                 co_yield MCoroutiner::StartCoroutine(Steps(j, "C", 2), nullptr, true);
                 j->Mark("P1");
             }(&j));
         },
         5, {"P0@0", "C0@0", "C1@1", "C2@2", "P1@4"}},
        {"registration during a pass waits for the next; a routine stopped during a pass is not stepped",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("A0");
                 co_yield nullptr;
                 j->Mark("A1");
                 MCoroutiner::StartCoroutine(Steps(j, "B", 3));
                 // C comes after A in the list, so its turn in pass 1 is still ahead and C1 is not
                 // written. B was started in this pass: B0 runs inside StartCoroutine, B1 waits
                 // for pass 2.
                 j->held->Stop();
                 co_yield nullptr;
                 j->Mark("A2");
             }(&j));
             j.held = MCoroutiner::StartCoroutine(Steps(&j, "C", 5));
         },
         4, {"A0@0", "C0@0", "A1@1", "B0@1", "A2@2", "B1@2", "B2@3", "B3@4"}},
        {"an error skips the rest of that pass only; the failed routine ends on the next",
         [](Journal& j) {
             MCoroutiner::StartCoroutine(Steps(&j, "A", 3));
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("E0");
                 co_yield nullptr;
                 throw std::runtime_error("boom");
             }(&j), [&j](auto&) { j.Mark("E-done"); });
             // Placed after the failing routine: the error cuts pass 1 short before C's turn, so
             // C1 comes at frame 2 and C ends at frame 4, while A, stepped before the error, ends
             // at frame 3.
             MCoroutiner::StartCoroutine(Steps(&j, "C", 3));
         },
         4, {"A0@0", "E0@0", "C0@0", "A1@1", "A2@2", "E-done@2", "C1@2", "A3@3", "C2@3", "C3@4"}, 1},
        {"a timed engine wait is seen over by the pass of the frame its time is up in; the parent resumes on the next",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 // Frame n is at (n - 1) / 60 s. Frame 6 is at 0.083 s, too early, and frame 7 at
                 // 0.1 s, so the wait ends there and the parent resumes in pass 8.
                 co_yield WaitForSeconds(0.09f);  // up in frame 7 (time 0.1)
                 j->Mark("P1");
                 // Yielded at 7/60 s, so it is due at 13/60 s, which is frame 14.
                 co_yield WaitForSeconds(0.1f);  // from frame 8: up in frame 14
                 j->Mark("P2");
                 co_yield WaitForSeconds(0.0f);  // over inside its own start
                 j->Mark("P3");
             }(&j));
         },
         16, {"P0@0", "P1@8", "P2@15", "P3@16"}},
        {"an end-of-frame wait resumes its parent two passes after the frame it ends, also when yielded in a pass",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 // Ends after the pass of frame 1, so pass 2 finds it over and pass 3 resumes the
                 // parent.
                 co_yield WaitForEndOfFrame();  // the engine runner sees it at the end of frame 1
                 j->Mark("P1");
                 co_yield WaitForEndOfFrame();  // yielded in frame 3's pass: the end of frame 3
                 j->Mark("P2");
             }(&j));
         },
         6, {"P0@0", "P1@3", "P2@5"}},
        {"a scene load resumes its parent two passes after the load is done",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 co_yield SceneManager::LoadSceneAsync("Other", LoadSceneMode::Additive);  // done at the end of frame 1
                 j->Mark("P1");
             }(&j));
         },
         4, {"P0@0", "P1@3"}},
        {"an auto-start delay yielded unstarted is started by its parent",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 // Pass 7 both meets the delay and lets it go, one pass sooner than with the
                 // registered child above, so the parent resumes in pass 8.
                 co_yield std::make_shared<MCoroutineTime>(0.09f);  // met in frame 7
                 j->Mark("P1");
             }(&j));
         },
         10, {"P0@0", "P1@8"}},
        {"a routine started again from its own handler is stepped once per pass",
         [](Journal& j) {
             auto m = std::make_shared<MCoroutineMethod<Journal*>>(
                 [](Journal* j) -> Routine { return Steps(j, "m", 2); }, &j);
             m->OnComplete([&j](const std::shared_ptr<IMCoroutine>& self) {
                 // The second run's m0 is written inside this handler, still in pass 2. A routine
                 // listed twice by the restart would write m1 and m2 both in frame 3. The counter
                 // keeps the second end from starting a third run.
                 if (j.restarts++ == 0) self->Start(true);
             });
             m->Start(true);
         },
         5, {"m0@0", "m1@1", "m2@2", "m0@2", "m1@3", "m2@4"}},
        {"a tween is seen over by the pass of the frame whose tween pass ends it; the parent resumes on the next",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 // Shared by the body and both tween functions, so the number lives as long as
                 // whichever of them lasts longest.
                 auto value = std::make_shared<float>(0.0f);
                 auto tween = Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 0.1f);
                 co_yield tween;  // a named local: g++ 12 mishandles temporaries in a yield operand
                 // The tween ends in frame 7's tween pass, after that frame's routines.
                 j->Mark("P1=" + std::to_string(*value));
             }(&j));
         },
         10, {"P0@0", "P1=1.000000@8"}},
        {"an unstarted routine that is not auto-start is only forgotten",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 // Created without being started and not auto-start, so the parent does not start
                 // it either: "never0" is missing from the journal and P1 comes on the next pass.
                 co_yield MCoroutiner::CreateCoroutine(Steps(j, "never", 0));
                 j->Mark("P1");
             }(&j));
         },
         2, {"P0@0", "P1@1"}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        LogCapture log;
        {
            // The world ends before the checks, while the journal and the log capture, declared
            // outside, live on to be read.
            World w;
            c.start(j);
            w.runtime.RunFrames(c.frames);
        }
        EXPECT_EQ(j.lines, c.expected);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.Contains("[MCoroutineManager] boom")) << "the error line names the scheduler";
        }
    }
}

TEST(SchedulerPass, ListsShrinkAtTheEndOfThePassAfterARoutineEnds) {
    World w;
    Journal j;
    auto a = MCoroutiner::StartCoroutine(Steps(&j, "A", 1));
    auto b = MCoroutiner::StartCoroutine(Steps(&j, "B", 5));
    EXPECT_EQ(MCoroutineManager::state(), COROUTINE_STATE::PROCESSING);
    EXPECT_EQ(MCoroutineManager::TotalCount(), 0) << "registered routines wait in the ready list";
    w.runtime.Frame();  // A ends in this pass
    EXPECT_EQ(a->state(), COROUTINE_STATE::DONE);
    EXPECT_EQ(MCoroutineManager::TotalCount(), 2);
    w.runtime.Frame();  // and leaves at the end of the next
    EXPECT_EQ(MCoroutineManager::TotalCount(), 1);
    b->Stop();
    EXPECT_FALSE(b->IsRegisted());
    w.runtime.Frame();
    EXPECT_EQ(MCoroutineManager::TotalCount(), 0);
}

TEST(SchedulerPass, FirstRegistrationMakesTheManagerObject) {
    World w;
    EXPECT_EQ(MCoroutineManager::state(), COROUTINE_STATE::NONE);
    auto unregistered = MCoroutiner::StartCoroutine([]() -> Routine { co_return; }(), nullptr, false);
    EXPECT_EQ(unregistered->state(), COROUTINE_STATE::DONE);
    EXPECT_EQ(FindGameObject("[M.MCoroutineManager]"), nullptr);
    Journal j;
    MCoroutiner::StartCoroutine(Steps(&j, "x", 1));
    GameObject* go = FindGameObject("[M.MCoroutineManager]");
    ASSERT_NE(go, nullptr);
    // The surviving scene is not unloaded by a single-mode load, so the manager object outlasts
    // the load of "Other" below.
    EXPECT_EQ(go->GetScene(), SceneManager::SurvivingScene());
    SceneManager::LoadScene("Other");
    w.runtime.Frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"x0@0", "x1@1"})) << "the pass goes on after a single-mode load";
}

TEST(SchedulerPass, DestroyedManagerIsReplacedAndKeepsItsRoutines) {
    World w;
    Journal j;
    MCoroutiner::StartCoroutine(Steps(&j, "A", 4));
    w.runtime.Frame();
    DestroyImmediate(FindGameObject("[M.MCoroutineManager]"));
    w.runtime.Frame();  // no pass
    // Registration makes a new manager object. A has missed frame 2 only: pass 3 steps it from
    // where it stood and ahead of B, so the list outlived the destroyed object.
    MCoroutiner::StartCoroutine(Steps(&j, "B", 1));
    w.runtime.Frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A0@0", "A1@1", "B0@2", "A2@3", "B1@3"}));
}

namespace {
// A repeated-fire routine: a shot, then a wait of `interval` in scaled game
// time, endlessly; `form` is how it waits.
enum class WaitForm { Polled, EngineWait, Delay };
// Runs until it is stopped from outside, and writes through shots, which has to outlive its steps.
Routine LoopFire(std::vector<int>* shots, float interval, WaitForm form) {
    for (;;) {
        shots->push_back(Time::FrameCount());
        switch (form) {
        case WaitForm::Polled: {
            // Counted from the clock at the shot, in double, and polled without a child, so the
            // next shot falls in the very pass that reaches due: 0.1 s is six frames.
            const double due = Time::GetTimeAsDouble() + interval;
            while (!Time::TimeReached(due)) co_yield nullptr;
            break;
        }
        case WaitForm::EngineWait: {
            WaitForSeconds wait(interval);
            co_yield wait;
            break;
        }
        case WaitForm::Delay: {
            auto delay = std::make_shared<MCoroutineTime>(interval);
            co_yield delay;
            break;
        }
        }
    }
}
} // namespace

TEST(SchedulerTiming, RepeatedFireKeepsItsIntervalAfterMinutesOfPlay) {
    // A loop that waits in its own body repeats exactly every interval; one
    // that yields the wait as a child resumes one pass after the child is
    // over, so its period is the wait plus one frame.
    struct Case { const char* name; WaitForm form; int period; };
    const Case cases[] = {
        {"polled in the body", WaitForm::Polled, 6},
        {"an engine wait as a child", WaitForm::EngineWait, 7},
        {"a delay routine as a child", WaitForm::Delay, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Late in play a small step is added to a large clock value, where rounding could shift a
        // shot by a frame.
        w.runtime.RunFrames(14000);  // about 233 s of play
        std::vector<int> shots;
        auto fire = MCoroutiner::StartCoroutine(LoopFire(&shots, 0.1f, c.form), nullptr, true);
        w.runtime.RunFrames(600);
        // The loop does not end by itself and writes into shots, which is destroyed before w; this
        // ends it while shots still exists.
        fire->Dispose();
        std::vector<int> periods;
        for (size_t i = 1; i < shots.size(); ++i) periods.push_back(shots[i] - shots[i - 1]);
        // Integer division gives the number of whole periods: 600 / 6 = 100, and 600 / 7 = 85,
        // whose last shot is 595 frames after the first.
        EXPECT_EQ(periods, std::vector<int>(600 / c.period, c.period));
    }
}
