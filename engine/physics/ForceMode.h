#pragma once
// How a force-like value passed to a rigid body is turned into motion.
#include "engine/core/Enum.h"

#include <cstdint>

namespace Engine {

enum class ForceMode : int32_t {
    // A force (newtons) acting over the next fixed step: one call changes the
    // velocity by force × fixed delta / mass.
    Force = 0,
    // An acceleration acting over the next fixed step, whatever the mass:
    // velocity change = value × fixed delta.
    Acceleration = 1,
    // An immediate change of momentum: velocity change = value / mass.
    Impulse = 2,
    // An immediate change of velocity, whatever the mass.
    VelocityChange = 3,
};

} // namespace Engine

VW_ENUM_NAMES(Engine::ForceMode, {Engine::ForceMode::Force, "Force"},
              {Engine::ForceMode::Acceleration, "Acceleration"}, {Engine::ForceMode::Impulse, "Impulse"},
              {Engine::ForceMode::VelocityChange, "VelocityChange"});
