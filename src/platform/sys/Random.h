#pragma once

#include <cstdint>

// The game's one random generator. A seed gives the same sequence on every run of a build (the
// generator and the mapping to ranges are our own, not the standard library's distributions).
// Unseeded, it starts from an entropy seed, so runs differ. Main thread only.
namespace vx::Random {

void Seed(uint64_t seed);

// A uniform integer in [a, b); a when b <= a.
int Range(int a, int b);

// A uniform float between a and b, both bounds included; for b < a it lies in [b, a].
float Range(float a, float b);

// A uniform float in [0, 1], both bounds included.
float Value();

namespace detail {
// The float mapping of one 64-bit draw; only its top 32 bits count.
float MapFloat(uint64_t bits, float a, float b);
}  // namespace detail

}  // namespace vx::Random
