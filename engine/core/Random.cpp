/*
 * Draws random numbers from one Mersenne Twister kept as a subsystem of the current Runtime, so
 * each caller advances the same sequence.
 */
#include "engine/core/Random.h"

#include "engine/core/Runtime.h"

#include <random>

namespace Engine::Random {

namespace {
struct RandomState : Subsystem {
    std::mt19937 rng{0x5eed5eedu};
};
// Needs a Runtime: Current() throws std::logic_error when there is none.
std::mt19937& Rng() { return Runtime::Current().System<RandomState>().rng; }
} // namespace

void InitState(uint32_t seed) { Rng().seed(seed); }

float Range(float min, float max) {
    if (!(max > min)) return min;
    return std::uniform_real_distribution<float>(min, max)(Rng());
}

// The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
int32_t Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int32_t>(min, max - 1)(Rng());
}

float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Rng()); }

} // namespace Engine::Random
