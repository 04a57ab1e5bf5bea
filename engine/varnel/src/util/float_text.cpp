#include "engine/varnel/src/util/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace varnel {
namespace {

// Shortest round-trip digits of |v| (finite, non-zero or zero) with the decimal exponent of the
// first digit: |v| = d0.d1d2... x 10^exponent.
struct Digits
{
    std::string digits;
    int exponent = 0;
};

Digits shortest_digits(float magnitude)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = text.find('e');
    Digits d;
    for (char c : text.substr(0, e))
        if (c != '.')
            d.digits.push_back(c);
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    return d;
}

// Positional text of the digits without exponent: "0.00012", "1500", "2.5".
std::string positional(const Digits& d)
{
    const int k = static_cast<int>(d.digits.size());
    const int point = d.exponent + 1; // digits before the decimal point
    if (point <= 0)
        return "0." + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
    if (point >= k)
        return d.digits + std::string(static_cast<std::size_t>(point - k), '0');
    return d.digits.substr(0, static_cast<std::size_t>(point)) + "." +
           d.digits.substr(static_cast<std::size_t>(point));
}

// "NaN", "inf" or "-inf"; empty for a finite value.
std::string special(float v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0.0f ? "inf" : "-inf";
    return {};
}

std::string sign_of(float v)
{
    return std::signbit(v) ? "-" : "";
}

} // namespace

std::string plain_float_text(float v)
{
    if (std::string s = special(v); !s.empty())
        return s;
    return sign_of(v) + positional(shortest_digits(std::fabs(v)));
}

std::string debug_float_text(float v)
{
    if (std::string s = special(v); !s.empty())
        return s;
    const float magnitude = std::fabs(v);
    const Digits d = shortest_digits(magnitude);
    if (magnitude != 0.0f && (magnitude < 1e-4f || magnitude >= 1e16f)) {
        std::string mantissa = d.digits.substr(0, 1);
        if (d.digits.size() > 1)
            mantissa += "." + d.digits.substr(1);
        return sign_of(v) + mantissa + "e" + std::to_string(d.exponent);
    }
    std::string out = positional(d);
    if (out.find('.') == std::string::npos)
        out += ".0"; // integral values keep a fractional part
    return sign_of(v) + out;
}

} // namespace varnel
