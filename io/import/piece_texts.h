// The label texts of a piece: which texts of a raw drawing belong to a piece, in which order they
// are read, how they are cut into lines, and how the lines give a piece name, a size, a style
// (model) name and a quantity per garment. AAMA blocks carry "Piece Name: X" lines, other
// systems the Portuguese keywords, plotter files free lines drawn near the piece ("COSTAS TAM
// GG"). The piece builder applies its own fallbacks afterwards.
//
// Texts are UTF-8; keywords are matched on folded capitals (foldUpper). Pure functions.
#pragma once

#include "core/geometry/vec2.h"
#include "io/import/raw_drawing.h"

#include <string>
#include <vector>

namespace core::importer {

struct PieceCandidate;

// One text bound to a piece, at its position in millimetres in the piece's unturned frame.
struct LabelText
{
    std::string text;
    Vec2 position;
};

struct HeaderInfo
{
    std::string name;  // as written in the file
    std::string size;  // a canonical size, or the folded value after a size keyword
    std::string style; // as written in the file
    // 0 to 99: a quantity keyword followed by 0 gives 0 (a piece the style does not cut); an
    // unreadable value, or none, gives 1.
    int quantity = 1;
    // Of the quantity, how many are mirrored copies, where the texts say it (the ASTM
    // "Quantity: n,m", n copies and m mirrored ones); -1 where they do not.
    int mirrored = -1;
    bool quantityRead = false; // a quantity keyword with a number, or a mark such as X2, was read
    bool styleRead = false;    // a style keyword was read
};

// The texts of the drawing that belong to the piece, in reading order: texts of the piece's
// block instance wherever they stand, or, outside blocks, texts lying inside the outline.
// Positions are scaled by mmPerUnit and their y negated when flipY, like the outline.
std::vector<LabelText> collectPieceTexts(const std::vector<dxf::Text>& texts,
                                         const PieceCandidate& piece, double mmPerUnit, bool flipY);
// The same among the texts of the given indices only (ascending): a caller that knows which
// texts may lie near the piece, out of many, passes those.
std::vector<LabelText> collectPieceTexts(const std::vector<dxf::Text>& texts,
                                         const std::vector<int>& among, const PieceCandidate& piece,
                                         double mmPerUnit, bool flipY);

// Reads the texts of one piece, in reading order.
HeaderInfo parseHeaderText(const std::vector<std::string>& texts);

// The sizes that the texts state with a size keyword ("TAM M", "Size: 38"), in order: each a
// canonical size or the value as written (folded), read as parseHeaderText reads it.
std::vector<std::string> statedSizes(const std::vector<std::string>& texts);

// The texts cut into trimmed, non-empty lines: at middle dots and before the size and quantity
// markers (" TAMANHO", " TAM", " SIZE", " QTD", " QUANTITY") that follow a word.
std::vector<std::string> splitTextLines(const std::vector<std::string>& texts);

// Whether the folded line begins with one of the keywords, tried in order, followed by the end
// or by ':', ' ', '-', '.' or '='. `value` gets the rest with the separators trimmed off.
bool matchKeyword(const std::string& line, const std::vector<std::string>& keywords,
                  std::string& value);

// What follows the keyword that `folded` (the folded form of `line`) begins with, taken from
// `line` itself so that it keeps its case and accents; separators trimmed as by matchKeyword.
// Empty when `folded` does not begin with the keyword.
std::string valueAfterKeyword(const std::string& line, const std::string& folded,
                              const std::string& keyword);

// The trimmed text after the first ':', else the first '=', else the first space of the
// trimmed line; empty when it has none of them.
std::string valueAfterSeparator(const std::string& line);

// ASCII letters of the folded text, counted before its first " TAM" when it has one.
int letterCount(const std::string& text);

// Reading order of free texts: words (more than two letters) before short texts, then nearer to
// the reference point first.
bool textOrderLess(const LabelText& a, const LabelText& b, Vec2 reference);

} // namespace core::importer
