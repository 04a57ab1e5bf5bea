// The content hash that the drafting model uses for change keys: every value is quantised to
// 1/scale (rounded half away from zero into a signed 64-bit integer), its eight bytes, lowest
// first, are hashed with 64-bit FNV-1a, and that hash is folded into the running value, which
// starts from 0x14650fb0739d0383. Equal inputs in equal order give equal hashes on every
// platform; all arithmetic is unsigned 64-bit, so every wrap is defined.
#pragma once

#include "core/geometry/vec2.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace pattern {

class ContentHasher
{
  public:
    explicit ContentHasher(double scale) : scale_(scale) {}

    // Numbers are quantised to 1/scale; integers and flags go through double first.
    void num(double v)
    {
        const std::uint64_t q = static_cast<std::uint64_t>(quantise(v * scale_));
        std::uint64_t H = 0xcbf29ce484222325ULL;
        for (int i = 0; i < 8; ++i) {
            H ^= (q >> (8 * i)) & 0xffU;
            H *= 0x100000001b3ULL;
        }
        h_ ^= H + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2);
    }
    void flag(bool b) { num(b ? 1.0 : 0.0); }
    void vec(core::Vec2 v)
    {
        num(v.x);
        num(v.y);
    }
    // Each byte as a signed 8-bit number.
    void str(const std::string& s)
    {
        for (char c : s)
            num(static_cast<double>(static_cast<std::int8_t>(c)));
    }
    std::uint64_t value() const { return h_; }

  private:
    // llround, halves away from zero. Values that llround cannot represent (beyond ±2^63, NaN)
    // are pinned to fixed values instead of the unspecified result.
    static std::int64_t quantise(double x)
    {
        if (std::isnan(x))
            return 0;
        if (x >= 9223372036854775808.0)
            return INT64_MAX;
        if (x < -9223372036854775808.0)
            return INT64_MIN;
        return static_cast<std::int64_t>(std::llround(x));
    }

    double scale_;
    std::uint64_t h_ = 0x14650fb0739d0383ULL;
};

} // namespace pattern
