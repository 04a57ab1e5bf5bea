/*
 * Cuts DXF text into code lines and value lines as views, copying nothing, so the text must
 * outlive every pair taken from it. validatePairs and next both go through nextLines and readCode
 * and so split the text alike. validatePairs has to come first: next passes over an invalid code
 * as silently as over an empty one.
 */
#include "io/import/internal/dxf_groups.h"

#include <cstdint>
#include <cstring>

namespace core::dxf {

namespace {

enum class Code { Empty, Invalid, Ok };

// The code of a code line: an optional '-' and decimal digits, anything after them ignored.
Code readCode(std::string_view line, int& code)
{
    const std::string_view s = trim(line);
    if (s.empty())
        return Code::Empty;
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (negative)
        ++i;
    const std::size_t first = i;
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Checked at every digit so that v cannot overflow however long the line. 2147483648 still
        // passes here because -2147483648 is a valid code; without the minus sign it is refused
        // below.
        if (v > std::int64_t{1} << 31)
            return Code::Invalid;
    }
    if (i == first)
        return Code::Invalid;
    v = negative ? -v : v;
    if (v > INT32_MAX)
        return Code::Invalid;
    code = static_cast<int>(v);
    return Code::Ok;
}

std::string_view valueOf(int code, std::string_view line)
{
    if (code == 1 || code == 3) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }
    return trim(line);
}

} // namespace

std::string_view trim(std::string_view s)
{
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Needs pos_ <= end_, which nextLines checks before each call. In "0\nLINE" the first call gives
// "0" and moves pos_ to 2; the second finds no line feed and gives the rest, "LINE".
std::string_view PairCursor::line()
{
    const char* start = text_.data() + pos_;
    const void* lf = std::memchr(start, '\n', end_ - pos_);
    if (!lf) {
        const std::string_view rest(start, end_ - pos_);
        pos_ = end_;
        return rest;
    }
    const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    pos_ += len + 1;
    return {start, len};
}

bool PairCursor::nextLines(std::string_view& codeLine, std::string_view& valueLine)
{
    if (pos_ >= end_)
        return false;
    codeLine = line();
    if (pos_ >= end_)
        return false; // a code line without a value line after it
    valueLine = line();
    return true;
}

bool PairCursor::next(GroupPair& pair)
{
    std::string_view codeLine, valueLine;
    while (nextLines(codeLine, valueLine)) {
        int code = 0;
        if (readCode(codeLine, code) != Code::Ok)
            continue; // empty code line; invalid ones were refused by validatePairs
        pair = {code, valueOf(code, valueLine)};
        return true;
    }
    return false;
}

bool validatePairs(std::string_view text, std::size_t& pairs, std::string& error)
{
    pairs = 0;
    PairCursor cursor(text, 0, text.size());
    std::string_view codeLine, valueLine;
    while (cursor.nextLines(codeLine, valueLine)) {
        int code = 0;
        const Code c = readCode(codeLine, code);
        if (c == Code::Invalid) {
            error = "Arquivo não parece DXF: código de grupo inválido \"" +
                    std::string(trim(codeLine).substr(0, 20)) + "\".";
            return false;
        }
        // Pairs with an empty code line are left out, so the count equals the pairs next will give
        // over the whole text.
        if (c == Code::Ok)
            ++pairs;
    }
    return true;
}

} // namespace core::dxf
