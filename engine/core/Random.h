#pragma once
// The one source of the game's random choices (decoration delays, positions, particle spread).
// Seeded by the host (the driver's --seed), so a headless run repeats exactly.
#include <cstdint>

namespace engine::random {

void seed(uint64_t s);
// Next 32 random bits (PCG-XSH-RR).
uint32_t next();
// Uniform in [0, 1).
float uniform01();
// Uniform in [-1, 1).
float symmetric();
// Uniform integer in [lo, hi] (inclusive); lo when hi < lo.
int range(int lo, int hi);

}  // namespace engine::random
