/*
 * Checks the stroke font from the decoder up to text placed on a piece edge. Expected strokes are
 * either written out by hand from the glyph table or built from the strokes of simpler texts,
 * moved by whole advances. Heights of 6 and 12 give scales of 1 and 2, which keeps the numbers
 * easy to follow. The edge tests share one 100 x 50 rectangle carrying a single text.
 */
#include "pattern/ops/stroke_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/ops/testing/piece_fixture.h"

namespace pattern {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using Strokes = std::vector<Points>;

// Stroke order and point order count, not just the shape. The sizes are asserted before indexing;
// a failed ASSERT leaves this helper but not the test that called it.
void expectStrokes(const Strokes& got, const Strokes& want, double tol = 1e-12)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("stroke " + std::to_string(i));
        ASSERT_EQ(got[i].size(), want[i].size());
        for (size_t k = 0; k < want[i].size(); ++k) {
            EXPECT_NEAR(got[i][k].x, want[i][k].x, tol);
            EXPECT_NEAR(got[i][k].y, want[i][k].y, tol);
        }
    }
}

// Takes the strokes by value, so the caller's copy stays unshifted.
Strokes shifted(Strokes s, double dx)
{
    for (auto& line : s)
        for (Vec2& p : line)
            p.x += dx;
    return s;
}

TEST(Utf8CodePoints, DecodesWithoutValidation)
{
    struct Case
    {
        std::string name;
        std::string text;
        std::vector<uint32_t> want;
    };
    // The literal "\x80" is split from "A" because A is a hex digit and would join the escape. The
    // decoder takes 0x80 as a lead worth 0 and swallows the A, whose low six bits are 1. In the
    // cut case, E2 gives 2 and 82 adds 2, so 2 * 64 + 2 = 0x82.
    const std::vector<Case> cases{
        {"ascii", "A1", {65, 49}},
        {"two bytes", "ç°", {0xE7, 0xB0}},
        {"three bytes", "€", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"stray continuation byte is a 2-byte lead",
         "\x80"
         "A",
         {0x01}},
        {"cut short at the end", "A\xE2\x82", {65, 0x82}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8CodePoints(c.text), c.want);
    }
}

TEST(StrokeGlyph, TableHasExactlyTheFontsGlyphs)
{
    int count = 0;
    // The range reaches past 176, the highest code point in the table, so each entry is counted.
    for (uint32_t c = 0; c < 0x300; ++c)
        if (strokeGlyph(c))
            ++count;
    EXPECT_EQ(count, 52);
    EXPECT_STREQ(strokeGlyph('A'), "0,0 0,4 2,6 4,4 4,0|0,3 4,3");
    EXPECT_STREQ(strokeGlyph(176), "1,6 2,6 2,5 1,5 1,6");
    // The small a and É (0xC9) have no glyph of their own, as raising and folding happen in
    // strokeText.
    for (uint32_t c : {uint32_t{' '}, uint32_t{'#'}, uint32_t{'a'}, uint32_t{0xC9}})
        EXPECT_EQ(strokeGlyph(c), nullptr) << c;
}

TEST(StrokeText, SingleLetterAtCellScale)
{
    // Starts at a value strokeText cannot return, so the check shows that the width was written.
    double w = -1;
    expectStrokes(strokeText("A", 6, &w),
                  {{{0, 0}, {0, 4}, {2, 6}, {4, 4}, {4, 0}}, {{0, 3}, {4, 3}}});
    EXPECT_DOUBLE_EQ(w, 4);
}

TEST(StrokeText, LowerCaseRaisedAndAdvanced)
{
    const double h = 12;
    const Strokes a = strokeText("A", h, nullptr);
    const Strokes b = strokeText("B", h, nullptr);
    Strokes want = a;
    // One advance at height 12 is 5.5 * 2 = 11 mm.
    for (const Points& line : shifted(b, 5.5 * h / 6))
        want.push_back(line);
    expectStrokes(strokeText("ab", h, nullptr), want);
    expectStrokes(strokeText("AB", h, nullptr), want);
}

TEST(StrokeText, AccentsFoldToPlainCapitals)
{
    struct Case
    {
        std::string text;
        std::string plain;
    };
    const std::vector<Case> cases{{"É", "E"}, {"é", "E"}, {"ê", "E"}, {"ç", "C"}, {"ñ", "N"},
                                  {"Ã", "A"}, {"ü", "U"}, {"Í", "I"}, {"õ", "O"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectStrokes(strokeText(c.text, 8, nullptr), strokeText(c.plain, 8, nullptr));
    }
}

TEST(StrokeText, CharactersWithoutGlyphTakeOneAdvance)
{
    const double h = 6;
    struct Case
    {
        std::string text;
        size_t strokes;
    };
    // Space, number sign, feminine ordinal, c with caron: nothing drawn, one advance each.
    const std::vector<Case> cases{{"A B", 4}, {"A#B", 4}, {"AªB", 4}, {"AčB", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double w = 0;
        const Strokes s = strokeText(c.text, h, &w);
        EXPECT_EQ(s.size(), c.strokes);
        EXPECT_DOUBLE_EQ(w, (5.5 * 3 - 1.5) * h / 6);
        // Stroke 2 is the first one of B, two advances or 11 mm from the start. A multi-byte
        // character such as ª must count as one advance, not one per byte.
        expectStrokes({s[2]}, {shifted(strokeText("B", h, nullptr), 11)[0]});
    }
}

TEST(StrokeText, EmptyTextAndDescender)
{
    double w = -1;
    EXPECT_TRUE(strokeText("", 8, &w).empty());
    EXPECT_EQ(w, 0);
    // The comma reaches below the baseline: at scale 2, its end (1.5, -1) becomes (3, -2).
    expectStrokes(strokeText(",", 12, nullptr), {{{4, 1.2}, {3, -2}}});
}

// The default edge a1 is the bottom side from (0, 0) to (100, 0), with the piece above it. Height
// 6 gives scale 1.
PatternPiece pieceWithText(const std::string& texto, double pos, const std::string& aresta = "a1")
{
    PatternPiece p = testing::polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    PieceText t;
    t.aresta = aresta;
    t.pos = pos;
    t.texto = texto;
    t.altura = 6;
    t.dentro = 6;
    p.textos = {t};
    return p;
}

TEST(TextAlongEdge, CentredInsideTheEdge)
{
    const PatternPiece p = pieceWithText("I", 50);
    expectStrokes(textAlongEdge(p, p.textos[0], 0.05),
                  {{{49, 12}, {51, 12}}, {{50, 12}, {50, 6}}, {{49, 6}, {51, 6}}}, 1e-9);
}

TEST(TextAlongEdge, PositionClampedToTheEdge)
{
    struct Case
    {
        double pos;
        double centreX;
    };
    for (const Case& c : {Case{150, 100}, Case{-20, 0}}) {
        SCOPED_TRACE(c.pos);
        const PatternPiece p = pieceWithText("I", c.pos);
        const Strokes s = textAlongEdge(p, p.textos[0], 0.05);
        ASSERT_EQ(s.size(), 3u);
        // Stroke 1 is the stem of the I, at the middle of the cell, so its x is the centre of the
        // text.
        EXPECT_NEAR(s[1][0].x, c.centreX, 1e-9);
    }
}

TEST(TextAlongEdge, NoStrokesForUnknownEdgeOrEmptyText)
{
    // The rectangle's edges are a1 to a4, so a9 matches none.
    const PatternPiece unknown = pieceWithText("I", 50, "a9");
    EXPECT_TRUE(textAlongEdge(unknown, unknown.textos[0], 0.05).empty());
    const PatternPiece empty = pieceWithText("", 50);
    EXPECT_TRUE(textAlongEdge(empty, empty.textos[0], 0.05).empty());
}

} // namespace
} // namespace pattern
