/*
 * Exercises the per-size offsets of a piece's points: writing and reading them on a piece,
 * filling, pasting and negating them as plain values, and reading the cells they are typed in. The
 * first test carries one piece through successive writes, so its order matters; the others start
 * from literals.
 */
#include "ui/drafting/model/point_grading.h"

#include <gtest/gtest.h>

#include "pattern/ops/testing/piece_fixture.h"

namespace drafting {
namespace {

const std::vector<std::string> kSizes = {"P", "M", "G", "GG"};

TEST(PointGrading, WritingKeepsTheInvariants)
{
    // Three points make indices 0 to 2 valid, so the write to index 3 is refused. Index 1 is
    // stored under the name "v2".
    pattern::PatternPiece piece = pattern::testing::polygonPiece({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_FALSE(writePointGrading(piece, 3, {{"G", {1, 0}}}, "M"));
    ASSERT_TRUE(
        writePointGrading(piece, 1, {{"M", {5, 5}}, {"P", {1e-10, 0}}, {"G", {2, 1}}}, "M"));
    ASSERT_EQ(piece.graduacao.size(), 1u);
    EXPECT_EQ(piece.graduacao[0].vertice, "v2");
    EXPECT_EQ(piece.graduacao[0].deslocamentos, (PointGrading{{"G", {2, 1}}}))
        << "neither the base nor an offset of 1e-9 mm or less";
    ASSERT_TRUE(writePointGrading(piece, 2, {{"G", {3, 3}}}, "M"));
    // A zero offset leaves nothing to store for index 1, so its entry goes and the "v3" entry
    // written just before is the one left.
    ASSERT_TRUE(writePointGrading(piece, 1, {{"G", {0, 0}}}, "M"));
    ASSERT_EQ(piece.graduacao.size(), 1u) << "an empty grading is removed";
    EXPECT_EQ(piece.graduacao[0].vertice, "v3");
    EXPECT_EQ(pointGradingOf(piece, 2), (PointGrading{{"G", {3, 3}}}));
    EXPECT_TRUE(pointGradingOf(piece, 0).empty());
    EXPECT_TRUE(pointGradingOf(piece, 7).empty());
}

TEST(PointGrading, FillPasteAndInvert)
{
    // The increment fills by steps from the base; ΔY stays.
    const PointGrading filled = gradingByIncrement({{"G", {0, 7}}}, kSizes, 1, 0, 5);
    // The base is index 1, "M", and the step is 5: P is one step below it (-5), GG two above (10).
    EXPECT_EQ(filled,
              (PointGrading{{"P", {-5, 0}}, {"M", {0, 0}}, {"G", {5, 7}}, {"GG", {10, 0}}}));
    // Paste X: every size's ΔX from the clipboard (0 when it has none), ΔY kept, sizes outside
    // the list left alone.
    const PointGrading pasted =
        pastedGrading({{"G", {9, 9}}, {"XG", {4, 4}}}, {{"GG", {2, 3}}}, kSizes, 0);
    EXPECT_EQ(pasted,
              (PointGrading{
                  {"P", {0, 0}}, {"M", {0, 0}}, {"G", {0, 9}}, {"GG", {2, 0}}, {"XG", {4, 4}}}));
    const PointGrading once = negatedGrading({{"G", {2, -3}}}, 0);
    EXPECT_EQ(once, (PointGrading{{"G", {-2, -3}}}));
    // Argument 0 negates ΔX alone, so applying it twice restores the start; 2 negates both
    // offsets.
    EXPECT_EQ(negatedGrading(once, 0), (PointGrading{{"G", {2, -3}}}));
    EXPECT_EQ(negatedGrading(once, 2), (PointGrading{{"G", {2, 3}}}));
}

TEST(PointGrading, CellsReadDecimalCommasAndPoints)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // U+2212 is the typographic minus sign, accepted like the hyphen. An empty cell is a valid 0,
    // not an error.
    const Case cases[] = {{"1,5", true, 1.5},     {"\u22122", true, -2}, {"-2", true, -2},
                          {" 3.25 ", true, 3.25}, {"", true, 0},         {"abc", false, 0},
                          {"1,5,2", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 99;
        EXPECT_EQ(parseGradingCell(QString::fromUtf8(c.text), &v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(joinSizeNames(kSizes), QStringLiteral("P M G GG"));
}

} // namespace
} // namespace drafting
