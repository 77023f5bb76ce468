#pragma once
// MCoroutiner: a framework routine that steps an Engine::Routine (the
// enumerator), with nesting.
//
// Each step advances the enumerator once and turns what it yielded into a
// child routine that must end before the enumerator is advanced again:
//   nothing (or anything unrecognised)  resume on the next step;
//   a framework routine                 it is the child (auto-start kinds are started unregistered);
//   an Engine::Routine                  an unregistered MCoroutiner for it;
//   an AsyncOperation                   an MCoroutineAsync;
//   WaitForSeconds / WaitForEndOfFrame  an MCoroutineYieldInstruction;
//   a tween                             an MCoroutineTween.
// (An animator is waited on by yielding
// MCoroutineAnimator::StartCoroutine(animator, layer, nullptr, false).)
// A new unregistered child is stepped twice in the step that yields it (once
// inside its own Start, once by the parent). A parent that finds its child
// ended only forgets it: the enumerator moves on at the next step.
//
// Timing on the scheduler: a child is seen over by the pass of the frame in
// which its condition first holds (a wait or delay of x s yielded in frame F:
// frame F + 60x at 60 fps; a tween: the frame whose tween pass ends it), and
// the parent moves on in the next pass. A parent yielding a wait of x
// therefore resumes x s plus one frame after it yielded (a wait of 0: on the
// next pass). A loop whose period must be exactly x, such as repeated fire,
// waits in its own body instead, so that no child stands between:
//     const double due = Engine::Time::GetTimeAsDouble() + x;
//     while (!Engine::Time::TimeReached(due)) co_yield nullptr;
#include "framework/core/MCoroutine.h"

#include "engine/routine/Routine.h"

namespace M {

class MCoroutiner : public MCoroutine {
public:
    MCoroutiner() = default;
    explicit MCoroutiner(Engine::Routine enumerator);
    explicit MCoroutiner(std::shared_ptr<Engine::Routine> enumerator);

    // A new routine for the enumerator, started with Start(isRegist). An
    // empty enumerator stops at once, without calling the handler.
    static std::shared_ptr<MCoroutiner> StartCoroutine(Engine::Routine enumerator,
                                                       MCoroutineHandler completeHandler = nullptr,
                                                       bool isRegist = true);
    static std::shared_ptr<MCoroutiner> StartCoroutine(std::shared_ptr<Engine::Routine> enumerator,
                                                       MCoroutineHandler completeHandler = nullptr,
                                                       bool isRegist = true);
    // A routine that finishes once the operation is done.
    static std::shared_ptr<MCoroutiner> StartCoroutine(std::shared_ptr<Engine::AsyncOperation> asyncOperation,
                                                       MCoroutineHandler completeHandler = nullptr,
                                                       bool isRegist = true);
    // The same, not started (NONE).
    static std::shared_ptr<MCoroutiner> CreateCoroutine(Engine::Routine enumerator,
                                                        MCoroutineHandler completeHandler = nullptr);

    bool MoveNext() override;
    // Also disposes the child routine.
    void Stop() override;
    // Does nothing: an enumerator cannot be rewound.
    std::shared_ptr<IMCoroutine> ReStart() override;
    // Stop(), then forgets the enumerator and DoneHandler.
    void Dispose() override;
    std::string ToString() const override;

    const std::shared_ptr<MCoroutine>& ChildCoroutine() const { return _childCoroutine; }

protected:
    // Turns a yielded value into the child; false when the value asks for
    // nothing but the next step.
    bool AdoptYield(Engine::RoutineYield& value);

    std::shared_ptr<Engine::Routine> _enumerator;
    std::shared_ptr<MCoroutine> _childCoroutine;
};

} // namespace M
