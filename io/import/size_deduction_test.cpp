/*
 * Runs deduceSizesByArea over tables of small imports and checks both the returned count and the
 * size of every piece. The other two functions of the header are reached through it:
 * widenSizeRange in the first test, where some sizes are known, and numberSizesByArea in the
 * second, where none are. Each row states its expected sizes in the order of its pieces, not in
 * order of area.
 */
#include "io/import/size_deduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace core::importer {
namespace {

// A square piece of the given area.
ImportedPiece piece(const std::string& name, const std::string& size, double area,
                    int gradeGroup = -1)
{
    // Half the side of the square, which is centred on the origin: area 100 gives s = 5 and
    // corners at -5 and 5.
    const double s = std::sqrt(area) / 2;
    ImportedPiece p;
    p.name = name;
    p.size = size;
    p.outline = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
    p.gradeGroup = gradeGroup;
    return p;
}

struct Row
{
    const char* what;
    std::vector<ImportedPiece> pieces;
    int sized;                      // pieces that get a size
    std::vector<std::string> sizes; // of every piece afterwards
};

template <std::size_t N> void expectDeduced(const Row (&rows)[N])
{
    for (const Row& r : rows) {
        // Adds the row's description to a failure message, since all rows share the same
        // expectations.
        SCOPED_TRACE(r.what);
        ImportResult res;
        // The deduction writes into the pieces, so it works on a copy and the row stays unchanged.
        res.pieces = r.pieces;
        EXPECT_EQ(deduceSizesByArea(res), r.sized);
        std::vector<std::string> sizes;
        for (const ImportedPiece& p : res.pieces)
            sizes.push_back(p.size);
        EXPECT_EQ(sizes, r.sizes);
    }
}

TEST(SizeDeduction, FillsTheSizeANameLacks)
{
    // In "growing areas" M is read once, P and G twice; the median is 2 and M still reaches half
    // of it. FRENTE votes for one piece between, but P, M, G has no gap, so the list stays and the
    // piece of 110 takes M. In the row with P and GG, widening fails and no established size is
    // lacking, so the leftover pieces stay empty.
    const Row rows[] = {
        {"growing areas",
         {piece("FRENTE", "P", 100), piece("FRENTE", "", 110), piece("FRENTE", "G", 120),
          piece("COSTAS", "P", 90), piece("COSTAS", "M", 95), piece("COSTAS", "G", 99)},
         1,
         {"P", "M", "G", "P", "M", "G"}},
        {"falling areas",
         {piece("FRENTE", "P", 120), piece("FRENTE", "", 110), piece("FRENTE", "G", 100),
          piece("COSTAS", "P", 90), piece("COSTAS", "M", 95), piece("COSTAS", "G", 99)},
         0,
         {"P", "", "G", "P", "M", "G"}},
        {"two pieces of one name read M: M is doubtful",
         {piece("FRENTE", "P", 100), piece("FRENTE", "M", 110), piece("FRENTE", "M", 120),
          piece("COSTAS", "P", 90), piece("COSTAS", "G", 99)},
         0,
         {"P", "M", "M", "P", "G"}},
        {"a rare size is no established size and is overwritten",
         {piece("A", "P", 10), piece("A", "GG", 11), piece("B", "P", 20), piece("B", "M", 21),
          piece("C", "P", 30), piece("C", "M", 31), piece("D", "M", 40)},
         1,
         {"P", "M", "P", "M", "P", "M", "M"}},
        {"numbers are not widened but fill a single gap",
         {piece("A", "36", 10), piece("A", "", 11), piece("B", "36", 20), piece("B", "40", 22)},
         1,
         {"36", "40", "36", "40"}},
        {"widened between P and G",
         {piece("A", "P", 10), piece("A", "", 11), piece("A", "G", 12), piece("B", "P", 20),
          piece("B", "", 21), piece("B", "G", 22)},
         2,
         {"P", "M", "G", "P", "M", "G"}},
        {"widened below M and G",
         {piece("A", "", 9), piece("A", "M", 10), piece("A", "G", 12), piece("B", "", 19),
          piece("B", "M", 20), piece("B", "G", 22)},
         2,
         {"P", "M", "G", "P", "M", "G"}},
        {"P and GG with one piece between: two gaps, no widening",
         {piece("A", "P", 10), piece("A", "", 11), piece("A", "GG", 12), piece("B", "P", 20),
          piece("B", "", 21), piece("B", "GG", 22)},
         0,
         {"P", "", "GG", "P", "", "GG"}},
        {"graded pieces are never touched",
         {piece("A", "P", 10), piece("A", "", 11, 0), piece("A", "G", 12), piece("B", "P", 20),
          piece("B", "M", 21), piece("B", "G", 22)},
         0,
         {"P", "", "G", "P", "M", "G"}},
    };
    expectDeduced(rows);
}

TEST(SizeDeduction, NumbersAreaStepsWithoutAnySize)
{
    // In the rows with C, A alone votes, for three steps. Three pieces of 40 then make runs of
    // one, while four do not divide by three and stay empty. In the last row 100 and 100.5 differ
    // by less than 1%, so there is one step, no vote and nothing to number.
    const Row rows[] = {
        {"three steps per name",
         {piece("A", "", 300), piece("A", "", 100), piece("A", "", 200), piece("B", "", 50),
          piece("B", "", 70), piece("B", "", 60)},
         6,
         {"3", "1", "2", "1", "3", "2"}},
        {"a piece that does not grade, plotted once per size",
         {piece("A", "", 100), piece("A", "", 200), piece("A", "", 300), piece("C", "", 40),
          piece("C", "", 40), piece("C", "", 40)},
         6,
         {"1", "2", "3", "1", "2", "3"}},
        {"four equal pieces against three sizes",
         {piece("A", "", 100), piece("A", "", 200), piece("A", "", 300), piece("C", "", 40),
          piece("C", "", 40), piece("C", "", 40), piece("C", "", 40)},
         3,
         {"1", "2", "3", "", "", "", ""}},
        {"nearly equal areas are one step",
         {piece("A", "", 100), piece("A", "", 100.5)},
         0,
         {"", ""}},
    };
    expectDeduced(rows);
}

} // namespace
} // namespace core::importer
