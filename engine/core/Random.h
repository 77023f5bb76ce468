#pragma once
// Random numbers of the current Runtime: one generator per Runtime, seeded
// from --seed (or a fixed default), so a headless run with the same input
// repeats exactly.
#include <cstdint>

namespace Engine::Random {

void InitState(uint32_t seed);
// Uniform in [min, max].
float Range(float min, float max);
// Uniform in [min, max) (min when max <= min).
int32_t Range(int32_t min, int32_t max);
// Uniform in [0, 1].
float Value();

} // namespace Engine::Random
