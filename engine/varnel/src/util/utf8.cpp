/*
 * Decodes UTF-8 one sequence at a time from its lead byte; the whole-text check advances by the
 * lengths the decoder returns, and the white-space test takes an already decoded code point.
 */
#include "engine/varnel/src/util/utf8.h"

namespace varnel {

std::size_t utf8_sequence(std::string_view s, std::uint32_t& code_point)
{
    if (s.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        code_point = b0;
        return 1;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    // Smallest code point that needs this length: C0 80 decodes to 0, below 0x80, so it is refused
    // as overlong.
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    // Set only once the checks pass, so a failed call leaves the caller's value alone.
    code_point = cp;
    return len;
}

bool is_valid_utf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        // Fast path over ASCII.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t n = utf8_sequence(s.substr(i), cp);
        // A length of 0 would not advance i, so the loop has to end here.
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool is_unicode_white_space(std::uint32_t cp)
{
    switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return cp >= 0x2000 && cp <= 0x200A;
    }
}

} // namespace varnel
