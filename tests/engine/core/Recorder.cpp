/*
 * Adds Recorder to the component registry once, with later calls returning at the static flag.
 */
#include "tests/engine/core/Recorder.h"

#include "engine/core/Serialize.h"

namespace CoreTest {

void RegisterTestComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::Register<Recorder>();
}

} // namespace CoreTest
