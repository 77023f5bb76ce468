// State holder: the change rule, handler order, nesting, and MStateCommon's tests.
#include "framework/core/MState.h"
#include "framework/core/MStateCommon.h"

#include <gtest/gtest.h>

using M::MState;
using M::MStateCommon;
using M::MStateCommonExtends;

TEST(StateHolder, WritingTheCurrentValueChangesNothing) {
    MState<MStateCommon> s(MStateCommon::DONE);
    EXPECT_EQ(s.prev(), MStateCommon::NONE) << "prev is the zero member until the first change";
    int calls = 0;
    // Both kinds of handler raise the same counter, so zero proves that neither list ran.
    s.addStateChangeHandler([&](MStateCommon) { ++calls; });
    s.addStateChangeWithPrevHandler([&](MStateCommon, MStateCommon) { ++calls; });
    s.current(MStateCommon::DONE);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.prev(), MStateCommon::NONE);

    int owner = 7;
    // This form carries a target beside the state, here a pointer to owner, which is why target()
    // is dereferenced to read 7.
    MState<int*, MStateCommon> t(&owner, MStateCommon::READY);
    EXPECT_EQ(t.prev(), MStateCommon::READY) << "the two-parameter form starts with prev = initial";
    t.addStateChangeHandler([&](auto&) { ++calls; });
    t.setState(MStateCommon::READY);
    EXPECT_EQ(calls, 0);
    t.setState(MStateCommon::WORKING);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.prev(), MStateCommon::READY);
    EXPECT_EQ(*t.target(), 7);
}

TEST(StateHolder, HandlersRunInOrderAndANestedChangeCompletesFirst) {
    MState<MStateCommon> s(MStateCommon::NONE);
    std::vector<std::string> seen;
    s.addStateChangeHandler([&](MStateCommon v) {
        seen.push_back("first:" + Engine::EnumName(v));
        // The condition stops the recursion: the nested call arrives with DONE and changes nothing
        // more.
        if (v == MStateCommon::WORKING) s.current(MStateCommon::DONE);
    });
    // The returned id is the handle for removing this one handler later.
    uint64_t second = s.addStateChangeHandler([&](MStateCommon v) { seen.push_back("second:" + Engine::EnumName(v)); });
    s.addStateChangeWithPrevHandler([&](MStateCommon c, MStateCommon p) {
        seen.push_back("prev:" + Engine::EnumName(c) + "<-" + Engine::EnumName(p));
    });
    s.current(MStateCommon::WORKING);
    // Setting WORKING calls the first handler, which sets DONE, and that whole round ends before
    // the outer one goes on. The outer round still passes its own WORKING to the second handler,
    // but the with-prev list starts after the first list and reads the holder again, so it reports
    // DONE<-WORKING a second time.
    EXPECT_EQ(seen, (std::vector<std::string>{"first:WORKING", "first:DONE", "second:DONE", "prev:DONE<-WORKING",
                                              "second:WORKING", "prev:DONE<-WORKING"}));
    EXPECT_EQ(s.CurrentToString(), "DONE");

    seen.clear();
    s.removeStateChangeHandler(second);
    s.current(MStateCommon::READY);
    EXPECT_EQ(seen, (std::vector<std::string>{"first:READY", "prev:READY<-DONE"}));
    // Empties both lists, the with-prev one too, yet the holder goes on storing the new state and
    // its prev.
    s.clearStateChangeHandler();
    seen.clear();
    s.current(MStateCommon::ERROR);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(s.current(), MStateCommon::ERROR);
    EXPECT_EQ(s.prev(), MStateCommon::READY);
}

TEST(StateHolder, WithPrevHandlersAllGetTheStateAsTheFirstListLeftIt) {
    MState<MStateCommon> s(MStateCommon::NONE);
    std::vector<std::string> seen;
    // Makes a labelled recorder; the label is captured by value because the returned lambda
    // outlives the call, while seen is shared by reference.
    auto record = [&](const char* who) {
        return [&seen, who](MStateCommon c, MStateCommon p) {
            seen.push_back(std::string(who) + ":" + Engine::EnumName(c) + "<-" + Engine::EnumName(p));
        };
    };
    s.addStateChangeWithPrevHandler([&, first = record("first")](MStateCommon c, MStateCommon p) {
        first(c, p);
        if (c == MStateCommon::READY) s.current(MStateCommon::WORKING);
    });
    s.addStateChangeWithPrevHandler(record("second"));
    s.current(MStateCommon::READY);
    // Current and prev are read once, before the with-prev list starts. The nested change moves
    // the holder to WORKING in the middle of the outer round, yet "second" is still handed
    // READY<-NONE there, so its last call reports a state that is no longer current.
    EXPECT_EQ(seen, (std::vector<std::string>{"first:READY<-NONE", "first:WORKING<-READY", "second:WORKING<-READY",
                                              "second:READY<-NONE"}));
}

TEST(StateHolder, CommonStateTests) {
    struct Row { MStateCommon state; bool abailable, done, ready; };
    // Abailable is false for WORKING alone: a failed or finished state can be started again, so
    // ERROR and DONE count as available.
    const Row rows[] = {
        {MStateCommon::NONE, true, false, false},   {MStateCommon::READY, true, false, true},
        {MStateCommon::WORKING, false, false, false}, {MStateCommon::DONE, true, true, false},
        {MStateCommon::ERROR, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Engine::EnumName(r.state));
        EXPECT_EQ(MStateCommonExtends::Abailable(r.state), r.abailable);
        EXPECT_EQ(MStateCommonExtends::IsDone(r.state), r.done);
        EXPECT_EQ(MStateCommonExtends::IsReady(r.state), r.ready);
    }
}
