/*
 * Turns a float or double into text in two steps: the shortest digits and their exponent are taken
 * from the magnitude, then laid out positionally or scientifically. The public functions share
 * these steps and differ in when they switch layout, in the ".0" and in the plus sign. Non-finite
 * values are handled first, because the digit step expects a number with an exponent, and the sign
 * is put in front last.
 */
#include "engine/varnel/src/util/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace varnel {
namespace {

// Shortest round-trip digits of a finite magnitude (zero included) with the decimal exponent of
// the first digit: magnitude = d0.d1d2... x 10^exponent.
struct Digits
{
    std::string digits;
    int exponent = 0;
};

// Without a precision argument to_chars gives the shortest text for type F, so a float must not be
// widened first: 0.1f yields the digit "1", but converted to double it would need many more.
// "1.5e+03" splits into "15" and 3; zero gives "0" and 0.
template <class F> Digits shortest_digits(F magnitude)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    if (!text.empty() && text[0] == '-')
        text.remove_prefix(1);
    const std::size_t e = text.find('e');
    Digits d;
    for (char c : text.substr(0, e))
        if (c != '.')
            d.digits.push_back(c);
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    return d;
}

// The digits without exponent: "0.00012", "1500", "2.5".
std::string positional(const Digits& d)
{
    const int k = static_cast<int>(d.digits.size());
    // "12" with exponent -4 gives point = -3, so three zeros follow "0.". "15" with exponent 3
    // gives point = 4 and two padding zeros: "1500".
    const int point = d.exponent + 1; // digits before the decimal point
    if (point <= 0)
        return "0." + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
    if (point >= k)
        return d.digits + std::string(static_cast<std::size_t>(point - k), '0');
    return d.digits.substr(0, static_cast<std::size_t>(point)) + "." +
           d.digits.substr(static_cast<std::size_t>(point));
}

// An integral positional text gets ".0".
std::string with_fraction(std::string text)
{
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

// "1.5e-7", "1e16", or with plus_sign "1e+16".
std::string scientific(const Digits& d, bool plus_sign)
{
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1)
        out += "." + d.digits.substr(1);
    out += 'e';
    if (d.exponent < 0)
        out += '-';
    else if (plus_sign)
        out += '+';
    out += std::to_string(std::abs(d.exponent));
    return out;
}

// "NaN", "inf" or "-inf"; empty for a finite value.
template <class F> std::string special(F v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    return {};
}

template <class F> std::string sign_of(F v)
{
    // signbit also sees the sign of -0.0, which v < 0 would miss.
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
    // Zero is excluded, as it would otherwise fall below 1e-4 and print as "0e0".
    if (magnitude != 0.0f && (magnitude < 1e-4f || magnitude >= 1e16f))
        return sign_of(v) + scientific(d, false);
    return sign_of(v) + with_fraction(positional(d));
}

std::string json_float_text(float v)
{
    if (std::isnan(v) || std::isinf(v))
        return "null";
    const Digits d = shortest_digits(std::fabs(v));
    // The choice rests on the exponent of the shortest digits: 1e12 is still written out, 1e13
    // becomes "1e+13".
    if (d.exponent >= -6 && d.exponent <= 12)
        return sign_of(v) + with_fraction(positional(d));
    return sign_of(v) + scientific(d, true);
}

std::string message_double_text(double v)
{
    if (std::string s = special(v); !s.empty())
        return s;
    const Digits d = shortest_digits(std::fabs(v));
    if (d.exponent >= -5 && d.exponent <= 15)
        return sign_of(v) + with_fraction(positional(d));
    return sign_of(v) + scientific(d, false);
}

} // namespace varnel
