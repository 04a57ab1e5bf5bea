// Small UTF-8 helpers shared by the readers of the engine's inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel {

// Length in bytes of the valid UTF-8 sequence at the start of `s` (1 to 4), or 0 when `s` is
// empty or does not start with a valid sequence (overlong forms, surrogates and code points
// above U+10FFFF are invalid). `code_point` receives the decoded value on success.
std::size_t utf8_sequence(std::string_view s, std::uint32_t& code_point);

// True when the whole text is valid UTF-8.
bool is_valid_utf8(std::string_view s);

// True for the characters with the Unicode White_Space property.
bool is_unicode_white_space(std::uint32_t cp);

} // namespace varnel
