// The random draws of the internal engine and of the marker's programmer tools, written out so
// that a seed gives the same draws with every standard library (no standard distributions).
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "core/geometry/layout_utils.h"

namespace core::nest {

// A uniform integer in [0, n - 1] (n >= 1): a 32-bit draw times n, the high 32 bits, with the
// draws whose low 32 bits fall below (2^32 - n) mod n drawn again.
inline uint32_t uniformBelow(std::mt19937& engine, uint32_t n)
{
    uint64_t m = static_cast<uint64_t>(engine()) * n;
    auto low = static_cast<uint32_t>(m);
    if (low < n) {
        const uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<uint64_t>(engine()) * n;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

// Two independent standard normal samples (Box-Muller over core::geom::uniform01).
inline std::pair<double, double> normalPair(std::mt19937& engine)
{
    const double u = 1.0 - core::geom::uniform01(engine); // in (0, 1], so the log is finite
    const double v = core::geom::uniform01(engine);
    const double r = std::sqrt(-2.0 * std::log(u));
    const double a = 2.0 * std::numbers::pi * v;
    return {r * std::cos(a), r * std::sin(a)};
}

// Fisher-Yates shuffle with uniformBelow.
template <typename T> void shuffle(std::vector<T>& v, std::mt19937& engine)
{
    for (size_t k = v.size(); k > 1; --k)
        std::swap(v[k - 1], v[uniformBelow(engine, static_cast<uint32_t>(k))]);
}

} // namespace core::nest
