#include "framework/core/detail/YieldAdapters.h"

namespace M::detail {

std::shared_ptr<MCoroutine> AdaptYieldable(const std::shared_ptr<Engine::Yieldable>&) { return nullptr; }

} // namespace M::detail
