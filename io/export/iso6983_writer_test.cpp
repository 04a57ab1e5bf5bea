/*
 * Compares G-code from the writer, as whole programs or single lines, with text written out by
 * hand. program() writes the pieces for a fabric 1500 mm wide under the name "risco", and lines()
 * splits the result, so most expectations are lists of lines without line feeds. Y is 1500 - y, so
 * marker y = 0 is expected at Y1500.
 */
#include "io/export/iso6983_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "io/export/testing/export_fixtures.h"

namespace {

using export_testing::box;
using export_testing::frenteM;
using export_testing::placed;
using Lines = std::vector<std::string>;

Lines lines(const std::string& text)
{
    // std::getline returns an unended last line just like an ended one, so a missing final line
    // feed must be caught here, before the split hides it.
    EXPECT_TRUE(text.empty() || text.ends_with('\n'));
    Lines out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

Lines program(const std::vector<MarkerPiece>& pieces, const IsoProfile& p,
              const PltContents& c = isoDefaultContents())
{
    return lines(core::iso::write6983(pieces, 1500, p, c, "risco"));
}

// The fixture is a 100 mm square at the origin: its far side y = 100 becomes Y1400.00, and the
// fourth cutting move closes the outline at the start point.
const Lines kGolden = {"%",
                       "G21",
                       "G90",
                       "(risco - 1 PECAS - LARGURA 1500 MM)",
                       "(FRENTE TAM M)",
                       "G00 X0.00 Y1500.00",
                       "M03",
                       "G01 X100.00 Y1500.00",
                       "G01 X100.00 Y1400.00",
                       "G01 X0.00 Y1400.00",
                       "G01 X0.00 Y1500.00",
                       "M05",
                       "G00 X0 Y0",
                       "M30",
                       "%"};

TEST(Iso6983, GoldenSquareIsTheSameUnderAnyLocale)
{
    const std::string text =
        core::iso::write6983({frenteM()}, 1500, genericIsoProfile(), isoDefaultContents(), "risco");
    EXPECT_EQ(lines(text), kGolden);
    export_testing::CommaLocale comma;
    // Without the comma locale in force the second comparison would prove nothing, so the test
    // stops here instead of passing.
    ASSERT_TRUE(comma.active);
    EXPECT_EQ(
        core::iso::write6983({frenteM()}, 1500, genericIsoProfile(), isoDefaultContents(), "risco"),
        text);
}

TEST(Iso6983, LineNumbersSkipPercentAndEmptyLines)
{
    IsoProfile p;
    p.numbers = true;
    p.step = 10;
    p.header = "%\r\nG21\r\n\r\nG90\r\n"; // typed on Windows, with a blank line
    p.down.clear();                       // a code left empty is left out
    const Lines got = program({frenteM()}, p);
    // Neither "%" nor the blank header line uses up a number: G21 gets N10 and G90 gets N20. With
    // the down code empty, the first cutting move follows the rapid move directly, N50 to N60.
    const Lines want = {"%",
                        "N10 G21",
                        "N20 G90",
                        "N30 (risco - 1 PECAS - LARGURA 1500 MM)",
                        "N40 (FRENTE TAM M)",
                        "N50 G00 X0.00 Y1500.00",
                        "N60 G01 X100.00 Y1500.00",
                        "N70 G01 X100.00 Y1400.00",
                        "N80 G01 X0.00 Y1400.00",
                        "N90 G01 X0.00 Y1500.00",
                        "N100 M05",
                        "N110 G00 X0 Y0",
                        "N120 M30",
                        "%"};
    EXPECT_EQ(got, want);
}

TEST(Iso6983, DialectFieldsShapeTheMoves)
{
    struct Case
    {
        const char* what;
        IsoProfile p;
        MarkerPiece piece;
        size_t line; // index of the line checked
        const char* text;
    };
    IsoProfile whole = genericIsoProfile();
    whole.decimals = 0;
    IsoProfile fine = genericIsoProfile();
    fine.decimals = 9; // written with 6
    IsoProfile fast = genericIsoProfile();
    fast.feedRate = 1500.4;
    IsoProfile calibrated = genericIsoProfile();
    calibrated.scaleX = 1.01;
    calibrated.scaleY = 0.5;
    IsoProfile quiet = genericIsoProfile();
    quiet.comments = false;
    // Indexes count from 0: with the generic profile 3 is the title, 4 the piece comment, 5 the
    // rapid move, 6 the knife down and 7 the first cutting move. A speed line takes index 4 ahead
    // of the piece comment; without comments the rapid move slides up to 3. Calibration multiplies
    // after Y is turned: x 100 gives 100 x 1.01 = 101 and y 0 gives 1500 x 0.5 = 750.
    const Case cases[] = {
        {"whole millimetres", whole, frenteM(), 5, "G00 X0 Y1500"},
        // y just beyond the far selvedge: Y rounds to zero from below, written without sign.
        {"no minus zero", whole, placed(box(0, 1400, 50, 1500.3)), 8, "G01 X50 Y0"},
        {"decimals clamped", fine, frenteM(), 5, "G00 X0.000000 Y1500.000000"},
        {"speed line after the title", fast, frenteM(), 4, "G01 F1500"},
        {"calibration", calibrated, frenteM(), 7, "G01 X101.00 Y750.00"},
        {"no comments", quiet, frenteM(), 3, "G00 X0.00 Y1500.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines got = program({c.piece}, c.p);
        // Stops before a program that came out too short is read past its end.
        ASSERT_GT(got.size(), c.line);
        EXPECT_EQ(got[c.line], c.text);
    }
    EXPECT_EQ(program({frenteM()}, genericIsoProfile())[4], "(FRENTE TAM M)"); // no F line
}

TEST(Iso6983, InternalLinesAreCutBeforeTheOutlineWhichStartsAtItsLowestLeftVertex)
{
    // A square turned by 45 degrees: its leftmost vertex is the last of the contour.
    MarkerPiece p = export_testing::moved(box(-50, -50, 50, 50),
                                          {200, 700, false, false, 45, false}, "COSTAS", "", "");
    // Internal lines are in the piece's own coordinates. The single point has no length to cut and
    // must leave no move behind.
    p.internals = {{{0, 0}}, {{-10, 0}, {10, 0}}};
    PltContents c = isoDefaultContents();
    c.internals = true;
    const Lines got = program({p}, genericIsoProfile(), c);
    // Turned by 45 degrees, own (-10, 0) lands at (192.93, 692.93), hence Y807.07. The corner
    // (-50, 50) lands at (129.29, 700) and starts the outline, although it is last in the contour.
    const Lines want = {"%",
                        "G21",
                        "G90",
                        "(risco - 1 PECAS - LARGURA 1500 MM)",
                        "(COSTAS)",
                        "G00 X192.93 Y807.07",
                        "M03",
                        "G01 X207.07 Y792.93",
                        "M05",
                        "G00 X129.29 Y800.00",
                        "M03",
                        "G01 X200.00 Y870.71",
                        "G01 X270.71 Y800.00",
                        "G01 X200.00 Y729.29",
                        "G01 X129.29 Y800.00",
                        "M05",
                        "G00 X0 Y0",
                        "M30",
                        "%"};
    EXPECT_EQ(got, want);
}

TEST(Iso6983, AnEmptyMarkerStillMakesAProgram)
{
    PltContents c = isoDefaultContents();
    c.frame = true;
    // With no pieces the marker length is 0, so the frame collapses to a line across the fabric
    // and two of its four sides have no length. They are still written.
    const Lines want = {"%",
                        "G21",
                        "G90",
                        "(risco - 0 PECAS - LARGURA 1500 MM)",
                        "(RETANGULO DO RISCO)",
                        "G00 X0.00 Y1500.00",
                        "M03",
                        "G01 X0.00 Y1500.00",
                        "G01 X0.00 Y0.00",
                        "G01 X0.00 Y0.00",
                        "G01 X0.00 Y1500.00",
                        "M05",
                        "G00 X0 Y0",
                        "M30",
                        "%"};
    EXPECT_EQ(program({}, genericIsoProfile(), c), want);
    // A contour of two points encloses nothing and is left out of the piece count in the title,
    // index 3.
    EXPECT_EQ(program({placed({{0, 0}, {10, 0}}, "TWO POINTS")}, genericIsoProfile())[3],
              "(risco - 0 PECAS - LARGURA 1500 MM)");
}

} // namespace
