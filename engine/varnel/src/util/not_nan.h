// NaN-guarded 32-bit float with a total order, and the engine's invariant-failure exit.
//
// A NotNan holds a float that is never NaN. Making one from a plain float tests for NaN; every
// arithmetic operation between guarded floats yields a guarded float and tests its result. A NaN
// is a broken internal invariant: the process ends at once through invariant_failure (fixed
// message on stderr, then std::abort), never through an error value. Infinities are allowed.
//
// Ordering: without NaN, float comparison is a total order; 0 and -0 compare equal (and hash
// equal). Thread rules: plain values, no shared state.
#pragma once

#include <compare>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>

namespace varnel {

// Ends the process after writing `message` and a line feed on stderr. For broken internal
// invariants only; input errors travel as error values.
[[noreturn]] inline void invariant_failure(std::string_view message)
{
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

class NotNan
{
  public:
    constexpr NotNan() = default; // 0.0

    // Ends the process with `nan_message` when v is NaN.
    explicit NotNan(float v, std::string_view nan_message = "NaN in guarded float") : v_(v)
    {
        if (v != v)
            invariant_failure(nan_message);
    }

    // The checked construction for values that may legitimately be NaN (input).
    static std::optional<NotNan> try_new(float v)
    {
        if (v != v)
            return std::nullopt;
        return NotNan(Unchecked{}, v);
    }

    constexpr float get() const { return v_; }
    constexpr explicit operator float() const { return v_; }

    friend NotNan operator+(NotNan a, NotNan b)
    {
        return NotNan(a.v_ + b.v_, "NaN in guarded addition");
    }
    friend NotNan operator-(NotNan a, NotNan b)
    {
        return NotNan(a.v_ - b.v_, "NaN in guarded subtraction");
    }
    friend NotNan operator*(NotNan a, NotNan b)
    {
        return NotNan(a.v_ * b.v_, "NaN in guarded multiplication");
    }
    friend NotNan operator/(NotNan a, NotNan b)
    {
        return NotNan(a.v_ / b.v_, "NaN in guarded division");
    }
    NotNan operator-() const { return NotNan(Unchecked{}, -v_); }
    NotNan& operator+=(NotNan o) { return *this = *this + o; }
    NotNan& operator-=(NotNan o) { return *this = *this - o; }
    NotNan& operator*=(NotNan o) { return *this = *this * o; }
    NotNan& operator/=(NotNan o) { return *this = *this / o; }

    friend constexpr bool operator==(NotNan a, NotNan b) { return a.v_ == b.v_; }
    friend constexpr std::strong_ordering operator<=>(NotNan a, NotNan b)
    {
        if (a.v_ < b.v_)
            return std::strong_ordering::less;
        if (a.v_ > b.v_)
            return std::strong_ordering::greater;
        return std::strong_ordering::equal;
    }

  private:
    struct Unchecked
    {
    };
    constexpr NotNan(Unchecked, float v) : v_(v) {}
    float v_ = 0.0f;
};

} // namespace varnel

template <> struct std::hash<varnel::NotNan>
{
    std::size_t operator()(varnel::NotNan v) const noexcept
    {
        float f = v.get();
        if (f == 0.0f)
            f = 0.0f; // -0 equals 0, so it must hash alike
        return std::hash<float>{}(f);
    }
};
