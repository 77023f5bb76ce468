/*
 * Wraps a yielded tween in a routine the scheduler can wait on; other values, null included, give
 * null.
 */
#include "framework/core/detail/YieldAdapters.h"

#include "framework/core/MCoroutineTween.h"

namespace M::detail {

std::shared_ptr<MCoroutine> AdaptYieldable(const std::shared_ptr<Engine::Yieldable>& value) {
    if (auto tween = std::dynamic_pointer_cast<Engine::Tween>(value)) return std::make_shared<MCoroutineTween>(tween);
    return nullptr;
}

} // namespace M::detail
