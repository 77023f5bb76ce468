#pragma once
// Tween: a value animated over time, advanced by the frame's tween pass
// (after the routines and streams, before LateUpdate).
//
// Timeline: an optional delay, then `loops` runs of `duration` seconds
// (loops = -1: endless). Restart loops start each run from the start
// value; Yoyo loops run every other run backwards; Incremental loops
// continue each run from where the last ended. Start values are read when
// the delay is over (not when the tween is made), so a delayed tween starts
// from wherever the value is by then. At its end a tween sets its exact end
// value, runs its completion handler and stops.
//
// A tween made in a frame first advances in the next frame's tween pass:
// a 1 s tween made now ends exactly 60 frames later at 60 fps.
//
// Handles are shared pointers; the tween pass owns a tween while it plays.
// A tween can be yielded from a routine (it waits while IsPlaying()). Set
// options right after making a tween, before it starts. Main thread only.
#include "engine/core/Object.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>

namespace Engine {

class Sequence;

enum class LoopType : int32_t { Restart = 0, Yoyo = 1, Incremental = 2 };

class Tween : public Yieldable, public std::enable_shared_from_this<Tween> {
public:
    ~Tween() override = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- options (each returns the tween for chaining) ----
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops = -1 plays forever (inside a sequence it counts as one run).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is added to the start value when the tween starts.
    Tween& SetRelative(bool relative = true);
    // Unscaled tweens ignore the time scale (UI transitions during a pause).
    Tween& SetUnscaledTime(bool unscaled = true);
    // Rounds moved values to whole numbers.
    Tween& SetSnapping(bool snapping = true);
    Tween& OnComplete(std::function<void()> handler);
    // Ties the tween to an object: once it is destroyed the tween is killed
    // (without completing). Tweens of transforms are tied to their object.
    Tween& SetTarget(const Object* target);

    // ---- control ----
    // Stops the tween. complete = false leaves the value where it is and
    // skips the completion handler; true jumps to the end value and runs it
    // (an endless tween has no end value: it just stops).
    void Kill(bool complete = false);
    // True from creation until it ends or is killed (also while delayed).
    bool IsPlaying() const { return !m_finished; }
    bool IsComplete() const { return m_completed; }
    // Delay + duration x loops (negative when endless).
    double TotalDuration() const;
    float Duration() const { return m_duration; }
    int Loops() const { return m_loops; }

    // The shared handle of this tween (for storing it after chained options).
    std::shared_ptr<Tween> Handle() { return shared_from_this(); }

    bool KeepWaiting() override { return IsPlaying(); }

    // True while the tween is still playing but this frame's tween pass,
    // which comes after the routines, will end it: its time is up (or its
    // object is gone). A waiter stepped in the routine phase can count the
    // tween finished in this frame instead of the next. False once this
    // frame's pass has advanced it, inside the fixed step, and for tweens in
    // a sequence or endless ones.
    bool EndsThisFrame() const;

protected:
    explicit Tween(float duration);

    // Takes the start values (called once, when the delay is over).
    virtual void Startup() {}
    // Shows the tween at `progress` (eased, 0..1, may overshoot) of run
    // `loop`.
    virtual void ApplyAt(int loop, float progress) = 0;
    // Called once when the tween stops (completed or killed).
    virtual void Finished(bool completed) {}
    // Asks the memory for what the next step will read, stage by stage: a
    // frame's tweens lie scattered over the heap and every step is a chain
    // of pointers (the tween, its parts, their targets), so the pass starts
    // these loads for the tweens ahead while it steps the current one.
    // Stage 1: what the tween points to (its target; a sequence: its item
    // list); each later stage goes one pointer further. Reads only what the
    // earlier stages have asked for; changes nothing.
    virtual void Prefetch(int stage) const;
    // The tween object's own lines (stage 0; reads nothing).
    static void PrefetchObject(const void* object, int lines = 4);
    // Runs a handler; an exception in it is logged, not passed on.
    static void RunHandler(const std::function<void()>& handler);
    // True when the tween is tied to an object that has been destroyed.
    bool TargetGone() const { return m_target && !m_target->alive; }

    // The fields a frame's step reads come first, so that a tween inside a
    // sequence is mostly read from one cache line (with the vtable pointer
    // and the handle's base); what is read once lies behind them.
    Ease m_ease = Ease::Default;
    LoopType m_loopType = LoopType::Restart;
    bool m_relative = false;
    bool m_snapping = false;

private:
    friend class Sequence;
    friend class TweenPass;

    // Moves the tween to `time` seconds after its own start (delay
    // included). Returns true when that is at or past its end.
    bool Seek(double time);
    bool AtEnd(double time) const;  // `time` is at or past the end
    void Advance(double dt);
    void Finish(bool completed);
    void ApplyRun(int loop, double fraction);
    int RunCount() const;  // loops, with endless counted once inside a sequence

    bool m_started = false;
    bool m_finished = false;
    bool m_completed = false;
    bool m_inSequence = false;
    bool m_unscaled = false;
    float m_duration;
    float m_delay = 0;
    int m_loops = 1;
    std::shared_ptr<detail::Lifeline> m_target;
    double m_time = 0;
    int m_createdFrame = 0;
    int m_advancedFrame = -1;
    std::function<void()> m_onComplete;
    const void* m_targetId = nullptr;
};

} // namespace Engine
