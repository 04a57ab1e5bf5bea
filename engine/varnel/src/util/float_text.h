// Text forms of 32-bit floats used in the engine's messages.
//
// Both forms use the shortest decimal digit string that reads back as the same float.
// - plain_float_text: never an exponent (1e-7 -> "0.0000001", 1e20 -> "1" and twenty zeros),
//   integral values without a fractional part ("10", "-3", "-0"), "NaN", "inf", "-inf".
// - debug_float_text: like plain, but integral values get ".0" ("10.0", "-0.0"), and a non-zero
//   magnitude below 1e-4 or of 1e16 or more is written in shortest scientific form with a
//   lower-case e and no plus sign ("1e-5", "2.5e-7", "1e16").
// Locale independent; thread safe.
#pragma once

#include <string>

namespace varnel {

std::string plain_float_text(float v);
std::string debug_float_text(float v);

} // namespace varnel
