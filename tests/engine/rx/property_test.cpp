// Reactive properties, subjects, disposal and the value operators. None of
// these need the frame loop.
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// One run of assignments fed to both a property and a subject. The expected lists differ at the
// start: a property hands its current value to a new subscriber, while a subject has nothing to
// replay. Starting at 3 and assigning 3, 3, the property's subscriber sees only the initial 3, and
// the subject's sees the first pushed 3.
struct ChangeCase {
    const char* name;
    int initial;
    std::vector<int> assigned;
    std::vector<int> propertySees;  // a property's subscriber: current value first
    std::vector<int> distinctSees;  // a subject through DistinctUntilChanged
};

} // namespace

TEST(ReactiveProperty, DeliversCurrentValueThenOnlyChanges) {
    const ChangeCase cases[] = {
        {"first value only", 3, {}, {3}, {}},
        {"same value notifies nobody", 3, {3, 3}, {3}, {3}},
        {"changes in order", 0, {1, 2, 2, 1}, {0, 1, 2, 1}, {1, 2, 1}},
        {"back to the first", 5, {6, 5}, {5, 6, 5}, {6, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReactiveProperty<int> prop(c.initial);
        Subject<int> subject;
        std::vector<int> fromProp, fromSubject;
        Disposable a = prop.Subscribe([&](const int& v) { fromProp.push_back(v); });
        // The operator compares with the last value it let through, not with everything seen
        // before: 1, 2, 2, 1 comes out as 1, 2, 1.
        Disposable b = subject.AsObservable().DistinctUntilChanged().Subscribe(
            [&](const int& v) { fromSubject.push_back(v); });
        for (int v : c.assigned) {
            prop.SetValue(v);
            subject.OnNext(v);
        }
        EXPECT_EQ(fromProp, c.propertySees);
        EXPECT_EQ(fromSubject, c.distinctSees);
        // back() on an empty vector is undefined, so the case without assignments expects the
        // initial value instead.
        EXPECT_EQ(prop.Value(), c.assigned.empty() ? c.initial : c.assigned.back());
    }
}

TEST(ReactiveProperty, NotifiesInSubscriptionOrderDuringTheAssignment) {
    ReactiveProperty<std::string> prop("a");
    std::vector<std::string> log;
    // The returned Disposable is dropped here, yet the handler still runs on the later assignment:
    // losing the handle does not end a subscription.
    prop.Subscribe([&](const std::string& v) { log.push_back("1:" + v); });
    prop.Subscribe([&](const std::string& v) { log.push_back("2:" + v); });
    // Subscribing already logged "1:a" and "2:a"; only the assignment's deliveries should be
    // compared.
    log.clear();
    prop = "b";
    EXPECT_EQ(log, (std::vector<std::string>{"1:b", "2:b"}));
    const ReadOnlyReactiveProperty<std::string>& view = prop;
    EXPECT_EQ(view.Value(), "b");
}

TEST(ReactiveProperty, AssignmentFromAHandlerEndsWithEveryObserverOnTheNewestValue) {
    ReactiveProperty<int> prop(0);
    std::vector<std::string> log;
    prop.Subscribe([&](const int& v) {
        log.push_back("A" + std::to_string(v));
        // The nested call delivers 2 to A and then B before the outer delivery of 1 resumes. The
        // guard on 1 keeps the handler from recursing again when it receives 2.
        if (v == 1) prop.SetValue(2);  // e.g. a state that resets itself
    });
    prop.Subscribe([&](const int& v) { log.push_back("B" + std::to_string(v)); });
    log.clear();
    prop.SetValue(1);
    // B never sees the stale 1 after 2.
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "A2", "B2"}));
    EXPECT_EQ(prop.Value(), 2);

    // A first handler that assigns during the initial delivery still
    // reaches the new subscriber with the newer value.
    ReactiveProperty<int> p2(0);
    std::vector<int> seen;
    // The initial delivery runs inside Subscribe, so the 7 is assigned before that call has
    // returned.
    p2.Subscribe([&](const int& v) {
        seen.push_back(v);
        if (v == 0) p2.SetValue(7);
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 7}));
}

TEST(ReactiveProperty, TypesWithoutEqualityNotifyOnEveryAssignment) {
    // Without operator== the property cannot tell that Record{1} replaces an equal Record{1}, so
    // it notifies: one initial delivery plus one assignment makes 2 calls.
    struct Record { int x; };
    ReactiveProperty<Record> prop(Record{1});
    int calls = 0;
    prop.Subscribe([&](const Record&) { ++calls; });
    prop.SetValue(Record{1});
    prop.MutableValue().x = 9;  // silent
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(prop.Value().x, 9);
}

TEST(Disposal, DisposeInsideAHandlerStopsDeliveryAtOnce) {
    Subject<int> subject;
    std::vector<int> a, b;
    Disposable da;
    // The handler reaches its own handle through the reference to da. That works because a subject
    // delivers nothing while subscribing, so da is filled in before the first push.
    da = subject.Subscribe([&](const int& v) {
        a.push_back(v);
        da.Dispose();
    });
    subject.Subscribe([&](const int& v) { b.push_back(v); });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(a, (std::vector<int>{1}));
    EXPECT_EQ(b, (std::vector<int>{1, 2}));
    EXPECT_TRUE(da.IsDisposed());

    // A later subscriber disposed by an earlier one's handler gets nothing
    // from that very push.
    Subject<int> s2;
    std::vector<int> late;
    Disposable dlate;
    // This handler has to be subscribed first, since delivery follows subscription order; dlate is
    // captured by reference and assigned on the next statement.
    s2.Subscribe([&](const int&) { dlate.Dispose(); });
    dlate = s2.Subscribe([&](const int& v) { late.push_back(v); });
    s2.OnNext(1);
    EXPECT_TRUE(late.empty());
}

TEST(Disposal, BagEndsItsContentsAndDisposesLateAdditions) {
    ReactiveProperty<int> prop(0);
    int calls = 0;
    CompositeDisposable bag;
    prop.Subscribe([&](const int&) { ++calls; }).AddTo(bag);
    prop.Subscribe([&](const int& v) {
        ++calls;
        // The bag holds both subscriptions. The first handler has already counted the 1 when the
        // second disposes them, so the total is 2 and later values reach nobody.
        if (v == 1) bag.Dispose();  // from inside a handler
    }).AddTo(bag);
    calls = 0;
    prop.SetValue(1);
    EXPECT_EQ(calls, 2);
    prop.SetValue(2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(prop.HasObservers());

    Disposable late = prop.Subscribe([&](const int&) { ++calls; });
    bag.Add(late);
    EXPECT_TRUE(late.IsDisposed());
    prop.SetValue(3);
    EXPECT_EQ(calls, 3);  // only its initial delivery

    // Clear keeps the bag usable; destruction ends what it holds.
    int n = 0;
    {
        CompositeDisposable scoped;
        prop.Subscribe([&](const int&) { ++n; }).AddTo(scoped);
        scoped.Clear();
        EXPECT_FALSE(scoped.IsDisposed());
        prop.Subscribe([&](const int&) { ++n; }).AddTo(scoped);
        EXPECT_EQ(scoped.Count(), 1);
    }
    // Both subscriptions counted their initial delivery; from zero, a single call would betray a
    // handler that outlived the bag.
    n = 0;
    prop.SetValue(4);
    EXPECT_EQ(n, 0);
}

TEST(Subject, EndingReachesObserversOnceAndLateSubscribers) {
    Subject<int> s;
    std::vector<std::string> log;
    auto record = [&](const char* who) {
        // who is captured by value because the parameter is gone by the time the handlers run; log
        // outlives them and is shared by reference.
        return Observer<int>([&, who](const int& v) { log.push_back(std::string(who) + std::to_string(v)); },
                             [&, who](std::exception_ptr) { log.push_back(std::string(who) + "!"); },
                             [&, who] { log.push_back(std::string(who) + "."); });
    };
    s.Subscribe(record("a"));
    s.OnNext(1);
    s.OnCompleted();
    s.OnNext(2);
    s.OnCompleted();
    // A late subscriber gets the ending but not the earlier value: "b." with no "b1".
    s.Subscribe(record("b"));
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a.", "b."}));
    EXPECT_FALSE(s.HasObservers());

    Subject<int> e;
    log.clear();
    e.Subscribe(record("c"));
    e.OnError("broken");
    e.Subscribe(record("d"));
    EXPECT_EQ(log, (std::vector<std::string>{"c!", "d!"}));

    // Without an error handler the error goes to the log.
    LogCapture capture;
    Subject<int> f;
    f.Subscribe([](const int&) {});
    f.OnError("lost wheel");
    EXPECT_EQ(capture.Count(LogLevel::Error, "lost wheel"), 1);
}

TEST(Operators, WhereSelectAndDistinctCompose) {
    Subject<int> s;
    std::vector<std::string> out;
    s.AsObservable()
        .Where([](int v) { return v >= 0; })
        .Select([](int v) { return v / 10; })
        .DistinctUntilChanged()
        .Select([](int v) { return "d" + std::to_string(v); })
        .Subscribe([&](const std::string& v) { out.push_back(v); });
    // 1 and 5 both become 0 and give one d0; -30 is filtered out; 12 and 19 give one d1; 3 gives
    // d0 again, since the last value passed was 1; 40 gives d4.
    for (int v : {1, 5, -30, 12, 19, 3, 40}) s.OnNext(v);
    EXPECT_EQ(out, (std::vector<std::string>{"d0", "d1", "d0", "d4"}));
}

TEST(Operators, DisposingTheEndOfAChainUnsubscribesTheSource) {
    Subject<int> s;
    int seen = 0;
    Disposable d = s.AsObservable().Where([](int) { return true; }).DistinctUntilChanged().Subscribe(
        [&](const int&) { ++seen; });
    EXPECT_TRUE(s.HasObservers());
    // The one handle stands for the whole chain: disposing it goes back through both operators to
    // the subject.
    d.Dispose();
    EXPECT_FALSE(s.HasObservers());
    s.OnNext(1);
    EXPECT_EQ(seen, 0);
}
