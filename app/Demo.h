#pragma once
// The attract loop (`voxelwreck --demo`): menu choices, a game, a round of
// camera moves (and, where the game has them, shots and resets), back to
// the menu, and again. Everything it does is input a player could give: UI
// clicks by path and fingers, played through the input system like a
// script, so it goes through the real screens and ads. It is also the
// soak's workload (bench/soak).
//
// The loop is a table of steps (DemoSteps()); a step waits for what it
// needs (a control that takes clicks, a running game) before it acts, so
// the loop keeps its footing on a slow machine or with ads that come late.
#include "engine/input/InputSource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine { class ScriptedInput; }

namespace VoxelWreck {

struct DemoStep {
    enum class Kind {
        Click,        // clicks `path` once it takes clicks
        ClickIfShown, // clicks `path` if it takes clicks before `until` holds; else goes on
        Play,         // plays `script` (script lines, times from the step's start,
                      // positions on a 1280 x 720 screen, scaled to the real one)
        Wait,         // waits `seconds`
        Until,        // waits until `until` holds
        Leave,        // leaves the game the way the HUD's back button does, unless the
                      // round clicked `path` (that button)
    };
    Kind kind;
    std::string path;    // Click, ClickIfShown, Leave
    std::string script;  // Play
    double seconds = 0;  // Wait; the others: how long before the step is given up (an error line)
    std::string until;   // "menu" (the menu takes clicks), "game" (a game is running), "now" (at once)
};

// One round of the loop, ending on the main menu.
const std::vector<DemoStep>& DemoSteps();

class DemoInput : public Engine::InputSource {
public:
    explicit DemoInput(std::vector<DemoStep> steps = DemoSteps());
    ~DemoInput() override;
    void Poll(double now, std::vector<Engine::PointerEvent>& out) override;

    int Rounds() const { return m_rounds; }  // rounds completed
    // Called as each round completes, with the number done.
    std::function<void(int)> onRound;

private:
    bool Holds(const std::string& condition) const;
    void Next(double now);

    std::vector<DemoStep> m_steps;
    size_t m_at = 0;
    double m_stepStart = -1;
    std::unique_ptr<Engine::ScriptedInput> m_play;
    int m_rounds = 0;
    std::vector<std::string> m_clicked;  // paths clicked in this round
};

} // namespace VoxelWreck
