/*
 * Enters the core component types in the engine's ComponentRegistry, on the first call only.
 */
#include "framework/core/Registration.h"

#include "engine/core/Serialize.h"
#include "framework/core/AutoRecycleParticle.h"
#include "framework/core/MCacheObject.h"
#include "framework/core/MCoroutineManager.h"
#include "framework/core/MObjectPool.h"

namespace Engine {

void RegisterFrameworkCoreComponents() {
    static bool done = false;
    if (done) return;
    // The flag is a plain bool without a lock, so first calls must not overlap on different
    // threads.
    done = true;
    ComponentRegistry::Register<MObjectPool>();
    ComponentRegistry::Register<MCacheObject>();
    ComponentRegistry::Register<M::MCoroutineManager>();
    ComponentRegistry::Register<AutoRecycleParticle>();
}

} // namespace Engine
