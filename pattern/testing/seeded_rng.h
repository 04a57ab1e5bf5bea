// Seeded random numbers for property tests of the pattern model and its operations: uniform
// doubles from a fixed 64-bit generator, the same sequence on every standard library (the
// standard distributions differ between libraries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace pattern::testing {

class Rng
{
  public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    // Uniform in [lo, hi).
    double uniform(double lo, double hi)
    {
        return lo + (hi - lo) * static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }
    // Uniform in [0, n), n > 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(uniform(0, 1) * n) % n; }
    bool chance(double p) { return uniform(0, 1) < p; }

  private:
    std::mt19937_64 engine_;
};

} // namespace pattern::testing
