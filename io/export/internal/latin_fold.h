// The accent folding that the plotter labels and the cutter names share.
#pragma once

#include <cstddef>
#include <string>

namespace core::output_internal {

// The plain capital of an accented Latin letter written in UTF-8 as 0xC3 and a second byte,
// given that second byte with the bit 0x20 set (so capitals and small letters meet): the
// vowels with grave, acute, circumflex, tilde or diaeresis and the c-cedilla. 0 for any other.
inline char foldedCapital(unsigned secondByteLower)
{
    const unsigned c = secondByteLower;
    if (c >= 0xA0 && c <= 0xA5)
        return 'A';
    if (c == 0xA7)
        return 'C';
    if (c >= 0xA8 && c <= 0xAB)
        return 'E';
    if (c >= 0xAC && c <= 0xAF)
        return 'I';
    if (c >= 0xB2 && c <= 0xB6)
        return 'O';
    if (c >= 0xB9 && c <= 0xBC)
        return 'U';
    return 0;
}

// Index just past the UTF-8 sequence that starts at `i` with a byte from 0x80: the following
// continuation bytes (0x80 to 0xBF) belong to it.
inline size_t pastSequence(const std::string& text, size_t i)
{
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

} // namespace core::output_internal
