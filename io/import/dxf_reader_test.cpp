/*
 * Checks the DXF reader from the outside: small DXF texts are assembled from helpers, read into a
 * File, and the resulting contours, open lines, texts, counters and problem entries are compared
 * with exact expectations. Many tests are tables whose rows carry their input and expected result,
 * run in one loop with the row's name traced into failure messages. Inputs that should be read
 * usually go through one shared helper that also checks for success, while refusals and reduced
 * limits call readText directly. The last tests read real sample files from disk and skip
 * themselves when those are absent. Tests share no state, so they can run in any order.
 */
#include "io/import/dxf_reader.h"

#include "io/import/internal/dxf_limits.h"
#include "io/import/testing/dxf_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <numeric>

namespace core::dxf {
namespace {

using namespace core::dxf::testing;

File readOk(const std::string& text)
{
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. After
    // a failed read the caller still gets the drawing as it was left, so tests that index into it
    // assert the sizes first.
    File f;
    std::string error;
    EXPECT_TRUE(readText(text, f, error)) << error;
    return f;
}

// Compares each coordinate on its own within `tol`, for points that went through trigonometry or a
// transform; points that are only parsed are compared exactly elsewhere.
void expectNear(Vec2 a, Vec2 b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

TEST(DxfRefusal, MessagesOfUnreadableFiles)
{
    // Shared by three rows that yield no complete group. A group takes a code line and a value
    // line, so a text without any line feed, such as the one with bare carriage returns, is a
    // single line and pairs with nothing.
    const std::string empty =
        "Arquivo vazio ou não é um DXF em texto (DXF binário ainda não é suportado).";
    const struct
    {
        const char* what;
        // A std::string built with an explicit length, since the binary row's 23 bytes end in two
        // zero bytes that a plain C string would lose.
        std::string text;
        std::string message;
    } rows[] = {
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\0", 23),
         "DXF binário ainda não é suportado. Salve como DXF em texto (ASCII)."},
        {"letters", "abc\nSECTION\n", "Arquivo não parece DXF: código de grupo inválido \"abc\"."},
        {"long code line, quoted by its first 20 bytes", "  ABCDEFGHIJKLMNOPQRSTUVWXY\nx\n",
         "Arquivo não parece DXF: código de grupo inválido \"ABCDEFGHIJKLMNOPQRST\"."},
        {"beyond 32 bits", "2147483648\nx\n",
         "Arquivo não parece DXF: código de grupo inválido \"2147483648\"."},
        {"sign alone", "0\nSECTION\n-\nx\n",
         "Arquivo não parece DXF: código de grupo inválido \"-\"."},
        {"bad code after the end of file", entities("") + "xyz\n1\n",
         "Arquivo não parece DXF: código de grupo inválido \"xyz\"."},
        {"empty", "", empty},
        {"one line of prose", "Lista de compras: linha, agulha e botões.", empty},
        {"bare carriage returns make one line", "0\rSECTION\r2\rENTITIES\r0\rENDSEC\r", empty},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        File f;
        std::string error;
        EXPECT_FALSE(readText(r.text, f, error));
        EXPECT_EQ(error, r.message);
    }
}

TEST(DxfGroups, LineEndsSpacesAndEmptyCodeLines)
{
    // CR LF line ends, a code line " 10 " between spaces, an empty code line whose pair is
    // dropped with its value, a layer name trimmed, text groups keeping their inner spaces.
    const std::string text = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n8\r\n  CORTE \r\n"
                             " 10 \r\n1\r\n\r\n999\r\n20\r\n2\r\n11\r\n3\r\n21\r\n4\r\n"
                             "0\r\nMTEXT\r\n3\r\n AB \r\n1\r\nCD  \r\n0\r\nENDSEC\r\n";
    // The empty code line takes the following "999" with it as its value, so the next pair is 20
    // and 2. Dropping only the empty line would turn 999 into a code and shift each later pair by
    // one line.
    const File f = readOk(text);
    ASSERT_EQ(f.openLines.size(), 1u);
    EXPECT_EQ(f.openLines[0].layer, "CORTE");
    EXPECT_EQ(f.openLines[0].points, (std::vector<Vec2>{{1, 2}, {3, 4}}));
    ASSERT_EQ(f.texts.size(), 1u);
    // The chunks " AB " and "CD  " are joined first, giving " AB CD  ", and only the joined text
    // is trimmed. Trimming each chunk would give "ABCD" and lose a space that belongs to the text.
    EXPECT_EQ(f.texts[0].text, "AB CD");
}

TEST(DxfValues, NumbersIntegersAndVersions)
{
    // The magnitude bound is exclusive: 999999999.5 is kept while 1e9 reads 0. Reading stops at
    // the first byte that does not fit, so "1,5" gives 1 and "0x10" gives 0, the zero before the
    // x. Overflow, infinity and NaN give 0 as well, so no non-finite coordinate enters the
    // geometry.
    const struct
    {
        const char* s;
        double v;
    } numbers[] = {{"1.5", 1.5}, {"  +2e3", 2000},
                   {"++3", 3},   {"-4.25abc", -4.25},
                   {".5", 0.5},  {"1,5", 1},
                   {"abc", 0},   {"", 0},
                   {"1e9", 0},   {"-1e9", 0},
                   {"inf", 0},   {"nan", 0},
                   {"1e400", 0}, {"999999999.5", 999999999.5},
                   {"0x10", 0}};
    for (const auto& r : numbers) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(parseNumber(r.s), r.v);
    }
    // Integers are stricter about signs than numbers: "+5" reads 0 here, while parseNumber skips
    // the plus. Real-valued text such as "1.000000" works because reading stops at the point.
    const struct
    {
        const char* s;
        // The smallest int is written as -2147483647 - 1 because 2147483648, before the minus
        // applies, is not an int literal.
        int v;
    } ints[] = {{"70", 70},
                {"  -3", -3},
                {"1.000000", 1},
                {"0.000000", 0},
                {"+5", 0},
                {"x", 0},
                {"", 0},
                {"2147483647", 2147483647},
                {"-2147483648", -2147483647 - 1},
                {"99999999999", 0}};
    for (const auto& r : ints) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(parseInt(r.s), r.v);
    }
    // Length and case both count: "AC10210" has a digit too many and "ac1021" the wrong case, so
    // both fall back to Latin-1 texts.
    const struct
    {
        const char* s;
        bool unicode;
    } versions[] = {{"AC1021", true},   {"AC1032", true},  {"AC1018", false}, {"AC102", false},
                    {"AC10210", false}, {"ac1021", false}, {"AC10x1", false}, {"", false}};
    for (const auto& r : versions) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(isUnicodeVersion(r.s), r.unicode);
    }
}

TEST(DxfHeader, VersionAndUnit)
{
    const struct
    {
        const char* what;
        std::string text;
        std::string version;
        // -1 means that the header gave no $INSUNITS, 0 that it gave one that is zero or does not
        // read as an integer, as "mm" does. Code that picks a scale has to keep the two apart. The
        // $MEASUREMENT row shows that a 70 group counts only under its own variable name.
        int unit;
    } rows[] = {
        {"both",
         section("HEADER", groups({{9, "$ACADVER"}, {1, "AC1018"}, {9, "$INSUNITS"}, {70, "4"}})),
         "AC1018", 4},
        {"unreadable unit", section("HEADER", groups({{9, "$INSUNITS"}, {70, "mm"}})), "", 0},
        {"unit of another variable", section("HEADER", groups({{9, "$MEASUREMENT"}, {70, "1"}})),
         "", -1},
        {"no header", entities(""), "", -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const File f = readOk(r.text);
        EXPECT_EQ(f.version, r.version);
        EXPECT_EQ(f.headerUnit, r.unit);
        EXPECT_EQ(f.formatTag, "DXF");
    }
}

// The point counts follow from steps of at most 3 degrees, 120 to a full turn. The arc from 350 to
// 10 degrees sweeps 20 degrees across zero: 20 / 3 rounds up to 7 steps, hence 8 points. A bulge
// of 1 is a half circle, 60 steps and 61 points. Changing the step size means changing these
// numbers.
TEST(DxfEntities, CurvesAndPolylinesBecomePolylines)
{
    const struct
    {
        const char* what;
        std::string body;
        // A closed contour does not repeat its first point, so a circle has 120 points where an
        // open full turn has 121.
        std::size_t closed, open, points; // elements and points of the first one
        // Where the curve begins, which also checks its start angle: the circle about (1, 2) with
        // radius 3 starts at angle 0, at (4, 2), and the arc about (1, 1) with radius 2 starts at
        // 90 degrees, at (1, 3).
        Vec2 first;
    } rows[] = {
        {"line of two equal points", line(5, 5, 5, 5), 0, 1, 2, {5, 5}},
        {"arc from 350 to 10 degrees",
         groups({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, "350"}, {51, "10"}}),
         0,
         1,
         8,
         {10 * std::cos(-10 * std::numbers::pi / 180),
          10 * std::sin(-10 * std::numbers::pi / 180)}},
        // A full circle of 121 points, open until chaining closes it on its meeting ends.
        {"arc with equal angles",
         groups({{0, "ARC"}, {10, "1"}, {20, "1"}, {40, "2"}, {50, "90"}, {51, "90"}}),
         1,
         0,
         120,
         {1, 3}},
        {"circle", circle(1, 2, 3), 1, 0, 120, {4, 2}},
        {"full ellipse",
         groups({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {40, "0.5"}}),
         1,
         0,
         120,
         {4, 0}},
        {"closed lightweight polyline",
         groups({{0, "LWPOLYLINE"},
                 {70, "1"},
                 {10, "0"},
                 {20, "0"},
                 {10, "4"},
                 {20, "0"},
                 {10, "4"},
                 {20, "4"},
                 {10, "0"},
                 {20, "4"}}),
         1,
         0,
         4,
         {0, 0}},
        {"bulged lightweight polyline",
         groups({{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"}, {20, "0"}}),
         0,
         1,
         61,
         {0, 0}},
        {"polyline with vertices, a frame point skipped",
         groups({{0, "POLYLINE"},
                 {66, "1"},
                 {70, "1"},
                 {0, "VERTEX"},
                 {10, "0"},
                 {20, "0"},
                 {0, "VERTEX"},
                 {70, "16"},
                 {10, "9"},
                 {20, "9"},
                 {0, "VERTEX"},
                 {10, "5"},
                 {20, "0"},
                 {0, "VERTEX"},
                 {10, "5"},
                 {20, "5"},
                 {0, "SEQEND"}}),
         1,
         0,
         3,
         {0, 0}},
        {"spline through control points",
         groups({{0, "SPLINE"},
                 {71, "3"},
                 {40, "0"},
                 {40, "0"},
                 {40, "0"},
                 {40, "0"},
                 {40, "1"},
                 {40, "1"},
                 {40, "1"},
                 {40, "1"},
                 {10, "0"},
                 {20, "0"},
                 {10, "1"},
                 {20, "2"},
                 {10, "3"},
                 {20, "2"},
                 {10, "4"},
                 {20, "0"}}),
         0,
         1,
         41,
         {0, 0}},
        {"closed spline through fit points",
         groups({{0, "SPLINE"},
                 {70, "1"},
                 {11, "0"},
                 {21, "0"},
                 {11, "4"},
                 {21, "0"},
                 {11, "4"},
                 {21, "4"}}),
         1,
         0,
         24,
         {0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const File f = readOk(entities(r.body));
        // The two sizes are asserted, not merely expected, because the code below indexes the
        // first element of whichever list the row says is filled.
        ASSERT_EQ(f.contours.size(), r.closed);
        ASSERT_EQ(f.openLines.size(), r.open);
        const Contour& c = r.closed ? f.contours[0] : f.openLines[0];
        EXPECT_EQ(c.closed, r.closed > 0);
        EXPECT_EQ(c.points.size(), r.points);
        expectNear(c.points[0], r.first);
        EXPECT_TRUE(f.problems.empty());
    }
}

TEST(DxfEntities, UnhandledKindsAreCountedAsProblems)
{
    const File f = readOk(entities(groups({{0, "HATCH"},
                                           {8, "1"},
                                           {0, "VERTEX"},
                                           {10, "1"},
                                           {0, "POLYLINE"},
                                           {70, "16"},
                                           {0, "POLYLINE"},
                                           {70, "64"},
                                           {0, "POINT"},
                                           {10, "1"},
                                           {0, "HATCH"}})));
    // A VERTEX outside a polyline counts as unhandled, and the polylines flagged 16 and 64 share
    // one entry. POINT is missing here because it is a handled kind, even when nothing is kept of
    // it.
    EXPECT_EQ(f.problems,
              (std::map<std::string, int>{{"HATCH", 2}, {"VERTEX", 1}, {"POLYLINE 3D/malha", 2}}));
    // Counts go by the entity's own name and include what was not drawn, so both refused polylines
    // appear as POLYLINE and the POINT appears too.
    EXPECT_EQ(f.entityCounts, (std::map<std::string, int>{
                                  {"HATCH", 2}, {"VERTEX", 1}, {"POLYLINE", 2}, {"POINT", 1}}));
    EXPECT_TRUE(f.contours.empty());
    EXPECT_TRUE(f.openLines.empty());
}

TEST(DxfTexts, EncodingAndFormattingCodes)
{
    // The version in the header decides how text bytes are read, so the same body can be run
    // through both encodings.
    const auto readWith = [](const std::string& version, const std::string& body) {
        return readOk(section("HEADER", groups({{9, "$ACADVER"}, {1, version}})) + entities(body));
    };
    // The literal is split because a hex escape takes as many hex digits as follow, and the "a"
    // would become part of it. Byte E7 is code point U+00E7 in Latin-1, which UTF-8 writes as C3
    // A7.
    EXPECT_EQ(readWith("AC1018", text("Cal\xE7"
                                      "a"))
                  .texts.at(0)
                  .text,
              "Cal\xC3\xA7"
              "a");
    // From AC1021 on the bytes pass through unchanged, even a lone E7 that is not valid UTF-8: the
    // reader neither checks nor repairs them.
    EXPECT_EQ(readWith("AC1021", text("Cal\xE7"
                                      "a"))
                  .texts.at(0)
                  .text,
              "Cal\xE7"
              "a");

    // In the first text the braces and "\fArial|b1;" go and "\P" becomes a space, leaving "Frente
    // Corte 2". In the second, the 3 groups hold the leading chunks and the 1 group the last,
    // joined in file order.
    const File f = readOk(entities(groups({{0, "MTEXT"},
                                           {8, "7"},
                                           {10, "3"},
                                           {20, "4"},
                                           {1, "{\\fArial|b1;Frente}\\PCorte 2"},
                                           {0, "MTEXT"},
                                           {3, "AB"},
                                           {3, "CD"},
                                           {1, "EF"}}) +
                                   text("   ")));
    ASSERT_EQ(f.texts.size(), 3u);
    EXPECT_EQ(f.texts[0].text, "Frente Corte 2");
    EXPECT_EQ(f.texts[0].layer, "7");
    EXPECT_EQ(f.texts[0].position, (Vec2{3, 4}));
    EXPECT_EQ(f.texts[1].text, "ABCDEF");
    EXPECT_EQ(f.texts[2].text, ""); // kept, even empty
}

TEST(DxfTexts, CleaningRules)
{
    const struct
    {
        const char* raw;
        const char* clean;
    } rows[] = {
        {"  x  ", "x"},
        {"a\\Pb", "a b"},
        {"\\H2.5x;Alto", "Alto"},
        {"\\Hsem fim", "\\Hsem fim"}, // no ';' follows: the backslash stays
        {"\\A1;\\C3;\\Q0;\\T1.1;\\W0.8;\\FArial;ok", "ok"},
        {"a\\\\Pb", "a\\ b"}, // a backslash before "\P" is an ordinary byte
        {"{{x}}", "x"},
        {"\\Lsublinhado\\l", "\\Lsublinhado\\l"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.raw);
        // Passing true keeps the Latin-1 conversion out, so the rows exercise the formatting rules
        // alone.
        EXPECT_EQ(cleanText(r.raw, true), r.clean);
    }
}

TEST(DxfBlocks, InsertPlacesScaledTurnedBlockAtItsBasePoint)
{
    // AAMA files mark notches, grade rules and drill holes with POINTs on layers 4, 2 and 13:
    // the notches are kept where they lie, with their block.
    const auto point = [](double x, double y, const std::string& layer) {
        return groups({{0, "POINT"},
                       {8, layer},
                       {10, std::to_string(x)},
                       {20, std::to_string(y)},
                       {30, "0.0"}});
    };
    const File f =
        readOk(section("BLOCKS", block("B",
                                       line(10, 0, 20, 0) + text("T") + point(1, 2, "4") +
                                           point(3, 3, "2") + point(4, 4, "13"),
                                       10, 0)) +
               entities(groups({{0, "INSERT"},
                                {2, "B"},
                                {10, "100"},
                                {20, "100"},
                                {41, "2"},
                                {42, "3"},
                                {50, "90"}}) +
                        point(7, 8, "4")));
    ASSERT_EQ(f.openLines.size(), 1u);
    // A block point has the base point subtracted, is scaled, turned, then moved to the insertion
    // point. (20, 0) becomes (10, 0), then (20, 0), then (0, 20), and lands on (100, 120).
    expectNear(f.openLines[0].points[0], {100, 100});
    expectNear(f.openLines[0].points[1], {100, 120});
    ASSERT_EQ(f.texts.size(), 1u);
    // The unequal scales 2 and 3 expose a wrong order: (1, 2) goes to (-9, 2), (-18, 6), (-6, -18)
    // and ends at (94, 82), while turning before scaling would end at (96, 73).
    expectNear(f.texts[0].position, {100 - 6, 100 - 18}); // (1,2) scaled about (10,0), turned
    EXPECT_EQ(f.texts[0].block, "B#1");
    // Only the layer 4 points are kept as notches: the one in the block, transformed like the text
    // at the same place, and the loose one, whose block path is empty. The layer 13 point only
    // raises the drill hole count, and the layer 2 point leaves no notch or problem entry.
    ASSERT_EQ(f.notchPoints.size(), 2u);
    expectNear(f.notchPoints[0].position, {100 - 6, 100 - 18});
    EXPECT_EQ(f.notchPoints[0].block, "B#1");
    expectNear(f.notchPoints[1].position, {7, 8});
    EXPECT_EQ(f.notchPoints[1].block, "");
    EXPECT_EQ(f.drillHoles, 1);
    EXPECT_TRUE(f.problems.empty());
}

TEST(DxfBlocks, InstancePathsFollowTopLevelInserts)
{
    const File f = readOk(section("BLOCKS", block("FRENTE", circle(0, 0, 1) + insert("BOLSO")) +
                                                block("BOLSO", circle(0, 0, 2, "8"))) +
                          entities(insert("FRENTE") + insert("FRENTE", 50) + insert("BOLSO")));
    std::vector<std::string> paths;
    for (const Contour& c : f.contours)
        paths.push_back(c.block);
    // A nested block takes the path of the top-level INSERT that brought it in, so the BOLSO
    // circles inside FRENTE carry FRENTE#1 and FRENTE#2. Numbers run per block name and count
    // top-level INSERTs only, which is why the direct insertion of BOLSO is still BOLSO#1.
    EXPECT_EQ(paths, (std::vector<std::string>{"FRENTE#1", "FRENTE#1", "FRENTE#2", "FRENTE#2",
                                               "BOLSO#1"}));
    EXPECT_TRUE(f.aama); // a closed outline on layer 1 inside a block
}

TEST(DxfBlocks, RefusedInsertsAreCountedAndTheRestIsDrawn)
{
    // Each block draws a circle and inserts the next one. L1 to L9 are expanded and the INSERT of
    // L10 is refused, giving nine circles and one problem. L11 is never defined, but its INSERT
    // lies in L10 and so is never reached; going one level deeper would show up as a missing
    // block.
    std::string levels;
    for (int k = 1; k <= 10; ++k)
        levels +=
            block("L" + std::to_string(k), circle(0, 0, k) + insert("L" + std::to_string(k + 1)));
    const struct
    {
        const char* what;
        std::string text;
        // The whole map is compared, so an unexpected extra entry fails too. Refusals count per
        // expansion: A is inserted twice and each time meets its own INSERT once, which makes 2.
        // *Model_Space is defined, yet its INSERT counts as one without a block.
        std::map<std::string, int> problems;
        std::size_t contours;
    } rows[] = {
        {"block inserting itself",
         section("BLOCKS", block("A", circle(0, 0, 1) + insert("A"))) +
             entities(insert("A") + insert("A")),
         {{"bloco que insere a si mesmo", 2}},
         2},
        {"cycle through another block",
         section("BLOCKS", block("A", insert("B")) + block("B", circle(0, 0, 1) + insert("A"))) +
             entities(insert("A")),
         {{"bloco que insere a si mesmo", 1}},
         1},
        {"ten nested levels",
         section("BLOCKS", levels) + entities(insert("L1")),
         {{"INSERT aninhado demais", 1}},
         9},
        {"missing and anonymous blocks",
         section("BLOCKS", block("*Model_Space", circle(0, 0, 1))) +
             entities(insert("NENHUM") + insert("*Model_Space")),
         {{"INSERT sem bloco", 2}},
         0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const File f = readOk(r.text);
        EXPECT_EQ(f.problems, r.problems);
        EXPECT_EQ(f.contours.size(), r.contours);
    }
}

TEST(DxfBlocks, SectionOrderDoesNotMatter)
{
    // The INSERT comes before the block it names, so expansion has to wait until the whole file
    // has been gone through.
    const File f = readOk(section("ENTITIES", insert("A")) +
                          section("BLOCKS", block("A", circle(0, 0, 1))) + groups({{0, "EOF"}}));
    EXPECT_EQ(f.contours.size(), 1u);
    // Groups outside a section draw nothing, yet the text is accepted, because it does hold
    // readable groups.
    const File none = readOk(groups({{999, "sem seções"}, {0, "LINE"}, {10, "1"}}));
    EXPECT_TRUE(none.contours.empty() && none.openLines.empty() && none.texts.empty());
}

TEST(DxfBlocks, AamaConvention)
{
    const struct
    {
        const char* what;
        std::string text;
        // Either sign is enough: a text beginning with "Piece Name", with or without the colon and
        // even outside blocks, or a closed contour on layer 1 inside a block. The same contour
        // outside a block, or on layer 14 inside one, does not count.
        bool aama;
    } rows[] = {
        {"piece name text", entities(text("Piece Name: FRENTE")), true},
        {"closed outline on layer 1 outside blocks", entities(circle(0, 0, 1)), false},
        {"block outline on another layer",
         section("BLOCKS", block("A", circle(0, 0, 1, "14"))) + entities(insert("A")), false},
        {"short text", entities(text("Piece Name")), true},
        {"other text", entities(text("Nome da peça: FRENTE")), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(readOk(r.text).aama, r.aama);
    }
}

TEST(DxfBlocks, MirrorLinesOfAamaPiecesStayLinesOfTheirOwn)
{
    // A quarter piece's two fold lines meet at its corner; a line may be drawn twice, once each
    // way, or in two pieces. On layer 6 of an AAMA piece block each stays the line the file draws.
    const std::string boundary =
        line(0, 0, 200, 0) + line(200, 0, 200, 400) + line(200, 400, 0, 400) + line(0, 400, 0, 0);
    // Only two sides of the rectangle, so chaining finds no closed contour on layer 1 and the
    // drawing does not count as AAMA.
    const std::string open = line(0, 0, 200, 0) + line(200, 0, 200, 400);
    const struct
    {
        const char* what;
        std::string body;
        bool aama;
        std::size_t mirrors; // open lines on layer 6
    } rows[] = {
        {"two fold lines at a corner", boundary + line(0, 0, 0, 400, "6") + line(0, 0, 200, 0, "6"),
         true, 2},
        {"a line drawn twice, reversed",
         boundary + line(0, 0, 0, 400, "6") + line(0, 400, 0, 0, "6"), true, 2},
        {"a line in two pieces", boundary + line(0, 0, 0, 200, "6") + line(0, 200, 0, 400, "6"),
         true, 2},
        // Outside AAMA drawings layer 6 is a layer like any other: its lines are joined.
        {"no AAMA piece", open + line(0, 0, 0, 400, "6") + line(0, 400, 0, 0, "6"), false, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const File f = readOk(section("BLOCKS", block("FR", r.body)) + entities(insert("FR")));
        EXPECT_EQ(f.aama, r.aama);
        std::size_t mirrors = 0;
        for (const Contour& c : f.openLines) {
            if (c.layer != "6")
                continue;
            ++mirrors;
            if (r.aama) {
                // Two points mean that the line was left as drawn; joining it to another at a
                // shared end would leave more points and fewer lines.
                EXPECT_EQ(c.points.size(), 2u);
            }
        }
        EXPECT_EQ(mirrors, r.mirrors);
        if (r.aama) {
            ASSERT_EQ(f.contours.size(), 1u); // the boundary is still chained
            EXPECT_EQ(f.contours[0].layer, "1");
            // The four boundary lines went into the one contour, so the fold lines are the only
            // open lines left in the block.
            EXPECT_EQ(f.blockOpenLines, static_cast<int>(r.mirrors));
        }
    }
}

// A POLYLINE of vertices, closed or open, with its SEQEND.
std::string polyline(const std::string& layer, const std::vector<Vec2>& points, bool closed)
{
    // Closing is carried by bit 1 of group 70 and not by repeating the first vertex, so a closed
    // rectangle is written with four vertices.
    std::string out = groups({{0, "POLYLINE"}, {8, layer}, {66, "1"}, {70, closed ? "1" : "0"}});
    for (const Vec2 p : points)
        out += groups(
            {{0, "VERTEX"}, {8, layer}, {10, std::to_string(p.x)}, {20, std::to_string(p.y)}});
    return out + groups({{0, "SEQEND"}, {8, layer}});
}

// A marker as the AAMA convention writes it, cut short at every place a file can break off:
// the file is damaged, a block or polyline it ends inside is left out and named, and every block
// it holds whole comes in, placed by its INSERT or, when the file lost that, where it draws.
TEST(DxfCutShort, DamagedWithTheWholeBlocksInAndTheCutOneNamed)
{
    // Each piece gives exactly one layer 1 outline, one text and one open line on layer 7, which
    // the loop below counts per block. The x offsets keep the pieces apart even when they are
    // drawn without an INSERT.
    const auto piece = [](const std::string& name, double x) {
        return block(name, polyline("1", {{x, 0}, {x + 100, 0}, {x + 100, 80}, {x, 80}}, true) +
                               text("Piece Name: " + name) + line(x + 10, 40, x + 90, 40, "7"));
    };
    const std::string head = section("HEADER", groups({{9, "$ACADVER"}, {1, "AC1009"}}));
    const std::string blocks = section("BLOCKS", piece("A", 0) + piece("B", 200) + piece("C", 400));
    const std::string frame = polyline("RISCO", {{0, 0}, {600, 0}, {600, 100}, {0, 100}}, true);
    const std::string whole = head + blocks +
                              section("ENTITIES", insert("A") + insert("B") + insert("C") + frame) +
                              groups({{0, "EOF"}});
    // Offsets: where a text first appears in the file (after `from`), and `by` bytes further.
    const auto at = [&](const std::string& what, std::size_t by = 0, const std::string& from = "") {
        // `from` moves the search past earlier matches: "VERTEX" alone would find the first
        // block's polyline, and starting at "RISCO" finds the frame's. A text that does not occur
        // is reported by the EXPECT, so a change in the helpers' output shows up here and not as a
        // puzzling cut.
        const std::size_t start = from.empty() ? 0 : whole.find(from);
        const std::size_t found = whole.find(what, start);
        EXPECT_NE(found, std::string::npos) << what;
        return found + by;
    };
    // Spelled byte for byte as the block helper writes it, layer included. rfind takes the last
    // one, and adding the length puts the cut just behind a complete ENDBLK.
    const std::string endBlk = "0\nENDBLK\n8\n0\n";
    const struct
    {
        const char* what;
        // Number of bytes kept. In "inside the INSERTs" the 12 bytes are "0", "INSERT", "8" and
        // "0" with the line feeds between them, so the INSERT of B ends before it names its block.
        // In "inside a block's POLYLINE" 20 bytes from VERTEX end within the digits of its X
        // coordinate, at "400.00".
        std::size_t cut;
        // What the file breaks off inside, outermost only: a cut in the polyline of block C names
        // the block and not the polyline. Block C is not named when the cut falls in B, since
        // nothing of it was read.
        std::vector<std::string> unfinished;
        // When the INSERTs are cut, A comes in by its own INSERT, and B and C are added where they
        // draw, with the same #1 path as if they had been inserted. The expected paths are
        // therefore equal to those of the whole file.
        std::vector<std::string> pieces; // block paths of the layer-1 outlines
        bool frame;
    } rows[] = {
        {"whole", whole.size(), {}, {"A#1", "B#1", "C#1"}, true},
        {"before EOF", at("0\nEOF"), {}, {"A#1", "B#1", "C#1"}, true},
        {"inside the frame's POLYLINE",
         at("VERTEX", 6, "RISCO"),
         {"POLYLINE na camada RISCO"},
         {"A#1", "B#1", "C#1"},
         true},
        {"inside the INSERTs", at("0\nINSERT\n8\n0\n2\nB", 12), {}, {"A#1", "B#1", "C#1"}, false},
        {"before ENTITIES", at("0\nSECTION\n2\nENTITIES"), {}, {"A#1", "B#1", "C#1"}, false},
        {"after the last ENDBLK",
         whole.rfind(endBlk) + endBlk.size(),
         {},
         {"A#1", "B#1", "C#1"},
         false},
        {"inside a block's text", at("Piece Name: B", 7), {"bloco B"}, {"A#1"}, false},
        {"inside a block's POLYLINE",
         at("VERTEX", 20, "\nC\n"),
         {"bloco C"},
         {"A#1", "B#1"},
         false},
        {"inside the first block's header",
         at("BLOCK\n8\n0\n2\n", 12),
         {"bloco sem nome"},
         {},
         false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const File f = readOk(whole.substr(0, r.cut));
        // Losing just the EOF group is enough to be damaged, although each piece and the frame are
        // then still complete.
        EXPECT_EQ(damaged(f), r.cut < whole.size());
        EXPECT_EQ(f.missingEnd, r.cut < whole.size() ? "EOF" : "");
        EXPECT_EQ(f.unfinished, r.unfinished);
        std::vector<std::string> pieces;
        bool frameIn = false;
        for (const Contour& c : f.contours) {
            if (c.layer == "1")
                pieces.push_back(c.block);
            frameIn = frameIn || c.layer == "RISCO";
        }
        EXPECT_EQ(pieces, r.pieces);
        // The row cut inside the frame's own polyline has `frame` set but an unfinished entry, and
        // an unfinished polyline is left out, so the frame must be absent there.
        EXPECT_EQ(frameIn, r.frame && r.unfinished.empty());
        // A block that comes in whole brings its texts and its grain line along.
        for (const std::string& path : r.pieces) {
            EXPECT_EQ(std::count_if(f.texts.begin(), f.texts.end(),
                                    [&](const Text& t) { return t.block == path; }),
                      1)
                << path;
            EXPECT_EQ(std::count_if(f.openLines.begin(), f.openLines.end(),
                                    [&](const Contour& l) { return l.block == path; }),
                      1)
                << path;
        }
    }
}

// A file that has its end is whole, though its writer left the last section without ENDSEC.
TEST(DxfCutShort, AnEndOfFileInsideASectionEndsTheFile)
{
    // The missing ENDSEC is neither damage nor a problem, because EOF is what marks a file as
    // whole.
    const File f =
        readOk(groups({{0, "SECTION"}, {2, "ENTITIES"}}) + circle(0, 0, 1) + groups({{0, "EOF"}}));
    EXPECT_FALSE(damaged(f));
    EXPECT_EQ(f.contours.size(), 1u);
    EXPECT_TRUE(f.problems.empty());
}

TEST(DxfLimits, ProcessingStopsAfterTwoMillionEntities)
{
    // 1 + 201 + 201·100 + 201·100·100 entities would be processed without the limit.
    std::string points, inserts100, inserts201;
    // Blocks P, Q and R nest so that a small text asks for 1 + 201 + 20,100 + 2,010,000 =
    // 2,030,302 entities, just above the limit. Fewer repetitions in R could stay below it and the
    // test would prove nothing.
    for (int i = 0; i < 100; ++i) {
        points += groups({{0, "POINT"}});
        inserts100 += groups({{0, "INSERT"}, {2, "P"}});
    }
    for (int i = 0; i < 201; ++i)
        inserts201 += groups({{0, "INSERT"}, {2, "Q"}});
    const File f = readOk(
        section("BLOCKS", block("P", points) + block("Q", inserts100) + block("R", inserts201)) +
        entities(groups({{0, "INSERT"}, {2, "R"}}) + circle(0, 0, 1)));
    int processed = 0;
    for (const auto& [kind, n] : f.entityCounts)
        processed += n;
    // Block contents are counted again at each expansion, so the counts add up to exactly the
    // limit: the entity that goes beyond it is not counted.
    EXPECT_EQ(processed, 2000000);
    EXPECT_EQ(f.problems, (std::map<std::string, int>{{"arquivo grande demais (cortado)", 1}}));
    EXPECT_TRUE(f.contours.empty()); // the circle comes after the limit
}

TEST(DxfLimits, BudgetsCutRepeatedExpansionWithoutFailing)
{
    std::string padding;
    // Comment groups draw nothing but have to be read again at each expansion, which makes the
    // block costly in bytes read and cheap in output.
    for (int i = 0; i < 100; ++i)
        padding += groups({{999, "comentário que ocupa espaço"}});
    std::string tenCircles, tenPadded;
    for (int i = 0; i < 10; ++i) {
        tenCircles += insert("C");
        tenPadded += insert("L");
    }
    const struct
    {
        const char* what;
        std::string text;
        // Each row shrinks the limit it is about and leaves the unnamed fields at their defaults,
        // so the real budgets can be tested without huge inputs.
        ReadLimits limits;
        // What is kept before the cut. The output budget is three times the cost of one 120-point
        // circle, so three of the ten are drawn; with two block entities kept, the third circle of
        // the block is lost.
        std::size_t elements;
    } rows[] = {
        {"drawing bytes",
         section("BLOCKS", block("C", circle(0, 0, 1))) + entities(tenCircles),
         {.outputBytes = 3 * (sizeof(Contour) + 120 * sizeof(Vec2) + 5), .extraScanBytes = 0},
         3},
        // Twice the file's size lets two expansions of a block nearly as large as the file pass.
        {"bytes read by repeated expansion",
         section("BLOCKS", block("L", line(0, 0, 1, 1, "8") + padding)) + entities(tenPadded),
         {.extraScanBytes = 0},
         2},
        {"kept block entities",
         section("BLOCKS", block("C", circle(0, 0, 1) + circle(0, 0, 2) + circle(0, 0, 3))) +
             entities(insert("C")),
         {.blockEntities = 2},
         2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        File f;
        std::string error;
        // Running out of a budget still counts as a successful read; the cut shows only in
        // `problems`, and once, however many INSERTs were left.
        ASSERT_TRUE(readText(r.text, f, error, r.limits));
        EXPECT_EQ(f.contours.size() + f.openLines.size(), r.elements);
        EXPECT_EQ(f.problems.at("arquivo grande demais (cortado)"), 1);
    }
}

std::filesystem::path sample(const char* name)
{
    // TALVORA_SAMPLES_DIR must be defined as a string when this file is compiled.
    return std::filesystem::path(TALVORA_SAMPLES_DIR) / name;
}

TEST(DxfSamples, InchTeeChainsOneOutlinePerPieceAndSize)
{
    // GTEST_SKIP returns from the test, so a machine without the samples reports it as skipped and
    // not as failed.
    if (!std::filesystem::exists(sample("MEN_CLASSIC_TEE.DXF")))
        GTEST_SKIP() << "no sample files here";
    File f;
    std::string error;
    ASSERT_TRUE(read(sample("MEN_CLASSIC_TEE.DXF"), f, error)) << error;
    EXPECT_TRUE(f.problems.empty());
    EXPECT_TRUE(f.aama);
    EXPECT_EQ(f.headerUnit, -1);
    std::map<std::string, int> outlines; // per block instance
    for (const Contour& c : f.contours)
        if (c.layer == "1")
            ++outlines[c.block];
    // Together with the loop below: 105 block instances with exactly one layer 1 contour each. Two
    // in one instance would mean an outline chained in separate parts, and a missing instance one
    // that never closed.
    EXPECT_EQ(outlines.size(), 105u);
    for (const auto& [path, n] : outlines)
        EXPECT_EQ(n, 1) << path;
    // The path keeps the block name as the file writes it, space and underscore included, followed
    // by the instance number.
    EXPECT_EQ(outlines.count("REGULAR TEEFR_42#1"), 1u);
    for (const Contour& c : f.openLines)
        EXPECT_NE(c.layer, "1") << c.block; // no boundary segment left over
    EXPECT_EQ(f.entityCounts.at("INSERT"), 105);
}

TEST(DxfSamples, MetricFileWithRealValuedIntegerGroups)
{
    if (!std::filesystem::exists(sample("clo-pattern.dxf")))
        GTEST_SKIP() << "no sample files here";
    File f;
    std::string error;
    ASSERT_TRUE(read(sample("clo-pattern.dxf"), f, error)) << error;
    EXPECT_TRUE(f.problems.empty());
    // Below AC1021, so the texts of this file are converted from Latin-1.
    EXPECT_EQ(f.version, "AC1006");
    EXPECT_TRUE(f.aama);
    int outlines = 0;
    for (const Contour& c : f.contours)
        outlines += c.layer == "1" ? 1 : 0;
    // Nine outlines for the nine INSERTs checked below; this is a total over the file and not a
    // count per instance as in the test above.
    EXPECT_EQ(outlines, 9);
    EXPECT_EQ(f.entityCounts.at("INSERT"), 9);
}

} // namespace
} // namespace core::dxf
