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

struct Opaque : Yieldable {
    bool KeepWaiting() override { return true; }
};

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
             MCoroutiner::StartCoroutine(Steps(&j, "C", 3));
         },
         4, {"A0@0", "E0@0", "C0@0", "A1@1", "A2@2", "E-done@2", "C1@2", "A3@3", "C2@3", "C3@4"}, 1},
        {"a timed engine wait resumes its parent two passes after the engine runner saw it pass",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 co_yield WaitForSeconds(0.09f);  // passes in frame 7 (time 0.1)
                 j->Mark("P1");
             }(&j));
         },
         10, {"P0@0", "P1@9"}},
        {"an end-of-frame wait resumes its parent two passes after the frame it ends",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 co_yield WaitForEndOfFrame();  // the engine runner sees it at the end of frame 1
                 j->Mark("P1");
             }(&j));
         },
         4, {"P0@0", "P1@3"}},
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
                 if (j.restarts++ == 0) self->Start(true);
             });
             m->Start(true);
         },
         5, {"m0@0", "m1@1", "m2@2", "m0@2", "m1@3", "m2@4"}},
        {"a tween holds its parent until the tween pass that ends it has run",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
                 auto value = std::make_shared<float>(0.0f);
                 auto tween = Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 0.1f);
                 co_yield tween;  // a named local: g++ 12 mishandles temporaries in a yield operand
                 j->Mark("P1");  // the tween ends in frame 7's tween pass, after that frame's routines
             }(&j));
         },
         10, {"P0@0", "P1@9"}},
        {"an unstarted routine that is not auto-start is only forgotten",
         [](Journal& j) {
             MCoroutiner::StartCoroutine([](Journal* j) -> Routine {
                 j->Mark("P0");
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
            World w;
            c.start(j);
            w.runtime.RunFrames(c.frames);
        }
        EXPECT_EQ(j.lines, c.expected);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.Contains("boom"));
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
    MCoroutiner::StartCoroutine(Steps(&j, "B", 1));
    w.runtime.Frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A0@0", "A1@1", "B0@2", "A2@3", "B1@3"}));
}
