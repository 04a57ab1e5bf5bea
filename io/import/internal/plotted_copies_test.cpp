/*
 * Checks with Google Test how the side of a copy is told, how copies are divided among garments,
 * what the report says and how single copies are added. The side tests derive their copies from
 * one lopsided outline through transformed, so the right answer follows from the signs used. The
 * garment tests need counts alone and build their pieces with plotted, which leaves the outline
 * empty. Both tables run case by case under SCOPED_TRACE, which names the failing case.
 */
#include "io/import/internal/plotted_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace core::importer {
namespace {

using Poly = std::vector<Vec2>;

// A sleeve-like outline with no symmetry at all.
const Poly kSleeve = {{-120, -160}, {130, -90}, {110, 160}, {-60, 120}, {-130, 40}};

// Signs are applied before the shift, so the shift moves the finished copy. reversed changes the
// drawing order, not the shape: mirroring in one axis turns the orientation round, and reversing
// the points restores it.
Poly transformed(const Poly& p, double sx, double sy, Vec2 shift, bool reversed = false)
{
    Poly out;
    for (const Vec2& v : p)
        out.push_back(Vec2{sx * v.x, sy * v.y} + shift);
    if (reversed)
        std::reverse(out.begin(), out.end());
    return out;
}

// Each coordinate on the plotter's 0.025 mm grid, as a plot read back gives it.
Poly onPlotterGrid(Poly p)
{
    // There are 40 grid steps to a millimetre. The offsets of 0.3 and -0.2 steps make the rounding
    // uneven; a coordinate moves by at most 0.3 + 0.5 = 0.8 steps, or 0.02 mm, far less than the
    // gap between the sleeve and its mirror image.
    for (Vec2& v : p)
        v = {std::round(v.x * 40 + 0.3) / 40, std::round(v.y * 40 - 0.2) / 40};
    return p;
}

TEST(PlottedCopies, ACopyIsMirroredOnlyWhereItIsTheMirrorImageOfTheFirst)
{
    // Mirroring in x swaps the corners in pairs, (-100, -50) with (100, -50) and (-60, 50) with
    // (60, 50), so both sides match equally well and the margin decides for unmirrored.
    const Poly symmetric = {{-100, -50}, {100, -50}, {60, 50}, {-60, 50}};
    const struct
    {
        const char* what;
        Poly first, copy;
        bool mirrored;
    } cases[] = {
        {"the same outline elsewhere", kSleeve, transformed(kSleeve, 1, 1, {900, 40}), false},
        {"turned half a turn", kSleeve, transformed(kSleeve, -1, -1, {-300, 10}), false},
        {"mirrored in x", kSleeve, transformed(kSleeve, -1, 1, {50, 50}, true), true},
        {"mirrored in y", kSleeve, transformed(kSleeve, 1, -1, {0, 700}, true), true},
        {"drawn the other way round", kSleeve, transformed(kSleeve, 1, 1, {5, 5}, true), false},
        {"a copy on the plotter's grid", kSleeve,
         onPlotterGrid(transformed(kSleeve, 1, 1, {123.456, 78.9})), false},
        {"its mirror image on the grid", kSleeve,
         onPlotterGrid(transformed(kSleeve, -1, 1, {123.456, 78.9})), true},
        {"a symmetric piece mirrored is itself", symmetric, transformed(symmetric, -1, 1, {}),
         false},
        {"no outline", {}, kSleeve, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mirrorImageOf(c.first, c.copy), c.mirrored);
    }
}

// A mirrored count of -1 stands for sides that are unknown. garments is not set, so a wanted 1 in
// an undivided group is the value the record starts with.
ImportedPiece plotted(const char* name, const char* size, int copies, int mirrored,
                      const char* style = "")
{
    ImportedPiece p;
    p.name = name;
    p.size = size;
    p.style = style;
    p.quantity = copies;
    p.mirroredCopies = mirrored;
    return p;
}

TEST(PlottedCopies, GarmentsAreTheLargestNumberDividingTheCopiesOfEverySize)
{
    // In the case of sides that do not split, FRENTE has 2 copies and 1 mirrored: the copies alone
    // would make two garments, but gcd(2, 1) is 1. In the case of a quantity read from a text the
    // divisor is 2, yet the unknown sides of FRENTE keep the group at one garment; MANGA, with 4
    // copies of known sides, is what makes the lines appear.
    const struct
    {
        const char* what;
        std::vector<ImportedPiece> pieces;
        // Per piece: garments, copies and mirrored copies per garment.
        std::vector<std::array<int, 3>> want;
        const char* garmentsLine; // the part after the colon; empty: no lines
    } cases[] = {
        {"two garments of a size",
         {plotted("FRENTE", "48", 2, 0), plotted("MANGA", "48", 4, 2)},
         {{2, 1, 0}, {2, 2, 1}},
         " 48: 2."},
        {"one copy of a piece makes one garment",
         {plotted("FRENTE", "48", 2, 0), plotted("GOLA", "48", 1, 0)},
         {{1, 2, 0}, {1, 1, 0}},
         " 48: 1."},
        {"copies that share no divisor",
         {plotted("FRENTE", "M", 2, 0), plotted("BOLSO", "M", 3, 0)},
         {{1, 2, 0}, {1, 3, 0}},
         " M: 1."},
        {"sides that do not split among the garments",
         {plotted("FRENTE", "M", 2, 1), plotted("MANGA", "M", 4, 2)},
         {{1, 2, 1}, {1, 4, 2}},
         " M: 1."},
        {"each size on its own",
         {plotted("FRENTE", "M", 3, 0), plotted("FRENTE", "G", 1, 0), plotted("MANGA", "M", 6, 3),
          plotted("MANGA", "G", 2, 1)},
         {{3, 1, 0}, {1, 1, 0}, {3, 2, 1}, {1, 2, 1}},
         " M: 3, G: 1."},
        {"each model on its own",
         {plotted("FRENTE", "M", 2, 0, "CAMISA"), plotted("FRENTE", "M", 1, 0, "BLUSA")},
         {{2, 1, 0}, {1, 1, 0}},
         " BLUSA M: 1, CAMISA M: 2."},
        {"a quantity read from a text is one garment's",
         {plotted("FRENTE", "M", 2, -1), plotted("MANGA", "M", 4, 2)},
         {{1, 2, -1}, {1, 4, 2}},
         " M: 1."},
        {"nothing plotted twice", {plotted("FRENTE", "M", 1, 0)}, {{1, 1, 0}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // splitIntoGarments changes the pieces in place and the table is const, so each case works
        // on a copy.
        std::vector<ImportedPiece> pieces = c.pieces;
        const std::vector<std::string> lines = splitIntoGarments(pieces);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(pieces[i].name + " " + pieces[i].size);
            // The outer parentheses keep the commas inside the braces from being taken as
            // separators of macro arguments.
            EXPECT_EQ((std::array<int, 3>{pieces[i].garments, pieces[i].quantity,
                                          pieces[i].mirroredCopies}),
                      c.want[i]);
        }
        if (*c.garmentsLine == 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // ASSERT rather than EXPECT, because lines[0] below must not be read from an empty vector.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::string("Roupas de cada tamanho contadas no risco (o maior "
                                        "número que divide as cópias de todas as peças do "
                                        "tamanho):") +
                                c.garmentsLine);
    }
}

TEST(PlottedCopies, TheSidesLineNamesThePiecesPlottedOnBothSides)
{
    // The divisor is 2, so MANGA ends with 2 copies per garment, 1 of them mirrored, while the
    // line still tells of the 2 mirrored copies on the plot. BOLSO has as many copies but none
    // mirrored, and so is not named as a pair.
    std::vector<ImportedPiece> pieces = {plotted("FRENTE", "M", 2, 0), plotted("MANGA", "M", 4, 2),
                                         plotted("BOLSO", "M", 4, 0)};
    EXPECT_EQ(splitIntoGarments(pieces).at(1),
              "Lado de cada cópia lido do risco: 2 cópia(s) espelhada(s) (imagem refletida da "
              "primeira); em par (os dois lados no risco): MANGA.");
    // Filled afresh because the call above has already divided the counts.
    pieces = {plotted("FRENTE", "M", 2, 0)};
    EXPECT_EQ(splitIntoGarments(pieces).at(1),
              "Lado de cada cópia lido do risco: nenhuma cópia espelhada.");
}

TEST(PlottedCopies, AddingACopyCountsItsSide)
{
    // The piece counts as its own first copy, unmirrored by definition; the two calls bring it to
    // 3 copies, of which the one with x negated is mirrored.
    ImportedPiece first = plotted("MANGA", "M", 1, 0);
    first.outline = kSleeve;
    addPlottedCopy(first, transformed(kSleeve, -1, 1, {400, 0}));
    addPlottedCopy(first, transformed(kSleeve, 1, 1, {800, 0}));
    EXPECT_EQ(first.quantity, 3);
    EXPECT_EQ(first.mirroredCopies, 1);
    // Sides unknown stay unknown.
    first.mirroredCopies = -1;
    // The same mirrored outline as in the first call: the quantity still grows, but the side is
    // not counted.
    addPlottedCopy(first, transformed(kSleeve, -1, 1, {400, 0}));
    EXPECT_EQ(first.quantity, 4);
    EXPECT_EQ(first.mirroredCopies, -1);
}

} // namespace
} // namespace core::importer
