/*
 * Turns text into pen strokes from a built-in table of glyph strings, and places a piece's text on
 * one of its edges. strokeText decodes the text to code points, folds or raises each one to a
 * capital, looks up its glyph and parses that into scaled polylines. textAlongEdge then moves
 * those polylines from text coordinates into the frame of the edge. The tables are constant, and
 * the decoded folding table is built once on first use.
 */
#include "pattern/ops/stroke_font.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "pattern/ops/notch_strokes.h"

namespace pattern {
namespace {

// Plain pointers to string literals keep the table constexpr, and strokeGlyph can hand them out
// without any ownership passing to the caller.
struct Glyph
{
    uint32_t codePoint;
    const char* strokes;
};

// Sorted by code point for the binary search in strokeGlyph.
constexpr Glyph kGlyphs[] = {
    {33, "2,6 2,2|2,0 2,0.6"},
    {34, "1,6 1,4.5|3,6 3,4.5"},
    {37, "0,0 4,6|0,6 1,6 1,5 0,5 0,6|3,1 4,1 4,0 3,0 3,1"},
    {39, "2,6 2,4.5"},
    {40, "3,6 2,5 2,1 3,0"},
    {41, "1,6 2,5 2,1 1,0"},
    {42, "2,1 2,5|0,2 4,4|0,4 4,2"},
    {43, "0,3 4,3|2,1 2,5"},
    {44, "2,0.6 1.5,-1"},
    {45, "1,3 3,3"},
    {46, "2,0 2,0.6"},
    {47, "0,0 4,6"},
    {48, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|0,1 4,5"},
    {49, "1,5 2,6 2,0|1,0 3,0"},
    {50, "0,5 1,6 3,6 4,5 4,4 0,0 4,0"},
    {51, "0,5 1,6 3,6 4,5 4,4 3,3 2,3|3,3 4,2 4,1 3,0 1,0 0,1"},
    {52, "3,0 3,6 0,2 4,2"},
    {53, "4,6 0,6 0,3 3,3 4,2 4,1 3,0 1,0 0,1"},
    {54, "3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,2 3,3 0,3"},
    {55, "0,6 4,6 1,0"},
    {56, "1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3 1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3"},
    {57, "4,3 1,3 0,4 0,5 1,6 3,6 4,5 4,1 3,0 1,0"},
    {58, "2,1 2,1.6|2,4 2,4.6"},
    {61, "0,2 4,2|0,4 4,4"},
    {63, "0,5 1,6 3,6 4,5 4,4 2,3 2,2|2,0 2,0.6"},
    {65, "0,0 0,4 2,6 4,4 4,0|0,3 4,3"},
    {66, "0,0 0,6 3,6 4,5 4,4 3,3 0,3|3,3 4,2 4,1 3,0 0,0"},
    {67, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1"},
    {68, "0,0 0,6 3,6 4,5 4,1 3,0 0,0"},
    {69, "4,6 0,6 0,0 4,0|0,3 3,3"},
    {70, "4,6 0,6 0,0|0,3 3,3"},
    {71, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,3 2,3"},
    {72, "0,0 0,6|4,0 4,6|0,3 4,3"},
    {73, "1,6 3,6|2,6 2,0|1,0 3,0"},
    {74, "4,6 4,1 3,0 1,0 0,1"},
    {75, "0,0 0,6|4,6 0,2|1,3 4,0"},
    {76, "0,6 0,0 4,0"},
    {77, "0,0 0,6 2,3 4,6 4,0"},
    {78, "0,0 0,6 4,0 4,6"},
    {79, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0"},
    {80, "0,0 0,6 3,6 4,5 4,4 3,3 0,3"},
    {81, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|2,2 4,0"},
    {82, "0,0 0,6 3,6 4,5 4,4 3,3 0,3|2,3 4,0"},
    {83, "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1"},
    {84, "0,6 4,6|2,6 2,0"},
    {85, "0,6 0,1 1,0 3,0 4,1 4,6"},
    {86, "0,6 2,0 4,6"},
    {87, "0,6 1,0 2,3 3,0 4,6"},
    {88, "0,0 4,6|0,6 4,0"},
    {89, "0,6 2,3 4,6|2,3 2,0"},
    {90, "0,6 4,6 0,0 4,0"},
    {176, "1,6 2,6 2,5 1,5 1,6"},
};

struct FoldRow
{
    const char* accented; // UTF-8
    uint32_t capital;
};

// Matching is per code point, so a letter followed by a separate combining accent is not folded:
// the letter is drawn and the accent takes an empty advance.
constexpr FoldRow kFolds[] = {
    {"ÁÀÂÃÄáàâãä", 'A'}, {"ÉÈÊËéèêë", 'E'}, {"ÍÌÎÏíìîï", 'I'}, {"ÓÒÔÕÖóòôõö", 'O'},
    {"ÚÙÛÜúùûü", 'U'},   {"Çç", 'C'},       {"Ññ", 'N'},
};

// Accented letter -> plain capital, or 0 when c is not in the folding table.
uint32_t foldAccent(uint32_t c)
{
    // Decoded with utf8CodePoints, the same decoder strokeText uses, so both sides of the
    // comparison are code points and not bytes. The static local is filled on the first call and
    // read afterwards.
    static const std::vector<std::pair<std::vector<uint32_t>, uint32_t>> rows = [] {
        std::vector<std::pair<std::vector<uint32_t>, uint32_t>> r;
        for (const FoldRow& row : kFolds)
            r.emplace_back(utf8CodePoints(row.accented), row.capital);
        return r;
    }();
    for (const auto& [chars, capital] : rows)
        if (std::find(chars.begin(), chars.end(), c) != chars.end())
            return capital;
    return 0;
}

// Reads one decimal number (point decimal separator, optional leading minus) from [p, end);
// the glyph strings are built in, so a malformed number is a programming error and reads 0.
double readNumber(const char*& p, const char* end)
{
    double v = 0;
    auto [next, ec] = std::from_chars(p, end, v);
    // A failed parse moves p to the end, because from_chars would leave it in place and the loop
    // in appendGlyph would never finish.
    p = (ec == std::errc()) ? next : end;
    return v;
}

// Ends the current polyline. Fewer than two points make no stroke and are dropped, which also
// covers an empty run.
void flush(std::vector<core::Vec2>& current, std::vector<std::vector<core::Vec2>>& out)
{
    if (current.size() >= 2)
        out.push_back(std::move(current));
    // Needed after the move as well, since a moved-from vector has no guaranteed content and the
    // next polyline reuses it.
    current.clear();
}

// Appends the polylines of one glyph string, shifted right by `advance` cell units and
// scaled by `k` mm per unit.
void appendGlyph(const char* glyph, double advance, double k,
                 std::vector<std::vector<core::Vec2>>& out)
{
    const char* p = glyph;
    const char* end = glyph + std::char_traits<char>::length(glyph);
    std::vector<core::Vec2> current;
    while (p < end) {
        if (*p == ' ') {
            ++p;
        } else if (*p == '|') {
            flush(current, out);
            ++p;
        } else {
            double x = readNumber(p, end);
            if (p < end && *p == ',')
                ++p;
            double y = readNumber(p, end);
            // The advance is added before scaling because it is in cell units: "0,3" with advance
            // 5.5 and k = 2 becomes (11, 6).
            current.push_back(core::Vec2{(x + advance) * k, y * k});
        }
    }
    // The last polyline has no '|' after it, so it is flushed here.
    flush(current, out);
}

} // namespace

std::vector<uint32_t> utf8CodePoints(const std::string& text)
{
    std::vector<uint32_t> out;
    // The byte count is an upper bound, as each code point consumes at least one byte.
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the
        // ASCII test.
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80) {
            out.push_back(lead);
            continue;
        }
        int extra;
        uint32_t value;
        if (lead < 0xE0) {
            extra = 1;
            value = lead & 0x1Fu;
        } else if (lead < 0xF0) {
            extra = 2;
            value = lead & 0x0Fu;
        } else {
            extra = 3;
            value = lead & 0x07u;
        }
        bool cut = false;
        for (int b = 0; b < extra; ++b) {
            if (i >= n) {
                cut = true;
                break;
            }
            // Each further byte adds six bits. For C3 A7 the lead gives 3, and 3 * 64 + 39 = 231,
            // which is ç.
            value = value * 64u + (static_cast<unsigned char>(text[i++]) & 0x3Fu);
        }
        out.push_back(value);
        if (cut)
            break;
    }
    return out;
}

const char* strokeGlyph(uint32_t codePoint)
{
    auto it = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), codePoint,
                               [](const Glyph& g, uint32_t c) { return g.codePoint < c; });
    // lower_bound stops at the first entry not below the code point, so a gap lands on a
    // neighbour: 35 finds the entry for 37 and must be rejected.
    if (it == std::end(kGlyphs) || it->codePoint != codePoint)
        return nullptr;
    return it->strokes;
}

std::vector<std::vector<core::Vec2>> strokeText(const std::string& text, double height,
                                                double* width)
{
    // Capitals are 6 units tall, so this is millimetres per unit.
    const double k = height / 6.0;
    double advance = 0;
    std::vector<std::vector<core::Vec2>> out;
    for (uint32_t c : utf8CodePoints(text)) {
        // Folding comes first and handles both cases of accented letters; what it leaves is raised
        // if it lies in a to z, such as 97 to 65.
        if (uint32_t folded = foldAccent(c)) {
            c = folded;
        } else if (c >= 97 && c <= 122) {
            c -= 32;
        }
        if (const char* glyph = strokeGlyph(c))
            appendGlyph(glyph, advance, k, out);
        advance += 5.5;
    }
    // The last advance includes a 1.5 unit gap after the 4 unit cell, which is taken off. Three
    // characters at height 6 give 16.5 - 1.5 = 15; empty text would give a negative width and is
    // clamped to 0.
    if (width)
        *width = std::max(0.0, (advance - 1.5) * k);
    return out;
}

std::vector<std::vector<core::Vec2>> textAlongEdge(const PatternPiece& piece, const PieceText& text,
                                                   double tolerance)
{
    // The size stands for "not found" and goes to edgeFrameAt as an index past the last edge.
    size_t index = piece.arestas.size();
    for (size_t i = 0; i < piece.arestas.size(); ++i)
        if (piece.arestas[i].id == text.aresta)
            index = i;
    core::Vec2 p, t, nrm;
    if (text.texto.empty() || !edgeFrameAt(piece, index, text.pos, p, t, nrm, tolerance))
        return {};
    double w = 0;
    auto strokes = strokeText(text.texto, text.altura, &w);
    for (auto& line : strokes)
        for (core::Vec2& q : line) {
            // Subtracting w / 2 centres the text on p. The normal points out of the piece, so
            // subtracting it carries the baseline, and further the tops of the letters, inwards.
            q = p + t * (q.x - w / 2) - nrm * (q.y + text.dentro);
        }
    return strokes;
}

} // namespace pattern
