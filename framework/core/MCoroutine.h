#pragma once
// The framework's resumable routines: objects with an explicit state, a
// completion handler and start / stop / restart / dispose.
//
//   auto r = M::MCoroutiner::StartCoroutine(IFade(), [](auto&) { ... }, true);
//   co_yield std::make_shared<M::MCoroutineTime>(0.5f);   // inside an Engine::Routine
//
// Routines are always owned by std::shared_ptr (make them with
// std::make_shared or the StartCoroutine factories): the scheduler, parents
// and handlers share them. A routine is an Engine::Yieldable, so it can be
// yielded from an Engine::Routine on either runner.
//
// State: NONE -> PROCESSING (Start) -> DONE (finished) or STOP (Stop/Dispose).
// A registered routine is stepped once per frame by MCoroutineManager; an
// unregistered one is stepped by whoever yielded it. Main thread only.
#include "engine/core/Enum.h"
#include "engine/routine/Waits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace M {

class MCoroutineManager;

enum class COROUTINE_STATE : int32_t { NONE = 0, PROCESSING = 1, DONE = 2, STOP = 3 };

class IMCoroutine;
using MCoroutineHandler = std::function<void(const std::shared_ptr<IMCoroutine>&)>;

class IMCoroutine : public Engine::Yieldable {
public:
    // Called each time the routine reaches DONE, with the routine itself.
    MCoroutineHandler DoneHandler;

    virtual bool IsAutoStart() const = 0;
    virtual bool IsRegisted() const = 0;
    virtual COROUTINE_STATE state() const = 0;
    virtual std::shared_ptr<IMCoroutine> OnComplete(MCoroutineHandler handler) = 0;
    virtual std::shared_ptr<IMCoroutine> Start(bool isRegist = true) = 0;
    virtual std::shared_ptr<IMCoroutine> ReStart() = 0;
    virtual void Stop() = 0;
};

class MCoroutine : public IMCoroutine, public std::enable_shared_from_this<MCoroutine> {
public:
    ~MCoroutine() override = default;

    bool IsAutoStart() const override { return false; }
    bool IsRegisted() const override { return _isRegisted; }
    COROUTINE_STATE state() const override { return _state; }

    // Sets DoneHandler; returns the routine.
    std::shared_ptr<IMCoroutine> OnComplete(MCoroutineHandler handler) override;
    // Does nothing while PROCESSING. Otherwise PROCESSING, registration with
    // the manager if asked, StartAdditional(), and the first MoveNext(): the
    // first step runs inside this call, and an error raised there leaves it.
    std::shared_ptr<IMCoroutine> Start(bool isRegist = true) override;
    // Stop(), then Start(true).
    std::shared_ptr<IMCoroutine> ReStart() override;
    // While PROCESSING: unregisters and calls StopAdditional(). Always ends in STOP.
    void Stop() override;
    // Stop(), then forgets DoneHandler.
    virtual void Dispose();

    // One step. True while the routine wants more steps. Every kind supplies
    // its own; the base raises an error.
    virtual bool MoveNext();
    void Reset() {}
    std::shared_ptr<MCoroutine> Current() { return Self(); }

    virtual std::string ToString() const;

    // For Engine::Routine waits: starts an auto-start routine that was never
    // started and steps an unregistered one, so either runner can wait on it.
    bool KeepWaiting() override;

protected:
    virtual void StartAdditional() {}
    virtual void StopAdditional() {}

    // Shared owner of this routine; raises an error for one not made by std::make_shared.
    std::shared_ptr<MCoroutine> Self();
    // DONE, then DoneHandler. True when the handler left the routine in
    // another state than DONE (it started it again).
    bool Complete();
    // MoveNext of the kinds that wait for one condition.
    template <class Condition>
    bool StepUntil(Condition&& met) {
        if (_state != COROUTINE_STATE::PROCESSING) return _state != COROUTINE_STATE::DONE;
        if (!met()) return true;
        return Complete();
    }

    bool _isRegisted = false;
    COROUTINE_STATE _state = COROUTINE_STATE::NONE;

private:
    friend class MCoroutineManager;
    uint64_t _lastPass = 0;  // the manager's pass that last stepped this routine
};

} // namespace M

VW_ENUM_NAMES(M::COROUTINE_STATE, {M::COROUTINE_STATE::NONE, "NONE"}, {M::COROUTINE_STATE::PROCESSING, "PROCESSING"},
              {M::COROUTINE_STATE::DONE, "DONE"}, {M::COROUTINE_STATE::STOP, "STOP"});
