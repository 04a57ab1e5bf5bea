/*
 * Parses decimal text into a double or an unsigned 64-bit integer, or returns an error with a
 * fixed message. parse_f64 strips the sign, tries the special words, walks the syntax by hand and
 * only then lets from_chars compute the value; the walk also records the decimal magnitude, which
 * settles out-of-range results. parse_u64 accumulates digit by digit and stops at the first fault.
 */
#include "engine/varnel/src/util/parse_number.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string>

namespace varnel {
namespace {

// Only a is lowered, so b must already be lower case.
bool equals_ignore_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

Result<double> parse_f64(std::string_view text)
{
    if (text.empty())
        return Error("cannot parse float from empty string");
    const Error invalid("invalid float literal");
    bool negative = false;
    std::string_view body = text;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    const double inf = std::numeric_limits<double>::infinity();
    if (equals_ignore_case(body, "inf") || equals_ignore_case(body, "infinity")) {
        return negative ? -inf : inf;
    }
    if (equals_ignore_case(body, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    // Check the syntax ourselves: from_chars accepts forms we must refuse and vice versa.
    std::size_t i = 0;
    std::size_t digits = 0;
    long long first_digit_exponent = 0; // decimal exponent of the first nonzero digit
    bool seen_nonzero = false;
    long long int_digits_after_nonzero = 0;
    long long leading_zero_fraction = 0;
    while (i < body.size() && is_digit(body[i])) {
        if (body[i] != '0')
            seen_nonzero = true;
        // Leading zeros count as digits but not towards the magnitude: "000123" gives 3 here.
        if (seen_nonzero)
            ++int_digits_after_nonzero;
        ++digits;
        ++i;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) {
            if (!seen_nonzero) {
                if (body[i] != '0')
                    seen_nonzero = true;
                else
                    ++leading_zero_fraction;
            }
            ++digits;
            ++i;
        }
    }
    // Refuses ".", "+" and "e5", which have no digit before any exponent.
    if (digits == 0)
        return invalid;
    long long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            exp_negative = body[i] == '-';
            ++i;
        }
        std::size_t exp_digits = 0;
        while (i < body.size() && is_digit(body[i])) {
            // Stops growing once it reaches 1000000000, so a very long exponent cannot overflow;
            // the remaining digits are still consumed and checked.
            if (exponent < 1000000000LL)
                exponent = exponent * 10 + (body[i] - '0');
            ++exp_digits;
            ++i;
        }
        if (exp_digits == 0)
            return invalid;
        if (exp_negative)
            exponent = -exponent;
    }
    // Leftover text is an error: "1.2.3" stops at the second point.
    if (i != body.size())
        return invalid;
    // "1234.5" has 4 integer digits, giving exponent 3; "0.0012" has 2 zeros after the point,
    // giving -3.
    if (int_digits_after_nonzero > 0)
        first_digit_exponent = int_digits_after_nonzero - 1;
    else
        first_digit_exponent = -(leading_zero_fraction + 1);

    // from_chars wants neither '+' nor an exponent sign '+': give it the body only, which is
    // fine with an "e+5" exponent in the "general" format.
    double value = 0.0;
    auto [ptr, ec] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // from_chars reports overflow and underflow with the same code and leaves value unchanged, so
    // the magnitude decides: "0.001e400" gives -3 + 400 = 397, hence infinity, while "1e-400"
    // gives -400, hence zero.
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero (with its sign).
        bool overflow = seen_nonzero && first_digit_exponent + exponent > 0;
        value = overflow ? inf : 0.0;
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        return invalid;
    }
    // The sign is applied last, so "-0" yields negative zero and "-1e400" negative infinity.
    return negative ? -value : value;
}

Result<std::uint64_t> parse_u64(std::string_view text)
{
    if (text.empty())
        return Error("cannot parse integer from empty string");
    std::string_view digits = text;
    if (digits[0] == '+')
        digits.remove_prefix(1);
    if (digits.empty())
        return Error("invalid digit found in string");
    std::uint64_t value = 0;
    // Digits are checked one by one, left to right: whichever fault comes first is reported.
    for (char c : digits) {
        if (!is_digit(c))
            return Error("invalid digit found in string");
        std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, as unsigned arithmetic would wrap silently. With value
        // 1844674407370955161, a digit 5 meets the limit exactly and passes; a digit 6 lowers the
        // limit to 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
            return Error("number too large to fit in target type");
        }
        value = value * 10 + d;
    }
    return value;
}

} // namespace varnel
