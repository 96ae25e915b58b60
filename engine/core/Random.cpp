/*
 * Every draw advances one shared 64-bit state, so results depend on the order of calls across all
 * users.
 */
#include "engine/core/Random.h"

namespace engine::random {
namespace {
uint64_t g_state = 0x853c49e6748fea9bULL;
constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;
}  // namespace

void seed(uint64_t s) {
    g_state = 0;
    next();
    g_state += s;
    next();
}

uint32_t next() {
    uint64_t old = g_state;
    g_state = old * 6364136223846793005ULL + kIncrement;
    auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// 24 bits fit a float exactly, so the result never rounds up to 1.
float uniform01() { return float(next() >> 8) * (1.0f / 16777216.0f); }

float symmetric() { return uniform01() * 2.0f - 1.0f; }

int range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first: the full int range gives 2^32 without overflow.
    auto span = uint64_t(int64_t(hi) - int64_t(lo) + 1);
    return int(int64_t(lo) + int64_t(next() % span));
}

}  // namespace engine::random
