// The group pairs of a DXF text: lines taken two at a time, a code line and a value line. The
// pairs are never stored: a cursor walks them from a byte offset, and entities keep the byte
// ranges of their pairs, so that the memory of a read grows with what the file draws rather than
// with the number of its lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core::dxf {

// One group: its code and its value, a view into the file text. Values of the text codes 1 and 3
// keep their spaces (one trailing carriage return removed); every other value is trimmed.
struct GroupPair
{
    int code = 0;
    std::string_view value;
};

// Walks the pairs of [begin, end) of a text that validatePairs accepted. Positions are byte
// offsets of code lines, so a cursor can be saved and restored, and a range that starts at a
// pair stays aligned on pairs.
class PairCursor
{
  public:
    PairCursor(std::string_view text, std::size_t begin, std::size_t end)
        : text_(text), pos_(begin), end_(end)
    {
    }

    // The next pair; false at the end of the range. Pairs with an empty code line are skipped.
    bool next(GroupPair& pair);

    // The raw code and value lines of the next pair, the code line not yet read.
    bool nextLines(std::string_view& codeLine, std::string_view& valueLine);

    std::size_t position() const { return pos_; }
    void seek(std::size_t pos) { pos_ = pos; }

  private:
    std::string_view line();

    std::string_view text_;
    std::size_t pos_;
    std::size_t end_;
};

// s without leading and trailing spaces, tabs, carriage returns and line feeds.
std::string_view trim(std::string_view s);

// Checks every code line of the text. False with the reader's message for the first code line
// that is not a 32-bit integer; `pairs` is the number of pairs the text holds.
[[nodiscard]] bool validatePairs(std::string_view text, std::size_t& pairs, std::string& error);

} // namespace core::dxf
