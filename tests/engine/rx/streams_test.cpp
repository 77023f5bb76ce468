// Frame-loop streams and the time-based operators on the virtual clock
// (1/60 s per frame; the first frame does not advance the clock).
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;
using namespace std::chrono_literals;

namespace {

struct Streams : ::testing::Test {
    Runtime runtime;
    std::vector<std::string> log;
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

} // namespace

TEST_F(Streams, EveryFrameDeliversOncePerFrameUntilDisposed) {
    std::vector<int> frames;
    Disposable d = Rx::EveryFrame().Subscribe([&](const int& f) {
        frames.push_back(f);
        if (f == 3) d.Dispose();
    });
    runtime.RunFrames(5);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

TEST_F(Streams, EveryFrameChangesPassesTheFirstValueAtOnceThenOnlyChanges) {
    int source = 4;
    std::vector<std::string> seen;
    Rx::EveryFrameChanges([&] { return source; }).Subscribe([&](const int& v) {
        Mark(std::to_string(v));
    });
    runtime.Frame();          // 1: still 4
    source = 5;
    runtime.Frame();          // 2: 5
    source = 6;
    source = 5;               // changed and back within one frame: not seen
    runtime.Frame();          // 3
    source = 4;
    runtime.RunFrames(2);     // 4: 4, 5: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"4@0", "5@2", "4@4"}));
}

TEST_F(Streams, EveryFrameChangesReportsAThrowingGetterAsAnError) {
    int calls = 0;
    std::string error;
    Rx::EveryFrameChanges([&]() -> int {
        if (++calls == 3) throw std::runtime_error("gone");
        return calls;
    }).Subscribe([](const int&) {}, [&](std::exception_ptr e) {
        try { std::rethrow_exception(e); } catch (const std::exception& x) { error = x.what(); }
    });
    runtime.RunFrames(5);
    EXPECT_EQ(error, "gone");
    EXPECT_EQ(calls, 3);  // the stream ended with the error
}

TEST_F(Streams, TimerAndDelayCountScaledGameTime) {
    Rx::Timer(500ms).Subscribe([&](const Unit&) { Mark("timer"); }, {}, [&] { Mark("done"); });
    Subject<int> trigger;
    trigger.AsObservable().Delay(250ms).Subscribe([&](const int& v) { Mark("delayed" + std::to_string(v)); });
    trigger.OnNext(1);
    runtime.RunFrames(20);  // frame n runs at clock (n - 1) / 60 s: now 19/60
    trigger.OnNext(2);      // due at 19/60 + 0.25 = 34/60 s
    runtime.RunFrames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"delayed1@16", "timer@31", "done@31", "delayed2@35"}));

    // Paused game time holds the delay back.
    log.clear();
    trigger.OnNext(3);
    Time::SetTimeScale(0);
    runtime.RunFrames(30);
    EXPECT_TRUE(log.empty());
    Time::SetTimeScale(1);
    runtime.RunFrames(15);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Streams, DisposedDelayDropsWhatIsPending) {
    Subject<int> s;
    int got = 0;
    Disposable d = s.AsObservable().Delay(100ms).Subscribe([&](const int&) { ++got; });
    s.OnNext(1);
    runtime.Frame();
    d.Dispose();
    runtime.RunFrames(20);
    EXPECT_EQ(got, 0);
}

TEST_F(Streams, ThrottleFirstByMillisecondsAndByFrames) {
    Subject<int> clicks;
    std::vector<std::string> passedMs, passedFrames;
    clicks.AsObservable().ThrottleFirst(100ms).Subscribe(
        [&](const int& v) { passedMs.push_back(std::to_string(v) + "@" + std::to_string(Time::FrameCount())); });
    clicks.AsObservable().ThrottleFirstFrames(5).Subscribe(
        [&](const int& v) { passedFrames.push_back(std::to_string(v) + "@" + std::to_string(Time::FrameCount())); });
    // A click in each of frames 1..14; 100 ms = 6 frames.
    for (int f = 1; f <= 14; ++f) {
        runtime.Frame();
        clicks.OnNext(f);
        clicks.OnNext(-f);  // a second click in the same frame never passes
    }
    EXPECT_EQ(passedMs, (std::vector<std::string>{"1@1", "7@7", "13@13"}));
    EXPECT_EQ(passedFrames, (std::vector<std::string>{"1@1", "6@6", "11@11"}));

    // The millisecond window runs on unscaled time: a paused game still
    // reopens it.
    passedMs.clear();
    Time::SetTimeScale(0);
    runtime.RunFrames(6);
    clicks.OnNext(100);
    EXPECT_EQ(passedMs.size(), 1u);
}

TEST_F(Streams, RoutineStreamSignalsOnceWhenTheRoutineEnds) {
    // Coroutine lambdas take their state as parameters: captures live in the
    // closure, which is gone by the time the routine resumes.
    auto body = [](Streams* t) -> Routine {
        t->Mark("start");
        co_yield nullptr;
        co_yield WaitForSeconds(0.5f);
        t->Mark("end");
    };
    Rx::FromRoutine([this, body] { return body(this); }).Subscribe([&](const Unit&) { Mark("signal"); }, {}, [&] { Mark("completed"); });
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));  // first step runs at once
    runtime.RunFrames(40);
    // Resumes on frame 1, waits 30 frames from there.
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "end@31", "signal@31", "completed@31"}));

    // A routine that throws ends the stream with its error.
    std::string error;
    auto failing = []() -> Routine {
        co_yield nullptr;
        throw std::runtime_error("no mesh");
    };
    Rx::FromRoutine(failing()).Subscribe([&](const Unit&) { Mark("wrong"); }, [&](std::exception_ptr e) {
        try { std::rethrow_exception(e); } catch (const std::exception& x) { error = x.what(); }
    });
    runtime.RunFrames(2);
    EXPECT_EQ(error, "no mesh");
    EXPECT_EQ(log.back(), "completed@31");

    // A routine given as a value runs once: a second subscriber is told so.
    auto once = Rx::FromRoutine(failing());
    once.Subscribe([](const Unit&) {}, [](std::exception_ptr) {});
    bool refused = false;
    once.Subscribe([](const Unit&) {}, [&](std::exception_ptr) { refused = true; });
    EXPECT_TRUE(refused);
}

TEST_F(Streams, RoutineWithAnObserverPushesUntilItCompletesOrIsDisposed) {
    auto countdown = [](Observer<float> o, float start) -> Routine {
        float t = start;
        while (true) {
            co_yield nullptr;
            t -= 0.25f;
            o.OnNext(t);
            if (t <= 0) {
                o.OnCompleted();
                co_return;
            }
        }
    };
    std::vector<float> values;
    bool completed = false;
    Rx::FromRoutine<float>([&](Observer<float> o) { return countdown(o, 0.75f); })
        .Subscribe([&](const float& v) { values.push_back(v); }, {}, [&] { completed = true; });
    runtime.RunFrames(6);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 0.25f, 0.0f}));
    EXPECT_TRUE(completed);

    // Disposing stops the routine itself.
    int steps = 0;
    auto forever = [](Observer<int> o, int* counter) -> Routine {
        while (true) {
            ++*counter;
            o.OnNext(*counter);
            co_yield nullptr;
        }
    };
    Disposable d = Rx::FromRoutine<int>([&](Observer<int> o) { return forever(o, &steps); }).Subscribe([](const int&) {});
    runtime.RunFrames(3);
    d.Dispose();
    int at = steps;
    runtime.RunFrames(3);
    EXPECT_EQ(steps, at);
    EXPECT_EQ(at, 4);  // the first step at once, then one per frame
}

TEST_F(Streams, AHandlerThatThrowsEveryFrameIsStoppedAndLogged) {
    LogCapture capture;
    int calls = 0;
    Rx::EveryFrame().Subscribe([&](const int&) {
        ++calls;
        throw std::runtime_error("bad handler");
    });
    runtime.RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "bad handler"), 1);
}

namespace {
class Label : public Behaviour {
    VW_COMPONENT(Label)
public:
    int shown = 0;
};
} // namespace

TEST_F(Streams, SubscriptionsTiedToAnOwnerEndWhenItIsDestroyed) {
    ReactiveProperty<int> level(1);
    GameObject* screen = GameObject::Create("screen");
    GameObject* row = GameObject::Create("row");
    row->GetTransform()->SetParent(screen->GetTransform());
    Label* a = row->AddComponent<Label>();
    Label* b = screen->AddComponent<Label>();
    GameObject* keep = GameObject::Create("keep");
    Label* c = keep->AddComponent<Label>();
    Disposable viaRow = level.Subscribe([a](const int&) { ++a->shown; }).AddTo(row);
    Disposable viaB = Rx::EveryFrame().Subscribe([b](const int&) { ++b->shown; }).AddTo(b);
    Disposable viaComponent = level.Subscribe([c](const int&) { ++c->shown; }).AddTo(c);
    runtime.Frame();
    EXPECT_EQ(b->shown, 1);

    DestroyImmediate(screen);  // takes the row with it
    EXPECT_TRUE(viaRow.IsDisposed());
    EXPECT_TRUE(viaB.IsDisposed());
    level.SetValue(2);  // reaches only the living label
    runtime.Frame();
    EXPECT_EQ(c->shown, 2);

    DestroyImmediate(c);       // the component alone; its object stays
    runtime.Frame();
    EXPECT_TRUE(viaComponent.IsDisposed());
    EXPECT_FALSE(level.HasObservers());

    Disposable orphan = level.Subscribe([](const int&) {}).AddTo(static_cast<Object*>(nullptr));
    EXPECT_TRUE(orphan.IsDisposed());
}

TEST_F(Streams, HandlesOutliveTheirRuntime) {
    Disposable d;
    {
        Runtime inner;
        d = Rx::EveryFrame().Subscribe([](const int&) {});
        inner.Frame();
    }
    d.Dispose();  // must not touch the gone loop
    EXPECT_TRUE(d.IsDisposed());
}

namespace {
// A touch state machine wired the way the game's touch controller is: two
// every-frame observations of gesture states, a hold timer on a routine
// stream, and a third every-frame observation that ends a one-frame Fire.
enum class Gesture { Idle, Possible, Changed };
enum class Touch { None, Fire, LoopFire, CameraMove };

struct TouchChain {
    Gesture one = Gesture::Idle, multi = Gesture::Idle;
    ReactiveProperty<Touch> state{Touch::None};
    float hold = 0;
    std::vector<Disposable> bag;
    std::vector<std::string> events;

    void Mark(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::FrameCount())); }
    static Routine HoldTimer(Observer<float> o, TouchChain* c, float start) {
        float t = start;
        while (c->one == Gesture::Possible) {
            t -= 0.1f;
            o.OnNext(t);
            co_yield WaitForSeconds(0.1f);
            if (t <= 0) {
                c->state = Touch::LoopFire;
                break;
            }
        }
        o.OnCompleted();
    }
    // A once-per-frame observer of the state, as a view would keep.
    void Watch(const std::string& name) {
        bag.push_back(Rx::EveryFrameChanges([this] { return state.Value(); }).Subscribe([this, name](const Touch& t) {
            if (t == Touch::Fire) Mark(name + " saw Fire");
        }));
    }
    void Init() {
        // The shooter: told at once, during the assignment.
        bag.push_back(state.Subscribe([this](const Touch& t) {
            if (t == Touch::Fire) Mark("shot");
            if (t == Touch::LoopFire) Mark("loop");
        }));
        Watch("early view");
        bag.push_back(Rx::EveryFrameChanges([this] { return one; }).Subscribe([this](const Gesture& g) {
            if (g == Gesture::Possible) {
                hold = 0.5f;
                Rx::FromRoutine<float>([this](Observer<float> o) { return HoldTimer(o, this, 0.5f); })
                    .Subscribe([this](const float& t) { hold = t; });
            } else if (g == Gesture::Changed && hold > 0 && state.Value() != Touch::LoopFire) {
                state = Touch::CameraMove;
            } else if (g == Gesture::Idle) {
                if (state.Value() == Touch::LoopFire || state.Value() == Touch::CameraMove) state = Touch::None;
                else if (state.Value() == Touch::None && hold > 0) state = Touch::Fire;
            }
        }));
        bag.push_back(Rx::EveryFrameChanges([this] { return multi; }).Subscribe([this](const Gesture& g) {
            if (g == Gesture::Idle) state = Touch::None;
        }));
        bag.push_back(Rx::EveryFrameChanges([this] { return state.Value(); }).Subscribe([this](const Touch& t) {
            if (t == Touch::Fire) state = Touch::None;
        }));
        Watch("late view");
    }
};
} // namespace

TEST_F(Streams, AOneFrameStateSetByAnEveryFrameCheckLastsUntilTheNextPass) {
    TouchChain touch;
    touch.Init();
    runtime.Frame();
    touch.one = Gesture::Possible;  // finger down
    runtime.RunFrames(10);          // frames 2..11
    touch.one = Gesture::Idle;      // lifted after 0.15 s
    runtime.Frame();                // 12: Fire
    EXPECT_EQ(touch.state.Value(), Touch::Fire) << "Fire lasts into the next frame";
    runtime.Frame();                // 13: the state check sees it and ends it
    EXPECT_EQ(touch.state.Value(), Touch::None);
    runtime.RunFrames(5);
    EXPECT_EQ(touch.events, (std::vector<std::string>{"shot@12", "early view saw Fire@13", "late view saw Fire@13"}));

    // A finger held still: repeated fire six waits of 0.1 s after it went down.
    touch.events.clear();
    const int down = Time::FrameCount() + 1;
    touch.one = Gesture::Possible;
    runtime.RunFrames(40);
    touch.one = Gesture::Idle;
    runtime.Frame();
    EXPECT_EQ(touch.events, (std::vector<std::string>{"loop@" + std::to_string(down + 36)}));
    EXPECT_EQ(touch.state.Value(), Touch::None);
}
