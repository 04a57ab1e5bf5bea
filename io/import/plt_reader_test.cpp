#include "io/import/plt_reader.h"

#include "core/geometry/geom.h"
#include "io/import/plt_grade.h"
#include "io/import/testing/hershey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace core::plt {
namespace {

const std::string kSquare = "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;";
const std::vector<Vec2> kSquareMm{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

dxf::File readOk(const std::string& text)
{
    dxf::File f;
    std::string error;
    EXPECT_TRUE(readText(text, f, error)) << error;
    return f;
}

std::string readError(const std::string& text)
{
    dxf::File f;
    std::string error;
    EXPECT_FALSE(readText(text, f, error));
    return error;
}

void expectNear(const std::vector<Vec2>& got, const std::vector<Vec2>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    }
}

// A closed rectangle in plotter units drawn as one pen path.
std::string rect(double x0, double y0, double x1, double y1)
{
    const auto u = [](double mm) { return std::to_string(static_cast<long long>(mm * 40)); };
    return "PU" + u(x0) + "," + u(y0) + ";PD" + u(x1) + "," + u(y0) + "," + u(x1) + "," + u(y1) +
           "," + u(x0) + "," + u(y1) + "," + u(x0) + "," + u(y0) + ";";
}

std::string line(double x0, double y0, double x1, double y1)
{
    const auto u = [](double mm) { return std::to_string(static_cast<long long>(mm * 40)); };
    return "PU" + u(x0) + "," + u(y0) + ";PD" + u(x1) + "," + u(y1) + ";";
}

TEST(PltReader, SquareBecomesOneContourOnItsPenLayer)
{
    const dxf::File f = readOk(kSquare);
    ASSERT_EQ(f.contours.size(), 1u);
    expectNear(f.contours[0].points, kSquareMm);
    EXPECT_TRUE(f.contours[0].closed);
    EXPECT_EQ(f.contours[0].layer, "PEN1");
    EXPECT_EQ(f.contours[0].gradeGroup, -1);
    EXPECT_TRUE(f.openLines.empty());
    EXPECT_EQ(f.version, "HP-GL");
    EXPECT_EQ(f.formatTag, "PLT (HP-GL)");
    EXPECT_EQ(f.headerUnit, 4);
    EXPECT_EQ(f.notes, std::vector<std::string>{"Arquivo PLT (HP-GL), 40 unidades = 1 mm."});
}

TEST(PltReader, PenMovesAndCommands)
{
    const struct
    {
        const char* what;
        std::string text;
        std::vector<Vec2> contour; // the one contour, or empty for none
        std::vector<Vec2> open;    // the one open line, or empty for none
        std::string layer;
    } rows[] = {
        {"relative offsets", "IN;PU0,0;PR;PD4000,0,0,4000,-4000,0,0,-4000;", kSquareMm, {}, "PEN1"},
        {"lower-case commands", "pu0,0;pd400,0;", {}, {{0, 0}, {10, 0}}, "PEN1"},
        {"pen number", "IN;SP12;PU0,0;PD400,0;", {}, {{0, 0}, {10, 0}}, "PEN12"},
        {"SP without a number selects pen 0",
         "IN;SP;PU0,0;PD400,0;",
         {},
         {{0, 0}, {10, 0}},
         "PEN0"},
        {"huge parameter read as 0", "IN;PU1e20,0;PD400,0;", {}, {{0, 0}, {10, 0}}, "PEN1"},
        {"odd parameter ignored",
         "IN;PA10,20,30;PD410,20;",
         {},
         {{0.25, 0.5}, {10.25, 0.5}},
         "PEN1"},
        {"parameters with signs and spaces",
         "IN;PU +40 , -40;PD 440 -40;",
         {},
         {{1, -1}, {11, -1}},
         "PEN1"},
        {"DF keeps the pen where it is", "IN;PU400,0;DF;PD800,0;", {}, {{10, 0}, {20, 0}}, "PEN1"},
        {"IN homes the pen and lifts it",
         "IN;PU400,0;IN;PA400,400;PD800,400;",
         {},
         {{10, 10}, {20, 10}},
         "PEN1"},
        {"closed triangle of four points",
         "IN;PU0,0;PD400,0,400,400,0,0;",
         {{0, 0}, {10, 0}, {10, 10}},
         {},
         "PEN1"},
        {"A-B-A does not close", "IN;PU0,0;PD400,0,0,0;", {}, {{0, 0}, {10, 0}, {0, 0}}, "PEN1"},
        {"repeated points kept once",
         "IN;PU0,0;PD400,0,400,0,400,0;",
         {},
         {{0, 0}, {10, 0}},
         "PEN1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const dxf::File f = readOk(r.text);
        ASSERT_EQ(f.contours.size(), r.contour.empty() ? 0u : 1u);
        ASSERT_EQ(f.openLines.size(), r.open.empty() ? 0u : 1u);
        if (!r.contour.empty()) {
            expectNear(f.contours[0].points, r.contour);
            EXPECT_EQ(f.contours[0].layer, r.layer);
        }
        if (!r.open.empty()) {
            expectNear(f.openLines[0].points, r.open);
            EXPECT_FALSE(f.openLines[0].closed);
            EXPECT_EQ(f.openLines[0].layer, r.layer);
        }
    }
}

TEST(PltReader, PathClosingSeveralTimesGivesSeveralContours)
{
    const dxf::File f =
        readOk("IN;PU0,0;PD4000,0,4000,4000,0,4000,0,0,-4000,0,-4000,-4000,0,-4000,0,0;");
    ASSERT_EQ(f.contours.size(), 2u);
    expectNear(f.contours[0].points, kSquareMm);
    expectNear(f.contours[1].points, {{0, 0}, {-100, 0}, {-100, -100}, {0, -100}});
}

TEST(PltReader, LooseStrokesAreChainedUnlessThreeEndsMeet)
{
    // Four strokes forming a square close into one contour.
    dxf::File f = readOk("IN;" + line(0, 0, 100, 0) + line(100, 0, 100, 100) +
                         line(100, 100, 0, 100) + line(0, 100, 0, 0));
    ASSERT_EQ(f.contours.size(), 1u);
    EXPECT_EQ(f.contours[0].points.size(), 4u);
    // Two strokes meeting at a point join; where a third one ends too, none joins through it.
    f = readOk("IN;" + line(0, 0, 100, 0) + line(100, 0, 100, 100));
    ASSERT_EQ(f.openLines.size(), 1u);
    EXPECT_EQ(f.openLines[0].points.size(), 3u);
    f = readOk("IN;" + line(0, 0, 100, 0) + line(100, 0, 100, 100) + line(100, 0, 200, 0));
    EXPECT_EQ(f.openLines.size(), 3u);
}

TEST(PltReader, HpGl2Preamble)
{
    const std::string text = "\x1b%-12345X@PJL JOB NAME=\"RISCO\"\n@PJL ENTER LANGUAGE=HPGL2\n"
                             "\x1b%0B" +
                             kSquare;
    const dxf::File f = readOk(text);
    ASSERT_EQ(f.contours.size(), 1u);
    expectNear(f.contours[0].points, kSquareMm);
    EXPECT_TRUE(f.openLines.empty());
    EXPECT_EQ(f.version, "HP-GL/2");
    EXPECT_EQ(f.formatTag, "PLT (HP-GL/2)");
    EXPECT_EQ(f.notes, std::vector<std::string>{"Arquivo PLT (HP-GL/2), 40 unidades = 1 mm."});
    // BP, PS and PW mark HP-GL/2 as well.
    for (const char* mark : {"BP;", "PS1000,1000;", "PW0.35;"}) {
        SCOPED_TRACE(mark);
        EXPECT_EQ(readOk(std::string("IN;") + mark + kSquare).version, "HP-GL/2");
    }
}

TEST(PltReader, SniffAndRefusals)
{
    const struct
    {
        const char* what;
        std::string text;
        const char* error;
    } rows[] = {
        {"starts with a label", "LBFRENTE\x03" + kSquare, kNotPlotter},
        {"starts with a number", "100,200;" + kSquare, kNotPlotter},
        {"empty", "", kNotPlotter},
        {"random bytes", std::string("\x00\x9f\xffqz\x01", 6), kNotPlotter},
        {"labels only", "IN;PU400,400;LBFRENTE\x03;PU800,0;LBCOSTAS\x03", kNothingDrawn},
        {"pen moves up only", "IN;PU0,0,400,400,800,0;", kNothingDrawn},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(readError(r.text), r.error);
    }
    for (const char* head : {"IN", " \r\n;;pu", "\x1b", "@PJL", "sc", "VS", "IP"})
        EXPECT_TRUE(looksLikeHpgl(head)) << head;
    for (const char* head : {"", " ;", "I", "LB", "PE", "12", "AA0,0,90"})
        EXPECT_FALSE(looksLikeHpgl(head)) << head;
}

TEST(PltReader, PolylineEncoded)
{
    // 7-bit: "__" an absolute pen-up move to (0, 0), "s_" a relative pen-down move by (10, 0).
    dxf::File f = readOk("IN;PE7<=__s_;");
    ASSERT_EQ(f.openLines.size(), 1u);
    expectNear(f.openLines[0].points, {{0, 0}, {0.25, 0}});
    EXPECT_EQ(f.version, "HP-GL/2");
    EXPECT_EQ(f.notes.size(), 1u);

    // 8-bit: a relative square of 4000 units in one body. A value v is coded as 2v (positive) or
    // 2|v| + 1 (negative) in base 64, low digit first, continuing digits from 63, the final one
    // from 191: 8000 = 0 + 61 x 64 + 1 x 64², 8001 = 1 + 61 x 64 + 1 x 64².
    const std::string p = std::string() + char(63 + 0) + char(63 + 61) + char(191 + 1);
    const std::string z = std::string(1, char(191));
    const std::string n = std::string() + char(63 + 1) + char(63 + 61) + char(191 + 1);
    f = readOk("IN;PE<" + z + z + p + z + z + p + n + z + z + n + ";");
    ASSERT_EQ(f.contours.size(), 1u);
    expectNear(f.contours[0].points, kSquareMm);
    // One fraction bit (coded 2) halves every coordinate.
    f = readOk("IN;PE>" + std::string(1, char(191 + 2)) + "<" + z + z + p + z + z + p + n + z + z +
               n + ";");
    ASSERT_EQ(f.contours.size(), 1u);
    expectNear(f.contours[0].points, {{0, 0}, {50, 0}, {50, 50}, {0, 50}});

    // Pen select inside the body flushes and changes the layer.
    f = readOk("IN;PE7<=__s_:_s_;"); // ':' then pen 0 ('_' = final 0)
    ASSERT_EQ(f.openLines.size(), 2u);
    EXPECT_EQ(f.openLines[0].layer, "PEN1");
    EXPECT_EQ(f.openLines[1].layer, "PEN0");
}

TEST(PltReader, BrokenPolylineEncodedIsCountedAndReadingGoesOn)
{
    const struct
    {
        const char* what;
        std::string text;
        int errors;
    } rows[] = {
        {"nine digits", "IN;PE7?????????_;" + kSquare, 1},
        {"body cut short", kSquare + "PE7<=_", 1},
        {"bad byte inside a pair", "IN;PE7<=_!_;" + kSquare, 1},
        {"two broken bodies", "IN;PE7?????????_;PE>;" + kSquare, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const dxf::File f = readOk(r.text);
        ASSERT_FALSE(f.contours.empty());
        EXPECT_EQ(f.notes.back(), std::to_string(r.errors) +
                                      " trecho(s) em polilinha codificada (PE) com erro de "
                                      "leitura. Confira as peças.");
    }
}

TEST(PltReader, Labels)
{
    dxf::File f = readOk("IN;PU400,800;LBFRENTE\r\n  \x03" + kSquare);
    ASSERT_EQ(f.texts.size(), 1u);
    EXPECT_EQ(f.texts[0].text, "FRENTE");
    EXPECT_EQ(f.texts[0].layer, "PEN1");
    EXPECT_NEAR(f.texts[0].position.x, 10, 1e-12);
    EXPECT_NEAR(f.texts[0].position.y, 20, 1e-12);
    ASSERT_EQ(f.contours.size(), 1u); // the label did not flush or move the pen

    const struct
    {
        const char* what;
        std::string text;
        std::vector<std::string> labels;
    } rows[] = {
        {"own terminator", "DT*;LBFRENTE*", {"FRENTE"}},
        {"DT; restores ETX", "DT*;DT;LBA*B\x03", {"A*B"}},
        {"IN restores ETX", "DT*;IN;LBA*B\x03", {"A*B"}},
        {"no terminator to the end", "LBCOSTAS", {"COSTAS"}},
        {"only spaces adds nothing", "LB   \x03", {}},
        {"Latin-1 becomes UTF-8", "LB\xc1REA\x03", {"\xc3\x81REA"}},
        {"UTF-8 stays", "LB\xc3\x81REA\x03", {"\xc3\x81REA"}},
        {"cut UTF-8 is Latin-1", "LBA\xc3\x03", {"A\xc3\x83"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        f = readOk("IN;" + kSquare + r.text);
        std::vector<std::string> got;
        for (const dxf::Text& t : f.texts)
            got.push_back(t.text);
        EXPECT_EQ(got, r.labels);
    }
}

TEST(PltReader, CirclesAndArcs)
{
    dxf::File f = readOk("IN;PU4000,4000;CI400;");
    ASSERT_EQ(f.contours.size(), 1u);
    const std::vector<Vec2>& c = f.contours[0].points;
    ASSERT_EQ(c.size(), 36u);
    EXPECT_NEAR(c[0].x, 110, 1e-9);
    EXPECT_NEAR(c[9].y, 110, 1e-9);
    for (Vec2 p : c)
        EXPECT_NEAR((p - Vec2{100, 100}).length(), 10, 1e-9);
    f = readOk("IN;PU4000,4000;CI-400;");
    EXPECT_NEAR(f.contours[0].points[0].x, 90, 1e-9);

    const struct
    {
        const char* what;
        std::string text;
        std::size_t points; // of the one open stroke
        Vec2 last;
    } rows[] = {
        {"quarter of radius 10 in 18 steps", "IN;PU400,0;PD;AA0,0,90;", 19, {0, 10}},
        {"small sweep takes 4 steps",
         "IN;PU400,0;PD;AA0,0,10;",
         5,
         {10 * std::cos(10 * M_PI / 180), 10 * std::sin(10 * M_PI / 180)}},
        {"relative centre, clockwise", "IN;PU400,0;PD;AR-400,0,-90;", 19, {0, -10}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        f = readOk(r.text);
        ASSERT_EQ(f.openLines.size(), 1u);
        EXPECT_EQ(f.openLines[0].points.size(), r.points);
        EXPECT_NEAR(f.openLines[0].points.back().x, r.last.x, 1e-9);
        EXPECT_NEAR(f.openLines[0].points.back().y, r.last.y, 1e-9);
    }
    // A sweep of 720 degrees is drawn as one turn, which closes.
    f = readOk("IN;PU400,0;PD;AA0,0,720;");
    ASSERT_EQ(f.contours.size(), 1u);
    EXPECT_EQ(f.contours[0].points.size(), 72u);
    // Too few parameters draw nothing.
    EXPECT_EQ(readError("IN;PU400,0;PD;AA0,0;CI;"), kNothingDrawn);
}

TEST(PltReader, ScaleCommandsAreNotAppliedButNoted)
{
    dxf::File f = readOk("IN;SC0,100,0,100;" + kSquare.substr(3));
    expectNear(f.contours[0].points, kSquareMm);
    EXPECT_EQ(f.notes.back(),
              "O arquivo usa escala própria (SC). Confira as medidas com uma peça conhecida.");
    f = readOk("IN;SC;" + kSquare.substr(3));
    EXPECT_EQ(f.notes.size(), 1u);
}

TEST(PltReader, GrainLinesAndTheirBarbs)
{
    // A 50 mm line with two 5 mm barbs at its end; the same barbs 2 mm away stay.
    const std::string shaft = line(0, 0, 50, 0);
    dxf::File f = readOk("IN;" + shaft + line(50, 0, 46, 3) + line(50, 0, 46, -3));
    ASSERT_EQ(f.openLines.size(), 1u);
    EXPECT_EQ(f.openLines[0].layer, "FIO");
    f = readOk("IN;" + shaft + line(52, 0, 48, 3) + line(52, 0, 48, -3));
    ASSERT_EQ(f.openLines.size(), 2u); // the barbs, chained into one bent line
    EXPECT_EQ(f.openLines[0].layer, "FIO");
    EXPECT_EQ(f.openLines[1].points.size(), 3u);
    // A bent line of three points is no grain line.
    f = readOk("IN;PU0,0;PD2000,0,2000,400;");
    EXPECT_EQ(f.openLines[0].layer, "PEN1");
    // A long straight line drawn before an arrow (a seam line inside the same piece) comes
    // after it, and in a plot that draws its grain as arrows no other line is a grain line.
    f = readOk("IN;" + line(0, 100, 0, 200) + line(0, 300, 30, 350) + shaft +
               line(50, 0, 46, 3) + line(50, 0, 46, -3));
    ASSERT_EQ(f.openLines.size(), 3u);
    EXPECT_EQ(f.openLines[0].points, (std::vector<Vec2>{{0, 0}, {50, 0}}));
    EXPECT_EQ(f.openLines[0].layer, "FIO");
    EXPECT_EQ(f.openLines[1].points, (std::vector<Vec2>{{0, 100}, {0, 200}}));
    EXPECT_EQ(f.openLines[1].layer, "PEN1");
    EXPECT_EQ(f.openLines[2].layer, "PEN1");
    // A narrow piece's arrow, 30 mm with a head at each end, beside a 250 mm fold line across
    // it: the arrow is the grain line, the fold line a line of the piece.
    const std::string head = line(40, 0, 36, 1.8) + line(40, 0, 36, -1.8);
    f = readOk("IN;" + line(25, -120, 25, 130) + line(10, 0, 40, 0) + head + line(10, 0, 14, 1.8) +
               line(10, 0, 14, -1.8));
    ASSERT_EQ(f.openLines.size(), 2u);
    EXPECT_EQ(f.openLines[0].points, (std::vector<Vec2>{{10, 0}, {40, 0}}));
    EXPECT_EQ(f.openLines[0].layer, "FIO");
    EXPECT_EQ(f.openLines[1].layer, "PEN1");
    // Short lines that meet a line's end square are no head: the plot has no arrows, and its
    // long straight lines are its grain lines.
    f = readOk("IN;" + line(10, 0, 60, 0) + line(60, 0, 60, 3) + line(60, 0, 60, -3) +
               line(25, -120, 25, 130));
    ASSERT_EQ(f.openLines.size(), 2u);
    EXPECT_EQ(f.openLines[0].layer, "FIO");
    EXPECT_EQ(f.openLines[1].layer, "FIO");
}

TEST(PltReader, CrowdedLongLinesAreDropped)
{
    // A 30 mm line among three small marks goes; with two marks it stays.
    const std::string marks = line(5, 2, 5, 6) + line(15, 2, 15, 6) + line(25, 2, 25, 6);
    dxf::File f = readOk("IN;" + line(0, 0, 30, 0) + marks);
    EXPECT_EQ(f.openLines.size(), 3u);
    f = readOk("IN;" + line(0, 0, 30, 0) + line(5, 2, 5, 6) + line(15, 2, 15, 6));
    EXPECT_EQ(f.openLines.size(), 3u);
    EXPECT_EQ(geom::bbox(f.openLines[0].points).maxX, 30);
}

// A closed path drawn with a broken line type is a line ending on its first point, whatever
// lies around it; "LT" alone, "LT0" and IN draw solid again, "LT99" brings the pattern back.
TEST(PltReader, ClosedPathsDrawnWithABrokenLineAreLines)
{
    const std::string inner = rect(10, 10, 90, 90);
    const struct
    {
        const char* what;
        std::string text;
        std::size_t contours, rings;
    } rows[] = {
        {"dashed inside a solid outline", "IN;" + rect(0, 0, 100, 100) + "LT2,1;" + inner + "LT;",
         1, 1},
        // With no solid outline around it, a dashed closed path is an outline.
        {"dashed alone", "IN;LT2,1;" + inner, 1, 0},
        {"a dashed circle", "IN;LT3;PU4000,4000;CI400;", 1, 0},
        {"solid again after LT", "IN;LT2;LT;" + inner, 1, 0},
        {"LT99 brings the pattern back", "IN;" + rect(0, 0, 100, 100) + "LT2;LT;LT99;" + inner, 1,
         1},
        {"LT0 dots only the points: solid", "IN;LT0;" + inner, 1, 0},
        {"IN draws solid", "IN;LT2;IN;" + inner, 1, 0},
        // The small marks around a seam line do not crowd it out.
        {"among small marks",
         "IN;" + rect(0, 0, 100, 100) + line(20, 0, 20, 12) + line(50, 0, 50, 12) +
             line(80, 0, 80, 12) + "LT2;" + inner + "LT;",
         1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const dxf::File f = readOk(r.text);
        EXPECT_EQ(f.contours.size(), r.contours);
        std::size_t rings = 0;
        for (const dxf::Contour& l : f.openLines) {
            if (l.points.size() < 5 || l.points.front() != l.points.back())
                continue;
            ++rings;
            EXPECT_FALSE(l.closed);
            EXPECT_EQ(l.layer, "PEN1");
        }
        EXPECT_EQ(rings, r.rings);
    }
}

// Two pieces plotted with their seam lines inside their cut lines: drawn solid, the seam lines
// are the smaller sizes of a grade; drawn dashed they are lines, and there is no grade.
TEST(PltReader, DashedSeamLinesAreNoSizesOfAGrade)
{
    for (const bool dashed : {false, true}) {
        SCOPED_TRACE(dashed);
        std::string text = "IN;";
        for (const double x : {0.0, 500.0})
            text += rect(x, 0, x + 300, 210) + (dashed ? "LT2,1;" : "") +
                    rect(x + 10, 10, x + 290, 200) + (dashed ? "LT;" : "");
        const dxf::File f = readOk(text);
        EXPECT_EQ(f.gradeCount, dashed ? 0 : 2);
        EXPECT_EQ(f.contours.size(), dashed ? 2u : 4u);
        EXPECT_EQ(f.openLines.size(), dashed ? 2u : 0u);
    }
}

// What a closed path drawn dashed is, by what lies around it: a line of the solid outline around
// it, dropped where it crosses one and lies in none, and else an outline of its own. Each is
// said in the remarks. (The inputs are those of the finding files of the same names.)
TEST(PltReader, DashedClosedPathsByWhatLiesAroundThem)
{
    const std::string piece = "PU0,0;PD8000,0,8000,16000,0,16000,0,0;";
    const std::string asOutline = "1 caminho(s) fechado(s) tracejado(s) sem contorno contínuo em "
                                  "volta lido(s) como contorno de peça.";
    const std::string crossing = "1 caminho(s) fechado(s) tracejado(s) deixado(s) de fora: "
                                 "cruza(m) o contorno de uma peça sem estar dentro de nenhuma.";
    const struct
    {
        const char* what;
        std::string text;
        std::size_t contours, lines;
        std::string note; // empty: none about dashed paths
    } rows[] = {
        {"plot-all-dashed", "IN;SP1;LT2,1;" + piece + "LT;SP0;", 1, 0, asOutline},
        {"plot-dashed-ring-crossing-outline",
         "IN;SP1;" + piece +
             "LT2,1;PU-2000,4000;PD10000,4000,10000,6000,-2000,6000,-2000,4000;"
             "LT;SP0;",
         1, 0, crossing},
        {"plot-dashed-ring-outside",
         "IN;SP1;" + piece +
             "LT2,1;PU30000,30000;PD32000,30000,32000,32000,30000,32000,30000,"
             "30000;LT;SP0;",
         2, 0, asOutline},
        {"plot-dashed-seam-good",
         "IN;SP1;" + piece + "LT2,1;PU400,400;PD7600,400,7600,15600,400,15600,400,400;LT;SP0;", 1,
         1, ""},
        {"a seam running on the outline where it has no allowance",
         "IN;SP1;" + piece + "LT2,1;PU0,400;PD7600,400,7600,15600,0,15600,0,400;LT;SP0;", 1, 1, ""},
        {"a dashed outline with its dashed seam",
         "IN;SP1;LT2,1;" + piece +
             "PU400,400;PD7600,400,7600,15600,400,15600,"
             "400,400;LT;SP0;",
         2, 0,
         "2 caminho(s) fechado(s) tracejado(s) sem contorno contínuo em volta lido(s) como "
         "contorno de peça."},
        // The frame of a marker lies around every piece and is no piece.
        {"dashed pieces in a solid frame",
         "IN;SP1;" + rect(0, 0, 1500, 900) + "LT2,1;" + rect(20, 100, 220, 400) +
             rect(300, 100, 500, 400) + rect(600, 100, 800, 400) + "LT;SP0;",
         3, 0,
         "3 caminho(s) fechado(s) tracejado(s) sem contorno contínuo em volta lido(s) como "
         "contorno de peça."},
        // A rectangular piece with its seam line and a pocket's, both dashed, is no frame.
        {"a rectangular piece with two dashed lines",
         "IN;SP1;" + rect(0, 0, 200, 400) + "LT2,1;" + rect(10, 10, 190, 390) +
             rect(50, 50, 150, 150) + "LT;SP0;",
         1, 2, ""},
        // Nor is one with many small dashed marks inside.
        {"a rectangular piece with small dashed marks",
         "IN;SP1;" + rect(0, 0, 200, 400) + "LT2,1;" + rect(10, 10, 11, 11) + rect(20, 10, 21, 11) +
             rect(30, 10, 31, 11) + "LT;SP0;",
         1, 3, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const dxf::File f = readOk(r.text);
        EXPECT_EQ(f.contours.size(), r.contours);
        EXPECT_EQ(f.openLines.size(), r.lines);
        std::vector<std::string> dashed;
        for (const std::string& n : f.notes)
            if (n.find("tracejado") != std::string::npos)
                dashed.push_back(n);
        EXPECT_EQ(dashed,
                  r.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.note});
    }
}

// The finding files themselves, where they are.
TEST(PltReader, DashedFindingFiles)
{
    const std::filesystem::path dir(TALVORA_FINDINGS_DIR);
    if (!std::filesystem::exists(dir / "plot-all-dashed.plt"))
        GTEST_SKIP() << "no finding files here";
    const struct
    {
        const char* file;
        std::size_t contours, lines;
    } rows[] = {
        {"plot-all-dashed.plt", 1, 0},
        {"plot-dashed-ring-crossing-outline.plt", 1, 0},
        {"plot-dashed-ring-outside.plt", 2, 0},
        {"plot-dashed-seam-good.plt", 1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        dxf::File f;
        std::string error;
        ASSERT_TRUE(read(dir / r.file, f, error)) << error;
        EXPECT_EQ(f.contours.size(), r.contours);
        EXPECT_EQ(f.openLines.size(), r.lines);
        EXPECT_FALSE(dxf::damaged(f));
    }
}

// A plot cut short: it ends without a code that ends a plot, and a pen path broken off inside
// its command is left out, named by where it starts, never closed into an outline.
TEST(PltReader, FilesCutShort)
{
    const std::string two = kSquare + "PU8000,0;PD12000,0,12000,4000,8000,4000,8000,0;";
    const std::string noEnd = "SP0, PG ou IN";
    const struct
    {
        const char* what;
        std::string text;
        std::string missingEnd;
        std::vector<std::string> unfinished;
        std::size_t contours, lines;
    } rows[] = {
        {"ends with SP0", two + "PU;SP0;", "", {}, 2, 0},
        {"ends with SP and no pen", two + "SP;", "", {}, 2, 0},
        {"ends with PG", two + "PG;", "", {}, 2, 0},
        {"ends with IN", two + "IN;", "", {}, 2, 0},
        {"the writer's HP-GL/2 end",
         "\x1b%-1BBPIN;PS4000,4000;SP1;" + two.substr(3) + "PU;SP0;PG;",
         "",
         {},
         2,
         0},
        {"the end of a print job", two + "\x1b%-12345X@PJL EOJ\n\x1b%-12345X", "", {}, 2, 0},
        {"white space after the end", two + "SP0;\r\n\r\n", "", {}, 2, 0},
        {"no end code after the last piece", two, noEnd, {}, 2, 0},
        {"lines after the end code", two + "SP0;SP1;PU0,0;PD400,4000;", noEnd, {}, 2, 1},
        {"cut inside an outline",
         kSquare + "PU8000,0;PD12000,0,12000,4000,80",
         noEnd,
         {"traço de (200,0; 0,0) mm"},
         1,
         0},
        {"cut inside a number",
         kSquare + "PU8000,0;PD12000,0,12000,4",
         noEnd,
         {"traço de (200,0; 0,0) mm"},
         1,
         0},
        {"cut after a comma",
         kSquare + "PU8000,0;PD12000,0,",
         noEnd,
         {"traço de (200,0; 0,0) mm"},
         1,
         0},
        {"cut on the closing point: the outline is whole",
         two.substr(0, two.size() - 1),
         noEnd,
         {},
         2,
         0},
        {"cut inside a pen-up move", two + "PU800", noEnd, {}, 2, 0},
        {"cut inside an encoded polyline",
         kSquare + "PE7<=__s__s",
         noEnd,
         {"traço de (0,0; 0,0) mm"},
         1,
         0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const dxf::File f = readOk(r.text);
        EXPECT_EQ(f.missingEnd, r.missingEnd);
        EXPECT_EQ(f.unfinished, r.unfinished);
        EXPECT_EQ(dxf::damaged(f), !r.missingEnd.empty() || !r.unfinished.empty());
        EXPECT_EQ(f.contours.size(), r.contours);
        EXPECT_EQ(f.openLines.size(), r.lines);
    }
    EXPECT_EQ(readError("IN;SP1;PU0,0;PD4000,0,4000,40"), kCutInTheFirstPath);
}

TEST(PltReader, MarkerFrame)
{
    std::string pieces;
    for (int i = 0; i < 10; ++i)
        pieces += rect(20 + 140 * i, 100, 120 + 140 * i, 300 + 30 * (i % 3));
    dxf::File f = readOk("IN;" + rect(0, 0, 1500, 900) + pieces);
    EXPECT_EQ(f.contours.size(), 10u);
    EXPECT_EQ(f.fabricWidth, 900);
    EXPECT_EQ(f.notes.at(1), "Moldura do risco encontrada e removida: largura do tecido 900 mm.");
    // One piece inside is no marker.
    f = readOk("IN;" + rect(0, 0, 1500, 900) + rect(20, 100, 120, 300) + rect(2000, 0, 2100, 100));
    EXPECT_EQ(f.contours.size(), 3u);
    EXPECT_EQ(f.fabricWidth, 0);
    // A frame that is not rectangular stays.
    f = readOk("IN;PU0,0;PD60000,0,60000,36000,30000,20000,0,36000,0,0;" + pieces);
    EXPECT_EQ(f.contours.size(), 11u);
}

TEST(PltReader, GradedNestsAreNumbered)
{
    std::string text = "IN;";
    for (int s = 0; s < 3; ++s) {
        text += rect(-50 - 2 * s, -100 - 3 * s, 50 + 2 * s, 100 + 3 * s);
        text += rect(300 - 40 - 2 * s, -60 - 2 * s, 300 + 40 + 2 * s, 60 + 2 * s);
    }
    const dxf::File f = readOk(text);
    EXPECT_EQ(f.gradeCount, 3);
    for (const dxf::Contour& c : f.contours) {
        EXPECT_GE(c.gradeGroup, 0);
        EXPECT_GE(c.gradeIndex, 0);
    }
    // Nothing was read as text, so the remark asks the user to name the pieces.
    EXPECT_EQ(f.notes.back(), "Textos do arquivo vieram desenhados em traços e não foram "
                              "reconhecidos. Dê nome a cada peça na tela de importação.");
}

// Pen strokes as plotter commands, in plotter units.
std::string penStrokes(const std::vector<std::vector<Vec2>>& strokes)
{
    std::string out;
    const auto u = [](double mm) { return std::to_string(std::lround(mm * 40)); };
    for (const std::vector<Vec2>& s : strokes) {
        out += "PU" + u(s[0].x) + "," + u(s[0].y) + ";PD";
        for (std::size_t i = 1; i < s.size(); ++i)
            out += (i > 1 ? "," : "") + u(s[i].x) + "," + u(s[i].y);
        out += ";";
    }
    return out;
}

TEST(PltReader, LabelsDrawnInStrokesAreRead)
{
    const core::testing::HersheyFont font("futural");
    ASSERT_TRUE(font.ok());
    // Two pieces, each named in strokes, one turned a quarter; the grain line and notches of the
    // pieces are no text.
    std::string text = "IN;SP1;" + rect(0, 0, 300, 200) + rect(400, 0, 600, 300) +
                       line(50, 20, 250, 20) + line(0, 100, 4, 100) + line(400, 50, 404, 50);
    text += penStrokes(font.draw("FRENTE M", {60, 100}, 6, 0, 0.25, 0.6));
    text += penStrokes(font.draw("COSTAS M", {500, 60}, 6, 90, 0.25, 0.6));
    const dxf::File f = readOk(text);
    ASSERT_EQ(f.texts.size(), 2u);
    EXPECT_EQ(f.texts[0].text, "FRENTE TAM M");
    EXPECT_EQ(f.texts[0].layer, "OCR");
    EXPECT_EQ(f.texts[1].text, "COSTAS TAM M");
    EXPECT_NEAR(f.texts[1].position.x, 497, 2);
    EXPECT_EQ(f.notes.at(1),
              "Texto desenhado em traços lido: FRENTE TAM M, COSTAS TAM M. Confira os "
              "nomes na tela de importação.");
    // The letters stay in the drawing as what they are: small contours and open strokes.
    EXPECT_EQ(f.contours.size() >= 2 && f.openLines.size() > 10, true);
}

TEST(PltReader, FileReaderRefusesEarlyAndReadsWhole)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("plt_reader_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    dxf::File f;
    std::string error;
    EXPECT_TRUE(read(write("a.plt", kSquare), f, error)) << error;
    EXPECT_EQ(f.contours.size(), 1u);
    EXPECT_FALSE(read(write("b.plt", "0,0;" + kSquare), f, error));
    EXPECT_EQ(error, kNotPlotter);
    EXPECT_FALSE(read(dir / "falta.plt", f, error));
    EXPECT_EQ(error, "Não foi possível abrir o arquivo.");
    std::filesystem::remove_all(dir);
}

// Bad input ends with a message or a drawing, never a crash; everything in the drawing is
// finite when the pen positions are.
TEST(PltReader, HostileInput)
{
    std::mt19937 rng(23);
    const std::string alphabet = "PUDARECISBLTNF0123456789,;.-+e<>=:7_?~\x03\x1b ";
    for (int round = 0; round < 300; ++round) {
        std::string text = "IN;";
        const int n = 1 + static_cast<int>(rng() % 400);
        for (int i = 0; i < n; ++i)
            text +=
                rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        dxf::File f;
        std::string error;
        if (!readText(text, f, error)) {
            EXPECT_FALSE(error.empty());
        }
    }
    // Coordinates at the parameter limit stay finite.
    const dxf::File f =
        readOk("IN;PU-1e9,-1e9;PD1e9,-1e9,1e9,1e9,-1e9,1e9,-1e9,-1e9;CI1e9;AA0,0,360;");
    for (const dxf::Contour& c : f.contours)
        for (Vec2 p : c.points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// Fifty thousand tiny strokes side by side, and as many piled on one spot, are read in
// bounded time (the test would time out otherwise); text recognition finds nothing in them.
TEST(PltReader, TinyStrokesSpreadAndPiled)
{
    std::string spread = "IN;", piled = "IN;";
    for (int i = 0; i < 50000; ++i) {
        spread += "PU" + std::to_string(3 * i) + ",0;PD" + std::to_string(3 * i + 1) + ",1;";
        piled += "PU" + std::to_string(i % 7) + ",0;PD" + std::to_string(i % 5) + ",3;";
    }
    for (const std::string* text : {&spread, &piled}) {
        const dxf::File f = readOk(*text);
        EXPECT_TRUE(f.texts.empty());
        EXPECT_FALSE(f.openLines.empty());
    }
}

} // namespace
} // namespace core::plt
