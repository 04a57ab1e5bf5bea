// Number parsers for command-line values, with fixed error messages.
//
// parse_f64: an optional '+' or '-', then digits with at most one decimal point (at least one
// digit in all), then optionally 'e'/'E', an optional sign and one or more digits; or, after the
// optional sign, "inf", "infinity" or "nan" in any case. Values beyond the 64-bit range read as
// infinity, values too small as zero. Independent of the locale.
//   ""        -> "cannot parse float from empty string"
//   otherwise -> "invalid float literal"
//
// parse_u64: an optional single '+', then one or more ASCII digits.
//   ""                        -> "cannot parse integer from empty string"
//   any other character, "+"  -> "invalid digit found in string"
//   above 18446744073709551615 -> "number too large to fit in target type"
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/varnel/src/util/error.h"

namespace varnel {

[[nodiscard]] Result<double> parse_f64(std::string_view text);
[[nodiscard]] Result<std::uint64_t> parse_u64(std::string_view text);

} // namespace varnel
