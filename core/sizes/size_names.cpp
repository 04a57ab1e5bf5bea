/*
 * Turns free text into garment sizes and puts sizes and names in order. Text is trimmed, folded to
 * plain capitals and then accepted only as a short number or a ladder name. Sorting goes through
 * classifySize(), which takes the name as written, so text from a file should pass canonicalSize()
 * first if "m" is to sort as "M". The ladder is the shared table behind both steps, while
 * sizeRank() keeps a shorter table of its own.
 */
#include "core/sizes/size_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace core::importer {

namespace {

// The index is the rank above 1000, so inserting a name shifts those after it. Without EXG, G1 is
// at index 10 and ranks 1010, though its ladder position is 11.
constexpr std::array<std::string_view, 14> kRankTable{"RN",  "PP", "P",   "M",  "G",  "GG", "XG",
                                                      "XGG", "EG", "EGG", "G1", "G2", "G3", "G4"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True for an empty string too, so both callers test for emptiness themselves.
bool allDigits(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), isDigit);
}

// Exact match only, -1 when absent; position 0 is a real one (RN).
int ladderPosition(const std::string& name)
{
    const std::vector<std::string>& ladder = sizeLadder();
    const auto it = std::find(ladder.begin(), ladder.end(), name);
    return it == ladder.end() ? -1 : static_cast<int>(it - ladder.begin());
}

// Plain capital of a Latin-1 letter given by its code (0xC0..0xFF), '?' for the others.
char foldLatin1(unsigned code)
{
    // In Latin-1 a capital lies 0x20 below its small letter, so 0xC7 becomes 0xE7 and the ranges
    // below serve both cases. 0xD7 is the multiplication sign, not a letter.
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7)
        code += 0x20; // to lower case
    if (code >= 0xE0 && code <= 0xE5)
        return 'A';
    if (code == 0xE7)
        return 'C';
    if (code >= 0xE8 && code <= 0xEB)
        return 'E';
    if (code >= 0xEC && code <= 0xEF)
        return 'I';
    if (code >= 0xF2 && code <= 0xF6)
        return 'O';
    if (code >= 0xF9 && code <= 0xFC)
        return 'U';
    return '?';
}

} // namespace

const std::vector<std::string>& sizeLadder()
{
    // A name's position is its sort key, so moving an entry changes how size lists are ordered.
    static const std::vector<std::string> ladder{"RN", "PP",  "P",   "M",  "G",   "GG", "XG", "XGG",
                                                 "EG", "EGG", "EXG", "G1", "G2",  "G3", "G4", "G5",
                                                 "XS", "S",   "L",   "XL", "XXL", "U",  "UN"};
    return ladder;
}

bool isShortNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 2 && allDigits(text);
}

SizeClass classifySize(const std::string& name)
{
    if (name.empty())
        return {3, 0};
    // At most two digits reach the parser, so the bounds never bite. "05" and "5" both give 5, and
    // sizeLess() tells them apart by their bytes.
    if (isShortNumber(name))
        return {1, parseClampedInt(name, 0, 999999)};
    if (const int pos = ladderPosition(name); pos >= 0)
        return {0, pos};
    return {2, 0};
}

bool sizeLess(const std::string& a, const std::string& b)
{
    const SizeClass ca = classifySize(a);
    const SizeClass cb = classifySize(b);
    if (ca.kind != cb.kind)
        return ca.kind < cb.kind;
    if (ca.value != cb.value)
        return ca.value < cb.value;
    // Reached by equal numbers such as "05" and "5", and by two texts of kind 2, whose value is 0
    // in both.
    return a < b; // std::char_traits<char> compares as unsigned char: byte order
}

std::string foldUpper(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and then a byte such as 0xC3 would be negative and never equal
        // the constant below.
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 'a' && b <= 'z') {
            out += static_cast<char>(b - 'a' + 'A');
        } else if (b == 0xC3 && i + 1 < text.size()) {
            // The second byte carries the low six bits of the code: 0xA7 gives 0x27, and with 0xC0
            // that makes 0xE7, folded to 'C'. The increment consumes this byte, so two bytes
            // become one. A lead byte that ends the text is copied by the last branch.
            const auto next = static_cast<unsigned char>(text[++i]);
            out += foldLatin1(0xC0u | (next & 0x3Fu));
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string trimToken(std::string text)
{
    const size_t first = text.find_first_not_of(" \t:.-");
    if (first == std::string::npos)
        return {};
    // Cannot fail, since the character at first is neither a space nor a tab. Only those two are
    // dropped at the end, so "GG." keeps its dot.
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string canonicalSize(const std::string& text)
{
    const std::string t = foldUpper(trimToken(text));
    if (t.empty())
        return {};
    if (isShortNumber(t) || ladderPosition(t) >= 0)
        return t;
    return {};
}

std::string sizeFromSuffix(const std::string& name)
{
    // The last separator of any of the three kinds decides: "A_M-g" yields "g", then "G".
    const size_t sep = name.find_last_of("_- ");
    if (sep == std::string::npos || sep + 1 >= name.size())
        return {};
    return canonicalSize(name.substr(sep + 1));
}

double sizeRank(const std::string& name)
{
    // Eight digits are held exactly by a double; a ninth sends the name past the table to 2000.
    if (!name.empty() && name.size() <= 8 && allDigits(name)) {
        double value = 0;
        for (char c : name)
            value = value * 10 + (c - '0');
        return value;
    }
    for (size_t i = 0; i < kRankTable.size(); ++i)
        if (name == kRankTable[i])
            return 1000.0 + static_cast<double>(i);
    return 2000;
}

int parseClampedInt(const std::string& text, int lo, int hi)
{
    // Capping after each digit keeps value * 10 + 9 far inside 64 bits however long the run is,
    // and the result still fits an int.
    constexpr int64_t kCap = 1000000000;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == ':' || text[i] == '='))
        ++i;
    if (i >= text.size() || !isDigit(text[i]))
        return lo;
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        value = std::min(kCap, value * 10 + (text[i] - '0'));
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return static_cast<int>(value);
}

} // namespace core::importer

namespace core {

std::vector<std::string> sortedSizeNames(const std::map<std::string, int>& sizes)
{
    std::vector<std::string> names;
    names.reserve(sizes.size());
    for (const auto& entry : sizes)
        names.push_back(entry.first);
    // Map keys are distinct, so sizeLess() never sees a tie between two entries and the result is
    // fully determined.
    std::sort(names.begin(), names.end(), importer::sizeLess);
    return names;
}

namespace {

// The function of the same name in core::importer is not found by an unqualified call from here.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Walks both names with a cursor each, comparing whole digit runs where both cursors stand on a
// digit and single bytes elsewhere. The first difference decides.
bool naturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t ei = i;
            size_t ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            size_t si = i;
            size_t sj = j;
            // Stops before the last digit, so "000" is compared as "0" and not as an empty run.
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            // A number with more digits is the larger one; equal lengths compare digit by digit.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0)
                return c < 0;
            // The runs may differ in length though their values agree: after "#07" and "#7" the
            // cursors stand at 3 and 2.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // When one name has run out, it comes first: "MANGA" before "MANGA 2".
    if (i < a.size() || j < b.size())
        return j < b.size();
    // Here the names differ at most in leading zeros, and whole-string order puts "#07" before
    // "#7".
    return a < b;
}

} // namespace core
