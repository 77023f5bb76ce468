// Routine timing on the virtual clock (1/60 s frames).
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class Host : public Behaviour {
    VW_COMPONENT(Host)
};

struct Routines : ::testing::Test {
    Runtime runtime;
    Host* host;
    std::vector<std::string> log;
    Routines() {
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        // Created after the scene is loaded. The tests start their routines on this component, so
        // they live and stop with its object.
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // The frame count is read when the mark is made, so a mark made in frame 1 reads "next@1".
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

} // namespace

TEST_F(Routines, NextFrameSecondsAndEndOfFrame) {
    // The fixture comes in as a parameter, not a capture: a coroutine keeps copies of its
    // parameters, but reaches captures through the lambda object, which may be gone when it
    // resumes.
    auto body = [](Routines* t) -> Routine {
        t->Mark("start");
        co_yield nullptr;
        t->Mark("next");
        co_yield WaitForSeconds(0.5f);
        t->Mark("half-second");
        co_yield WaitForEndOfFrame();
        t->Mark("end-of-frame");
    };
    // Runs the body up to its first co_yield at once, which is why "start" carries frame 0, before
    // any frame has run.
    host->StartCoroutine(body(this));
    runtime.RunFrames(45);
    // Frame counts are read inside the frame that resumed the routine.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "start@0");
    EXPECT_EQ(log[1], "next@1");
    // 0.5 s at 60 fps: resumes 30 frames after the wait began.
    EXPECT_EQ(log[2], "half-second@31");
    // The end-of-frame wait began in frame 31 and is over in that same frame, so the count does
    // not move on.
    EXPECT_EQ(log[3], "end-of-frame@31");
}

TEST_F(Routines, NestedRoutineResumesItsParentOnTheFollowingPass) {
    auto child = [](Routines* t) -> Routine {
        t->Mark("child");
        co_yield nullptr;
        t->Mark("child-end");
    };
    // The captured child is read from this lambda after the routine has started, so the lambda
    // must outlive that step; as a local of the test it does.
    auto parent = [child](Routines* t) -> Routine {
        t->Mark("parent");
        co_yield child(t);
        t->Mark("parent-after");
    };
    host->StartCoroutine(parent(this));
    runtime.RunFrames(4);
    // Yielding a routine starts it at once, hence child@0. It ends in frame 1, and the parent goes
    // on one pass later, in frame 2.
    EXPECT_EQ(log, (std::vector<std::string>{"parent@0", "child@0", "child-end@1", "parent-after@2"}));
}

TEST_F(Routines, RoutinesStopWithTheirObjectAndOnRequest) {
    auto counter = [](int* n) -> Routine {
        // Never ends by itself, so a count that stands still can only mean that the routine was
        // stopped from outside.
        for (;;) { ++*n; co_yield nullptr; }
    };
    int a = 0, b = 0;
    uint64_t id = host->StartCoroutine(counter(&a));
    host->StartCoroutine(counter(&b));
    runtime.RunFrames(2);
    // One step when started plus one for each of the two frames makes 3.
    EXPECT_EQ(a, 3);
    host->StopCoroutine(id);
    runtime.RunFrames(2);
    EXPECT_EQ(a, 3);
    // Stopping the first routine by its id leaves the second on the same host running: 3 + 2 = 5.
    EXPECT_EQ(b, 5);
    host->GetGameObject()->SetActive(false);
    runtime.RunFrames(2);
    EXPECT_EQ(b, 5) << "deactivating the object stops its routines";
}

TEST_F(Routines, SecondsWaitFollowsTimeScale) {
    auto body = [](Routines* t) -> Routine {
        co_yield WaitForSeconds(0.5f);
        t->Mark("done");
    };
    Time::SetTimeScale(0.5f);
    host->StartCoroutine(body(this));
    runtime.RunFrames(70);
    ASSERT_EQ(log.size(), 1u);
    // At half speed each 1/60 s frame adds 1/120 s, so 0.5 s takes 60 frames. The wait starts
    // before the first frame and is over in frame 61; at full speed it would end far sooner.
    EXPECT_EQ(log[0], "done@61");
}

namespace {
// Starts, in its LateUpdate of frame 2, a routine that first waits for the
// end of the frame.
class LateStarter : public Behaviour {
    VW_COMPONENT(LateStarter)
public:
    Routines* test = nullptr;
    void LateUpdate() override {
        // LateUpdate runs every frame; without this test each frame would start another routine
        // and add its own mark.
        if (Time::FrameCount() != 2) return;
        // This lambda is a temporary, destroyed once StartCoroutine returns, while the routine
        // still waits for the end of the frame. The fixture pointer is therefore passed as an
        // argument and not captured.
        StartCoroutine([](Routines* t) -> Routine {
            co_yield WaitForEndOfFrame();
            t->Mark("late-started");
        }(test));
    }
};
} // namespace

TEST_F(Routines, EndOfFrameWaitsStartedLateInTheFrameMeanThisFrame) {
    host->GetGameObject()->AddComponent<LateStarter>()->test = this;
    auto inner = [](Routines* t) -> Routine {
        co_yield WaitForEndOfFrame();
        t->Mark("inner");
    };
    auto outer = [inner](Routines* t) -> Routine {
        co_yield nullptr;
        t->host->StartCoroutine(inner(t));  // inside this routine's step of frame 1
        t->Mark("outer");
    };
    host->StartCoroutine(outer(this));
    runtime.RunFrames(3);
    // "outer" comes before "inner" because starting inner only runs it to its wait; the rest
    // follows at the end of frame 1.
    EXPECT_EQ(log, (std::vector<std::string>{"outer@1", "inner@1", "late-started@2"}));
}
