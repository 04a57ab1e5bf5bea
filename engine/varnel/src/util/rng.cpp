/*
 * Expands one 64-bit seed into four state words and derives integers, floats and normal samples
 * from them. Every draw goes through next_u64 and advances the state, so the order and number of
 * calls determine all later results.
 */
#include "engine/varnel/src/util/rng.h"

#include <cmath>

#include "engine/varnel/src/util/not_nan.h"

namespace varnel {
namespace {

// k must lie in 1 to 63; a shift by 64 would be undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

Rng::Rng(std::uint64_t seed)
{
    std::uint64_t state = seed;
    for (std::uint64_t& word : s_) {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

std::uint64_t Rng::next_u64()
{
    const std::uint64_t result = rotl(s_[0] + s_[3], 23) + s_[0];
    // Taken before s_[1] changes below; the order of these updates is part of the algorithm.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::uint64_t Rng::below(std::uint64_t n)
{
    if (n == 0)
        invariant_failure("random integer below 0 requested");
    unsigned __int128 m = static_cast<unsigned __int128>(next_u64()) * n;
    auto low = static_cast<std::uint64_t>(m);
    if (low < n) {
        // This is 2^64 mod n, computed by unsigned wraparound; for n = 6 it is 4. As it is below
        // n, the outer test skips the division for most draws when n is small.
        const std::uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(next_u64()) * n;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

float Rng::unit_f32()
{
    return static_cast<float>(next_u32() >> 9) * (1.0f / 8388608.0f);
}

double Rng::unit_f64()
{
    return static_cast<double>(next_u64() >> 11) * (1.0 / 9007199254740992.0);
}

float Rng::uniform_f32(float lo, float hi)
{
    const float span = hi - lo;
    // The negated comparison also catches a NaN bound.
    if (!(lo <= hi) || !std::isfinite(span))
        invariant_failure("uniform float range is not finite");
    if (lo == hi)
        return lo;
    for (;;) {
        float v = lo + unit_f32() * span;
        if (v < hi)
            return v;
    }
}

double Rng::standard_normal()
{
    // Separate statements fix which draw comes first.
    const double u1 = 1.0 - unit_f64(); // (0, 1]: the logarithm stays finite
    const double u2 = unit_f64();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

} // namespace varnel
