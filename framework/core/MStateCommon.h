#pragma once
// MStateCommon: a general-purpose work state, and three tests on it.
#include "engine/core/Enum.h"

#include <cstdint>

namespace M {

enum class MStateCommon : int32_t { NONE = 0, READY = 1, WORKING = 2, DONE = 3, ERROR = 4 };

struct MStateCommonExtends {
    // Free to take new work: anything but WORKING.
    static bool Abailable(MStateCommon state) { return state != MStateCommon::WORKING; }
    static bool IsDone(MStateCommon state) { return state == MStateCommon::DONE; }
    static bool IsReady(MStateCommon state) { return state == MStateCommon::READY; }
};

} // namespace M

VW_ENUM_NAMES(M::MStateCommon, {M::MStateCommon::NONE, "NONE"}, {M::MStateCommon::READY, "READY"},
              {M::MStateCommon::WORKING, "WORKING"}, {M::MStateCommon::DONE, "DONE"},
              {M::MStateCommon::ERROR, "ERROR"});
