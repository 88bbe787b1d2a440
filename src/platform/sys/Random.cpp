#include "sys/Random.h"

#include <algorithm>
#include <random>

namespace vx::Random {

namespace {

uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

std::mt19937_64& Generator() {
    static std::mt19937_64 generator(EntropySeed());
    return generator;
}

}  // namespace

void Seed(uint64_t seed) {
    Generator().seed(seed);
}

int Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Draws below `threshold` would favour the low values; 2^64 mod span of them are skipped.
    const uint64_t threshold = (0 - span) % span;
    uint64_t r;
    do r = Generator()();
    while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r % span));
}

float Range(float a, float b) {
    return detail::MapFloat(Generator()(), a, b);
}

float Value() {
    return Range(0.0f, 1.0f);
}

namespace detail {

float MapFloat(uint64_t bits, float a, float b) {
    const uint32_t k = static_cast<uint32_t>(bits >> 32);
    if (k == 0) return a;
    if (k == UINT32_MAX) return b;
    const double u = static_cast<double>(k) / static_cast<double>(UINT32_MAX);
    const float v = static_cast<float>(a + (static_cast<double>(b) - a) * u);
    // Rounding to float may step just past a bound.
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

}  // namespace detail

}  // namespace vx::Random
