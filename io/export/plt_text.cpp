/*
 * Folds a label to plotter ASCII one character at a time, never giving more bytes than it reads,
 * so the reserved size suffices.
 */
#include "io/export/plt_text.h"

#include "io/export/internal/latin_fold.h"

namespace core::plt {

std::string labelText(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b == 0xC3) {
            if (i + 1 == utf8.size()) {
                out += ' ';
                break;
            }
            const auto c = static_cast<unsigned char>(utf8[++i]);
            // Capital and small letters differ only in bit 0x20 of the second byte, so one lookup
            // serves both: É (0x89) and é (0xA9) both look up 0xA9.
            const char letter = output_internal::foldedCapital(c | 0x20u);
            if (letter == 0)
                out += '?';
            else
                out += (c & 0x20u) != 0 ? static_cast<char>(letter - 'A' + 'a') : letter;
        } else if (b < 0x80) {
            if (b >= 0x20 && b != ';')
                out += static_cast<char>(b);
        } else {
            i = output_internal::pastSequence(utf8, i) - 1;
            out += ' ';
        }
    }
    return out;
}

} // namespace core::plt
