#pragma once
// Yielded objects of other libraries that the scheduler waits on through a
// routine kind of its own (tweens). Empty result: not one of them.
#include "framework/core/MCoroutine.h"

namespace M::detail {
std::shared_ptr<MCoroutine> AdaptYieldable(const std::shared_ptr<Engine::Yieldable>& value);
}
