#pragma once
// Gesture: the base of the gesture components. A gesture takes the pointers
// that go down while it is enabled (unless the UI owns them, its hit test
// refuses them, or it already holds its maximum), follows them until they
// lift, and moves through the states below. Several gestures may hold the
// same pointers.
//
// States (stored as int32): Idle 0, Possible 1, Began 2, Changed 3, Ended 4,
// Cancelled 5, Failed 6. Ended, Cancelled and Failed are passed through:
// the gesture enters them, raises StateChanged, and is Idle again before the
// step returns. States change only in the input step of the frame, or in
// Cancel().
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/input/Pointer.h"

#include <functional>
#include <vector>

namespace Engine {

enum class GestureState : int32_t { Idle = 0, Possible = 1, Began = 2, Changed = 3, Ended = 4, Cancelled = 5, Failed = 6 };

class InputSystem;

class Gesture : public Behaviour {
public:
    GestureState State() const { return m_state; }
    // (new state, previous state), for every change, passing states included.
    Event<GestureState, GestureState> StateChanged;

    // The pointers the gesture holds, in the order they went down, as of the
    // last input step.
    const std::vector<Pointer>& ActivePointers() const { return m_active; }
    int NumPointers() const { return static_cast<int>(m_active.size()); }

    // Gives up the gesture: a running one goes Cancelled, then Idle. Its
    // pointers are handed back: this gesture does not take them again (it
    // starts afresh with the next pointer that goes down); other gestures
    // keep them.
    void Cancel();

    // Restricts the gesture to presses where the test is true (screen
    // position in pixels, origin bottom-left); without one it takes presses
    // anywhere on the screen.
    void SetHitTest(std::function<bool(Vector2)> test) { m_hitTest = std::move(test); }

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

protected:
    struct Step {
        double now = 0;                // unscaled seconds
        std::vector<Pointer> added;    // taken this step (may also be in removed)
        std::vector<Pointer> removed;  // lifted this step; no longer in ActivePointers()
    };
    virtual int MaxPointers() const = 0;
    virtual bool TakesNewPointers() const { return true; }
    virtual void OnStep(const Step& step) = 0;

    void SetState(GestureState s);
    // Pixels of a length in points (1/160 inch), on the current display.
    static float Pixels(float points);
    // Enters a passing state, runs `during` in it, then goes Idle.
    void Finish(GestureState terminal, const std::function<void()>& during = {});
    // Stops following the held pointers until they lift.
    void IgnoreActivePointers();
    bool Running() const {
        return m_state == GestureState::Possible || m_state == GestureState::Began || m_state == GestureState::Changed;
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class InputSystem;
    void RunStep(const std::vector<Pointer>& pointers, double now);

    GestureState m_state = GestureState::Idle;
    std::vector<Pointer> m_active;
    std::vector<int32_t> m_ignored;
    std::function<bool(Vector2)> m_hitTest;
};

} // namespace Engine

VW_ENUM_NAMES(Engine::GestureState, {Engine::GestureState::Idle, "Idle"}, {Engine::GestureState::Possible, "Possible"},
              {Engine::GestureState::Began, "Began"}, {Engine::GestureState::Changed, "Changed"},
              {Engine::GestureState::Ended, "Ended"}, {Engine::GestureState::Cancelled, "Cancelled"},
              {Engine::GestureState::Failed, "Failed"});
