#pragma once
// MCoroutineManager: steps every registered framework routine once per
// frame, in order of registration. Its object, "[M.MCoroutineManager]", is
// made by the first registration and survives scene loads.
//
// The pass (an engine routine on the manager's object, in the frame's
// routine phase):
//   1 routines registered since the last pass join the list, in order;
//   2 each listed routine that is PROCESSING is stepped once; the others are
//     marked for removal;
//   3 routines marked for removal leave the list (first occurrence each).
// Registering or stopping during a pass therefore never changes the list
// being walked: new routines wait for the next pass, stopped ones leave at
// the end of this one. An error raised by a routine is written to the error
// log and ends that pass (the rest of the list and step 3 wait for the next
// frame). The lists belong to the current Runtime.
#include "framework/core/MCoroutine.h"
#include "framework/core/MSingletonWithMono.h"

#include "engine/routine/Routine.h"

#include <vector>

namespace M {

class MCoroutineManager : public MSingletonWithMono<MCoroutineManager> {
    VW_COMPONENT(MCoroutineManager)
public:
    // Called by routines that start registered / stop while registered. The
    // first registration of a Runtime makes the manager and calls its Init().
    static void AddCoroutiner(std::shared_ptr<MCoroutine> coroutiner);
    static void RemoveCoroutine(std::shared_ptr<MCoroutine> coroutiner);

    // NONE until the first registration, then PROCESSING.
    static COROUTINE_STATE state();
    // Routines in the list the pass walks.
    static int32_t TotalCount();

    // One pass without the error guard (errors leave this call), for driving
    // the scheduler outside the frame loop.
    static void UpdateCoroutinesOnce();

    // The manager while it exists; never makes one.
    static MCoroutineManager* Existing();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine Pass();
    static void GuardedPass();
};

} // namespace M
