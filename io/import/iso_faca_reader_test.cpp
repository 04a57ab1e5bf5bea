/*
 * Feeds short code strings to readFaca and parseXY and compares the contours, notches, end marks
 * and messages that come back with hand-worked values. Input positions are tenths of a millimetre
 * and expected ones millimetres, so X1000 shows up as 100. Tests that need a successful read go
 * through readOk; those for refused input call readFaca themselves to see the error text. The last
 * test reads a real cutter file from the samples folder and is skipped where that file is absent.
 */
#include "io/import/iso_faca_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>

namespace core::iso {
namespace {

// The first corner comes from M14, which stores the position reached before the knife went down.
// The closing X0Y0 makes a fifth point that finishBlock drops for repeating the first, leaving
// four. No end code follows, yet the read succeeds, since the knife is up.
const std::string kRectangle = "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y500*X0Y0*M15*M15*";

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed read
// the caller still gets the drawing, so callers check sizes before they index.
dxf::File readOk(const std::string& text)
{
    dxf::File f;
    std::string error;
    EXPECT_TRUE(readFaca(text, f, error)) << error;
    return f;
}

TEST(IsoFaca, RectangleInTenthsOfMillimetres)
{
    const dxf::File f = readOk(kRectangle);
    ASSERT_EQ(f.contours.size(), 1u);
    const dxf::Contour& c = f.contours[0];
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.layer, "1");
    // The code N1 stays in the reader's state, where it serves to name an unfinished block; it is
    // not copied to the contour.
    EXPECT_EQ(c.block, "");
    EXPECT_EQ(c.gradeGroup, -1);
    EXPECT_EQ(c.points, (std::vector<Vec2>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
    EXPECT_EQ(f.fabricWidth, 50);
    EXPECT_EQ(f.formatTag, "ISO Faca (M14/M15)");
    EXPECT_EQ(f.headerUnit, 4);
    EXPECT_EQ(f.entityCounts, (std::map<std::string, int>{{"PECA", 1}}));
    EXPECT_EQ(f.notes, (std::vector<std::string>{
                           "1 peça(s) e 0 pique(s) lidos do arquivo de corte ISO Faca. O arquivo "
                           "não traz nomes nem tamanhos."}));
    EXPECT_TRUE(f.openLines.empty() && f.texts.empty() && f.version.empty());
}

TEST(IsoFaca, KnifeNotchesAndStops)
{
    // A few rows hinge on state. A second M14 adds no point once the outline has one, so after the
    // raised moves the cut joins (100, 0) straight to (0, 50). The D2 after M19 is handed back and
    // read as a code of its own. X10, a line break, then 0Y20 reads as X100Y20, which is (10, 2).
    const struct
    {
        const char* what;
        std::string text;
        std::vector<Vec2> outline;
        std::size_t notches;
    } rows[] = {
        {"notch after a corner",
         "H1*N1*X0Y0*M14*X1000Y0*M19*X500Y-50*X1000Y500*X0Y500*X0Y0*M15*",
         {{0, 0}, {100, 0}, {100, 50}, {0, 50}},
         1},
        {"notch code without a position",
         "H1*N1*X0Y0*M14*M19*D2*X1000Y0*X1000Y500*X0Y500*M15*",
         {{0, 0}, {100, 0}, {100, 50}, {0, 50}},
         0},
        {"positions under a raised knife move but do not cut",
         "H1*N1*X0Y0*M14*X1000Y0*M15*X5000Y9000*X1000Y500*M14*X0Y500*M15*",
         {{0, 0}, {100, 0}, {0, 50}},
         0},
        {"a repeated position is stored once",
         "H1*N1*M14*X0Y0*X0Y0*X10Y0*X10Y0*X10Y10*M15*",
         {{0, 0}, {1, 0}, {1, 1}},
         0},
        {"Q ends the walk, the open block still counts",
         "H1*N1*X0Y0*M14*X10Y0*X10Y10*Q1*X0Y10*N2*M14*X0Y0*X5Y0*X5Y5*M15*",
         {{0, 0}, {1, 0}, {1, 1}},
         0},
        {"line breaks inside codes",
         "H1*N1*X10\r\n0Y20*M14*X0Y0*X0Y5*M15*",
         {{10, 2}, {0, 0}, {0, 0.5}},
         0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const dxf::File f = readOk(r.text);
        ASSERT_EQ(f.contours.size(), 1u);
        EXPECT_EQ(f.contours[0].points, r.outline);
        EXPECT_EQ(f.openLines.size(), r.notches);
    }
    const dxf::File notched =
        readOk("H1*N1*X0Y0*M14*X1000Y0*M19*X500Y-50*X1000Y500*X0Y500*X0Y0*M15*");
    // The notch starts at the corner the knife stands on and leaves that position unchanged, so
    // the outline goes on from (100, 0) as if the notch were not there.
    const dxf::Contour& notch = notched.openLines.at(0);
    EXPECT_EQ(notch.points, (std::vector<Vec2>{{100, 0}, {50, -5}}));
    EXPECT_EQ(notch.layer, "PIQUE");
    EXPECT_FALSE(notch.closed);
    EXPECT_NE(notched.notes.at(0).find("1 peça(s) e 1 pique(s)"), std::string::npos);
}

TEST(IsoFaca, FilesWithoutPiecesAreRefused)
{
    const char* message = "Arquivo ISO Faca sem peças (nenhum N… com contorno).";
    // In the third text N1 has two points, and N2 has two as well: M14 stores (1, 0), left over
    // from N1, before (0.5, 0.5). The fourth has no N code, so its cut belongs to no block. Each
    // text ends with the knife up or no block open, which gives this message and not the one for a
    // cut file.
    for (const std::string text : {"", "H1*M15*", "H1*N1*M14*X0Y0*X10Y0*M15*N2*M14*X5Y5*M15*",
                                   "H1*X0Y0*M14*X10Y0*X10Y10*M15*", "N1*M14*X0Y0*X1Y0*M15*X1Y1"}) {
        SCOPED_TRACE(text);
        dxf::File f;
        std::string error;
        EXPECT_FALSE(readFaca(text, f, error));
        EXPECT_EQ(error, message);
    }
}

// A file cut short: it ends without its end code, and a block whose knife is still down there,
// its cut not back at its start, is left out and named, never closed by a straight line.
TEST(IsoFaca, FilesCutShort)
{
    const std::string first = "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y500*X0Y0*M15*";
    // Stops at (200, 50) with the knife down, 50 mm from its start at (200, 0). Appending X2000Y0*
    // brings the cut back, and the block then counts as whole even without M15.
    const std::string second = "N2*D2*M15*X2000Y0*M14*X3000Y0*X3000Y500*X2000Y500*";
    const struct
    {
        const char* what;
        std::string text;
        std::string missingEnd;
        std::vector<std::string> unfinished;
        std::size_t contours;
    } rows[] = {
        {"ends with M0", first + second + "X2000Y0*M15*M0*", "", {}, 2},
        {"ends with M30", first + "M30*", "", {}, 1},
        {"ends with M02", first + "M02*", "", {}, 1},
        {"the writer's end: Q, then M00", first + "QX1000Y0*M00*", "", {}, 1},
        {"no end code after the last piece", first + second + "X2000Y0*M15*", "M0", {}, 2},
        {"cut inside an outline", first + second, "M0", {"N2"}, 1},
        {"cut inside a code", first + second + "X20", "M0", {"N2"}, 1},
        {"cut right after the knife went down", first + "N2*X2000Y0*M14*", "M0", {"N2"}, 1},
        {"cut once the cut is back at its start", first + second + "X2000Y0*", "M0", {}, 2},
        {"cut with the knife up", first + second + "X2000Y0*M15*N3*D2*", "M0", {}, 2},
        {"codes after the end code", first + "M0*" + second, "M0", {"N2"}, 1},
    };
    // Only the last code read decides whether the file ended, so an M0 followed by more codes no
    // longer counts. A Q code stops the walk at once and is enough by itself; the M00 behind it is
    // not read.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const dxf::File f = readOk(r.text);
        EXPECT_EQ(f.missingEnd, r.missingEnd);
        EXPECT_EQ(f.unfinished, r.unfinished);
        ASSERT_EQ(f.contours.size(), r.contours);
        EXPECT_EQ(f.contours[0].points, (std::vector<Vec2>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
    }
    // Cut inside its only piece: nothing to import, and the message says why.
    dxf::File f;
    std::string error;
    // Three points would be enough for an outline, but the knife is down away from the start, so
    // N1 goes to the unfinished list and no contour remains.
    EXPECT_FALSE(readFaca("H1*N1*X0Y0*M14*X1000Y0*X1000Y500*", f, error));
    EXPECT_EQ(error, "Arquivo ISO Faca cortado: termina no meio do contorno de N1, sem o código "
                     "de fim (M0).");
}

TEST(IsoFaca, PositionTokens)
{
    // Each value is read up to the first character that does not fit, so "0,5" gives 0 and M31
    // after the Y value is ignored. The limit applies after the division by 10: 1e9 becomes 1e8
    // and is refused, 999999999 becomes 99999999.9 and passes.
    const struct
    {
        const char* token;
        bool ok;
        Vec2 p;
    } rows[] = {
        {"X10Y20", true, {1, 2}},
        {"X-5.5Y+3e1", true, {-0.55, 3}},
        {"X5668Y1730M31", true, {566.8, 173}},
        {"X1Y", false, {}},
        {"X1Z2", false, {}},
        {"XY12", false, {}},
        {"Y1X2", false, {}},
        {"X1e9Y0", false, {}}, // 1e8 mm is out of range
        {"X999999999Y0", true, {99999999.9, 0}},
        {"X1e10Y0", false, {}},
        {"XinfY0", false, {}},
        {"X1e400Y0", false, {}},
        {"X0,5Y1", true, {0, 0.1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.token);
        // A starting value no row expects, so that a refused token can be seen to leave the point
        // untouched.
        Vec2 p{-7, -7};
        EXPECT_EQ(parseXY(r.token, p), r.ok);
        EXPECT_EQ(p, r.ok ? r.p : (Vec2{-7, -7}));
    }
}

TEST(IsoFaca, CutterSampleGivesItsPieces)
{
    const std::filesystem::path path = std::filesystem::path(TALVORA_SAMPLES_DIR) / "GEMINI.cut";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no sample files here";
    // Binary mode keeps the line ends as they are in the file; the reader drops white space
    // itself.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const dxf::File f = readOk(text);
    EXPECT_EQ(f.contours.size(), 160u);
    EXPECT_EQ(f.entityCounts.at("PECA"), 160);
    EXPECT_NEAR(f.fabricWidth, 1800, 30);
    for (const dxf::Contour& c : f.contours)
        EXPECT_GE(c.points.size(), 3u);
    EXPECT_FALSE(dxf::damaged(f));

    // Cut 120 characters after the knife of piece N4 went down: no M15, no M0. The three pieces
    // before it stay, N4 is left out.
    const std::size_t n4 = text.find("*N4*");
    ASSERT_NE(n4, std::string::npos);
    const std::size_t knife = text.find("M14*", n4);
    // The 3 keeps "M14" itself; its '*' is the first of the 120 characters. If the cut falls
    // inside a code, that rest has no '*' and is ignored.
    const dxf::File cut = readOk(text.substr(0, knife + 3 + 120));
    EXPECT_EQ(cut.contours.size(), 3u);
    EXPECT_EQ(cut.unfinished, std::vector<std::string>{"N4"});
    EXPECT_EQ(cut.missingEnd, "M0");
}

} // namespace
} // namespace core::iso
