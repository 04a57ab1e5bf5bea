// Text forms of the engine's floating-point numbers: the one place where digits are chosen.
//
// Every form uses the shortest decimal digit string that reads back as the same value, laid out
// positionally ("0.00125", "1500") or in scientific notation ("1.5e-7"):
// - plain_float_text: never an exponent (1e-7 -> "0.0000001", 1e20 -> "1" and twenty zeros),
//   integral values without a fractional part ("10", "-3", "-0"), "NaN", "inf", "-inf".
// - debug_float_text: like plain, but integral values get ".0" ("10.0", "-0.0"), and a non-zero
//   magnitude below 1e-4 or of 1e16 or more is written in shortest scientific form with a
//   lower-case e and no plus sign ("1e-5", "2.5e-7", "1e16").
// - json_float_text (the JSON writer's numbers): "0.0", "-0.0", "1500.0", "12.5", "0.00125",
//   positional for decimal exponents -6 to 12 and scientific with a signed exponent otherwise
//   ("1e+13", "1.5e-7"); NaN and infinities as "null".
// - message_double_text (64-bit floats in the JSON reader's messages): "1.0", "2000.0",
//   positional for decimal exponents -5 to 15, otherwise scientific without a plus sign
//   ("1e300", "1.5e-7"); "NaN", "inf", "-inf".
// Locale independent; thread safe.
#pragma once

#include <string>

namespace varnel {

std::string plain_float_text(float v);
std::string debug_float_text(float v);
std::string json_float_text(float v);
std::string message_double_text(double v);

} // namespace varnel
