// Text made safe for an HP-GL label: plotters draw labels in their own ASCII font and end a
// label at the byte ETX, so accents are folded and anything that could end or break the
// command is taken out.
#pragma once

#include <string>

namespace core::plt {

// The UTF-8 text as plotter ASCII. An accented Latin letter (0xC3 and a second byte) becomes
// its plain letter, lower case when the second byte has the bit 0x20 set ("?" when it is none
// of the folded vowels or c-cedilla); a 0xC3 at the very end becomes a space. Any other
// non-ASCII sequence (a byte from 0x80 and the continuation bytes after it) becomes one space.
// Control bytes and ";" are dropped; the other ASCII bytes are kept.
std::string labelText(const std::string& utf8);

} // namespace core::plt
