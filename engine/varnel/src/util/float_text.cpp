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

// Positional text of the digits without exponent; `integral` tells whether there is no fraction.
std::string positional(const Digits& d, bool& integral)
{
    const int k = static_cast<int>(d.digits.size());
    const int point = d.exponent + 1; // digits before the decimal point
    std::string out;
    if (point <= 0) {
        out = "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += d.digits;
        integral = false;
    } else if (point >= k) {
        out = d.digits;
        out.append(static_cast<std::size_t>(point - k), '0');
        integral = true;
    } else {
        out = d.digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += d.digits.substr(static_cast<std::size_t>(point));
        integral = false;
    }
    return out;
}

bool special(float v, std::string& out)
{
    if (std::isnan(v)) {
        out = "NaN";
        return true;
    }
    if (std::isinf(v)) {
        out = v > 0.0f ? "inf" : "-inf";
        return true;
    }
    return false;
}

} // namespace

std::string plain_float_text(float v)
{
    std::string out;
    if (special(v, out))
        return out;
    const std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0.0f)
        return sign + "0";
    bool integral = false;
    return sign + positional(shortest_digits(std::fabs(v)), integral);
}

std::string debug_float_text(float v)
{
    std::string out;
    if (special(v, out))
        return out;
    const std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0.0f)
        return sign + "0.0";
    const float magnitude = std::fabs(v);
    const Digits d = shortest_digits(magnitude);
    if (magnitude < 1e-4f || magnitude >= 1e16f) {
        out = d.digits.substr(0, 1);
        if (d.digits.size() > 1)
            out += "." + d.digits.substr(1);
        return sign + out + "e" + std::to_string(d.exponent);
    }
    bool integral = false;
    out = positional(d, integral);
    if (integral)
        out += ".0";
    return sign + out;
}

} // namespace varnel
