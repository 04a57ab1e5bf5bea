// The engine's seeded pseudo-random generator: xoshiro256++ seeded through SplitMix64.
//
// Every algorithm here is fixed and written out (no std::*_distribution, whose output differs
// between standard libraries), so equal seeds give equal sequences on every build:
// - seeding: the 64-bit seed runs SplitMix64 four times (add 0x9E3779B97F4A7C15, then the
//   mix with 0xBF58476D1CE4E5B9 and 0x94D049BB133111EB); the four outputs are the state;
// - next_u64: one xoshiro256++ step (rotl(s0 + s3, 23) + s0);
// - next_u32: the upper 32 bits of one next_u64;
// - below(n): Lemire's multiply-and-reject over next_u64 (unbiased, n > 0);
// - unit_f32: the top 23 bits of next_u32 times 2^-23, in [0, 1);
// - unit_f64: the top 53 bits of next_u64 times 2^-53, in [0, 1);
// - uniform_f32(lo, hi): lo + unit_f32 * (hi - lo) in 32-bit floats, drawn again in the rare
//   case rounding reaches hi; lo == hi gives lo;
// - standard_normal: Box-Muller from two unit_f64 draws, sqrt(-2 ln(1 - u1)) cos(2 pi u2);
// - shuffle: Fisher-Yates from the last element down, j = below(i + 1).
// Not thread safe: one generator per thread (workers get generators seeded from their owner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace varnel {

class Rng
{
  public:
    explicit Rng(std::uint64_t seed);

    std::uint64_t next_u64();
    std::uint32_t next_u32() { return static_cast<std::uint32_t>(next_u64() >> 32); }

    // Uniform integer in [0, n); n must be positive.
    std::uint64_t below(std::uint64_t n);
    // Uniform integer in [lo, hi); lo < hi.
    std::uint64_t range(std::uint64_t lo, std::uint64_t hi) { return lo + below(hi - lo); }

    float unit_f32();
    double unit_f64();
    // Uniform float in [lo, hi); lo <= hi, both finite with a finite difference (otherwise a
    // broken invariant ends the process).
    float uniform_f32(float lo, float hi);
    // Standard normal sample (mean 0, deviation 1).
    double standard_normal();

    // Index of a uniformly chosen element of a list of n > 0 elements.
    std::size_t choose_index(std::size_t n) { return static_cast<std::size_t>(below(n)); }
    // Pointer to a uniformly chosen element, or nullptr for an empty list.
    template <class T> const T* choose(const std::vector<T>& list)
    {
        if (list.empty())
            return nullptr;
        return &list[choose_index(list.size())];
    }
    template <class T> void shuffle(std::vector<T>& list)
    {
        for (std::size_t i = list.size(); i > 1; --i) {
            std::size_t j = choose_index(i);
            using std::swap;
            swap(list[i - 1], list[j]);
        }
    }

  private:
    std::uint64_t s_[4];
};

} // namespace varnel
