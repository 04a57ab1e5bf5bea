/*
 * Checks the HP-GL and HP-GL/2 text that core::plt makes from marker pieces, both as exact strings
 * and as pen moves read back by parseHpgl. Most expected numbers rest on one mapping: 40 plotter
 * units per millimetre, with X along the marker and Y counted back from the strip's far edge, so
 * marker y becomes (end - y + margin) * 40 before calibration. The plot and strips helpers build
 * the text and also pass it through hp2xx, while the option helpers switch off labels or frame so
 * that a test sees just the lines it asks about. Later tests cover label placement, splitting into
 * strips, the information block and the files written to disk.
 */
#include "io/export/plt_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <sstream>

#include "io/export/plt_text.h"
#include "io/export/testing/export_fixtures.h"
#include "io/export/testing/hpgl_moves.h"

namespace {

using core::Vec2;
using export_testing::box;
using export_testing::frenteM;
using export_testing::placed;
using export_testing::Plot;

// Every plot a test looks at is also rendered by hp2xx.
std::string plot(const std::vector<MarkerPiece>& pieces, double width, const PltOptions& o)
{
    // The hp2xx check is a non-fatal expectation, so the text is still returned and the calling
    // test goes on to its own comparisons even when hp2xx complains.
    std::string text = core::plt::markerText(pieces, width, o);
    EXPECT_EQ(export_testing::hp2xxProblems(text), "");
    return text;
}

std::vector<std::string> strips(const std::vector<MarkerPiece>& pieces, double width,
                                const PltOptions& o)
{
    // Strips are checked one by one because each must stand as a complete plot: writeStrips puts
    // each into its own file.
    std::vector<std::string> texts = core::plt::stripTexts(pieces, width, o);
    for (const std::string& text : texts)
        EXPECT_EQ(export_testing::hp2xxProblems(text), "");
    return texts;
}

PltOptions noLabels()
{
    PltOptions o;
    // A label height of 0 turns piece labels off altogether, including the SI and DI commands that
    // go with them. Strip banners and splice mark numbers are still written.
    o.contents.labelMm = 0;
    return o;
}

PltOptions noFrame(PltOptions o)
{
    o.contents.frame = false;
    return o;
}

PltOptions twoStrips()
{
    PltOptions o = noLabels();
    // With 10 mm margins, 880 mm of the paper is usable, too little for 1500 mm of fabric. Two
    // equal strips sharing a 20 mm overlap are (1500 + 20) / 2 = 760 mm wide, and the second
    // starts at 740.
    o.paper = 900; // strips (0, 760) and (740, 1500)
    return o;
}

std::string readFile(const QString& path)
{
    // Binary mode keeps line endings untranslated, so the comparison with the generated text is
    // byte for byte on any platform.
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character after each hit, not after the whole match, so overlapping
    // occurrences would be counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::vector<std::string> labelTexts(const Plot& p)
{
    std::vector<std::string> out;
    for (const auto& l : p.labels)
        out.push_back(l.text);
    return out;
}

// The first path is the 100 mm square piece and the second the frame, 100 mm long and 1500 mm
// wide. Marker y = 0 lands at (1500 + 10) * 40 = 60400, y = 100 at 56400 and the far selvedge, y =
// 1500, at 400.
const std::string kGolden = "IN;SP1;DI1,0;\n"
                            "PU0,60400;PD4000,60400,4000,56400,0,56400,0,60400;\n"
                            "PU0,60400;PD4000,60400,4000,400,0,400,0,60400;\n"
                            "PU;SP0;\n";

// A marker that uses every part of the plot: labels, grain, internal lines, two strips, an
// information block, calibration.
std::vector<MarkerPiece> richMarker()
{
    // The second internal line starts 0.2 mm inside the outline. The sleeve, turned 30 degrees
    // about (400, 900), spans y from about 697 to 1103 and so crosses the middle of the fabric,
    // where the two strips meet.
    MarkerPiece front = placed(box(0, 0, 300, 200), "FRENTE", "M", "CAMISA", true);
    front.internals = {{{150, 100}, {150, 150}}, {{0.2, 50}, {5, 50}}};
    MarkerPiece sleeve = export_testing::moved(
        box(-60, -200, 60, 200), {400, 900, false, false, 30, false}, "MANGA", "M", "CAMISA");
    return {front, sleeve, placed(box(500, 1300, 700, 1500), "PUNHO", "GG")};
}

PltOptions richOptions()
{
    PltOptions o;
    o.paper = 900;
    o.scaleX = 1.0125;
    o.scaleY = 0.9975;
    o.infoLines = {"EFICIÊNCIA 81,5%", "ÁREA 1,2 m²"};
    return o;
}

// The rich plot has no literal to compare with, so it is taken once before the locale changes and
// serves as the reference. The guard must really be active, or the later comparisons would pass
// without testing a decimal comma. It stays in force to the end of the test.
TEST(PltMarker, GoldenSquareIsTheSameUnderAnyLocale)
{
    EXPECT_EQ(plot({frenteM()}, 1500, noLabels()), kGolden);
    const std::string rich = plot(richMarker(), 1500, richOptions());
    export_testing::CommaLocale comma;
    ASSERT_TRUE(comma.active);
    EXPECT_EQ(core::plt::markerText({frenteM()}, 1500, noLabels()), kGolden);
    EXPECT_EQ(core::plt::markerText(richMarker(), 1500, richOptions()), rich);
}

TEST(PltMarker, HeaderAndTrailerFollowTheDialect)
{
    struct Case
    {
        const char* what;
        bool hpgl2;
        double labelMm;
        double scaleX;
        double scaleY;
        const char* head;
        const char* tail;
    };
    // SI takes centimetres, with a letter width of 0.6 of its height: 15 mm gives 0.900,1.500 and
    // 8 mm gives 0.480,0.800, unaffected by calibration. The page size is calibrated: 4800 * 1.02
    // = 4896 and 60800 * 0.98 = 59584.
    const Case cases[] = {
        {"HP-GL", false, 0, 1, 1, "IN;SP1;DI1,0;\nPU0,", "PU;SP0;\n"},
        {"HP-GL with labels", false, 15, 1, 1, "IN;SP1;DI1,0;\nSI0.900,1.500;\nPU0,", "PU;SP0;\n"},
        // Page size: length 20 + 100 by width 2 x 10 + 1500, in plotter units and calibrated.
        {"HP-GL/2", true, 0, 1, 1, "\x1b%-1BBPIN;PS4800,60800;SP1;PW0.35,1;DI1,0;\nPU0,",
         ";\nPU;SP0;PG;\n"},
        {"HP-GL/2 calibrated", true, 8, 1.02, 0.98,
         "\x1b%-1BBPIN;PS4896,59584;SP1;PW0.35,1;DI1,0;\nSI0.480,0.800;\nPU0,", "PU;SP0;PG;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PltOptions o;
        o.hpgl2 = c.hpgl2;
        o.contents.labelMm = c.labelMm;
        o.scaleX = c.scaleX;
        o.scaleY = c.scaleY;
        const std::string text = plot({frenteM()}, 1500, o);
        EXPECT_TRUE(text.starts_with(c.head)) << text;
        EXPECT_TRUE(text.ends_with(c.tail)) << text;
        // The pen must be put away just once; a second trailer inside the text would end the plot
        // early.
        EXPECT_EQ(count(text, "PU;SP0;"), 1u);
    }
}

TEST(PltMarker, InternalLinesEndAtTheirPiecesOutline)
{
    // A file's line runs 108 mm past the outline, before the start of the marker.
    MarkerPiece p = placed(box(0, 0, 200, 200));
    // The part from x = -108 to 0 must be cut off, leaving 0 to 100 mm, or 0 to 4000 units. At y =
    // 100 the plot Y is (1500 - 100 + 10) * 40 = 56400.
    p.internals = {{{-108, 100}, {100, 100}}};
    PltOptions o = noFrame(noLabels());
    const Plot got = export_testing::parseHpgl(plot({p}, 1500, o));
    ASSERT_EQ(got.lines.size(), 2u); // the outline and the line
    EXPECT_EQ(got.lines[1], (std::vector<Vec2>{{0, 56400}, {4000, 56400}}));
}

// The seam line, and it alone, is drawn dashed, the line type solid again after it, in either
// dialect; a fold line and a dart stay solid.
TEST(PltMarker, TheSeamLineAloneIsDashed)
{
    MarkerPiece p = placed(box(0, 0, 200, 200));
    core::addLine(p.internals, p.internalKinds,
                  {{10, 10}, {190, 10}, {190, 190}, {10, 190}, {10, 10}}, core::LineKind::Seam);
    core::addLine(p.internals, p.internalKinds, {{100, 0}, {100, 200}}, core::LineKind::Fold);
    // This line goes onto internals alone, with no matching entry added to internalKinds, so the
    // writer has to cope with a line that has no kind and draw it solid.
    p.internals.push_back({{50, 50}, {60, 100}, {70, 50}}); // a dart, of unknown kind
    for (const bool hpgl2 : {false, true}) {
        SCOPED_TRACE(hpgl2);
        PltOptions o = noFrame(noLabels());
        o.hpgl2 = hpgl2;
        const std::string text = plot({p}, 1500, o);
        const std::string dashed = hpgl2 ? "LT2,4,1;\n" : "LT2,1;\n";
        // Two LT commands in all, one switching dashes on and one switching them off, show that no
        // other line changes the line type.
        EXPECT_EQ(count(text, "LT"), 2u) << text;
        const size_t on = text.find(dashed);
        const size_t off = text.find("LT;\n");
        ASSERT_NE(on, std::string::npos) << text;
        ASSERT_NE(off, std::string::npos) << text;
        // Only the text between the two LT commands is parsed. It must hold a single closed line
        // of five points, which proves that the seam, and nothing else, falls in the dashed
        // stretch.
        const Plot between =
            export_testing::parseHpgl(text.substr(on + dashed.size(), off - on - dashed.size()));
        ASSERT_EQ(between.lines.size(), 1u);
        EXPECT_EQ(between.lines[0].size(), 5u);
        EXPECT_EQ(between.lines[0].front(), between.lines[0].back());
        EXPECT_EQ(count(text, "PD"), 4u); // the outline, the seam line, the fold line, the dart
    }
}

TEST(PltMarker, PointsAreCountedFromTheStripsFarEdgeAndRoundedHalfAwayFromZero)
{
    struct Case
    {
        Vec2 p;
        double margin;
        double scaleX;
        double scaleY;
        Vec2 plotted;
    };
    // One sixteenth of a millimetre is exact in binary and gives exactly 2.5 units, so the halves
    // really are ties. On the Y axis (1500 - 0.0625 + 10) * 40 = 60397.5 becomes 60398. The last
    // case shows that the margin is calibrated together with the distance from the far edge.
    const Case cases[] = {
        {{0.0625, 0.0625}, 10, 1, 1, {3, 60398}}, // 2.5 and 60397.5 round up
        {{-0.0625, 0}, 10, 1, 1, {-3, 60400}},    // -2.5 rounds down
        {{100, 1500}, 0, 1, 1, {4000, 0}},        // the far selvedge sits on the margin
        {{250.4, 733.3},
         5,
         1.01,
         0.99,
         {std::round(250.4 * 1.01 * 40), std::round((1500 - 733.3 + 5) * 0.99 * 40)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        PltOptions o = noLabels();
        o.margin = c.margin;
        o.scaleX = c.scaleX;
        o.scaleY = c.scaleY;
        o.contents.frame = false;
        // The third vertex points towards the middle of the fabric. Otherwise the triangle at y =
        // 1500 would reach 1501, beyond the selvedge, and clipping could change the outline under
        // test.
        const double inwards = c.p.y > 750 ? -1 : 1;
        MarkerPiece p = placed({c.p, {c.p.x + 1, c.p.y}, {c.p.x, c.p.y + inwards}});
        const Plot got = export_testing::parseHpgl(plot({p}, 1500, o));
        ASSERT_EQ(got.lines.size(), 1u);
        EXPECT_EQ(got.lines[0].front(), c.plotted);
    }
}

// Labels of 15 mm letters on pieces too small for them where the label goes on a roomy piece:
// each line's letters lie inside the piece (centred, smaller, every line kept), and the letter
// size of the plot comes back after a smaller label. Lines above a collar stood on the
// neighbour, and a plot read back took them for the neighbour's name.
TEST(PltLabels, EveryLineStaysInsideItsPiece)
{
    struct Case
    {
        const char* what;
        std::vector<Vec2> outline;
        size_t lines;
        bool turned;
        bool smaller;
    };
    // The longest of the three lines, "CAMISA  1/4", has 11 characters, which take 11 * 0.9 * 15 =
    // 148.5 mm at full size. That fits the 300 mm collar but not the 60 mm piece, where letters of
    // about 6 mm are the largest that fit unturned.
    const Case cases[] = {
        {"a collar: centred", box(0, 0, 300, 90), 3, false, false},
        {"a binding: one line along it", box(0, 0, 40, 450), 1, true, false},
        {"a small piece: smaller", box(0, 0, 60, 100), 3, false, true},
        {"a tiny square: the smallest letters", box(0, 0, 30, 30), 1, false, true},
    };
    PltOptions o;
    o.contents.frame = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerPiece p = placed(c.outline, "PUNHO", "G", "CAMISA", true);
        p.copy = 1;
        p.copies = 4;
        p.state = {200, 300, false, false, 0, false};
        // Setting the state does not by itself refresh the outline, and the containment check
        // below reads p.outline, so this call has to come before the plot is made.
        p.updateOutline();
        const std::string text = plot({p}, 1500, o);
        const Plot got = export_testing::parseHpgl(text);
        ASSERT_EQ(got.labels.size(), c.lines);
        for (const export_testing::PlotLabel& l : got.labels) {
            SCOPED_TRACE(l.text);
            EXPECT_EQ(l.turned, c.turned);
            EXPECT_EQ(l.letterMm < 15, c.smaller);
            EXPECT_GE(l.letterMm, 3);
            // The letters' box from the pen position, in marker millimetres: cells 0.9 of the
            // letter height wide; turned, the text runs up the paper and its letters to the left.
            const double length = 0.9 * l.letterMm * static_cast<double>(l.text.size());
            // This undoes the plot mapping for the pen position. Plot Y grows as marker y shrinks,
            // so a step up the paper is a negative step in marker y.
            const Vec2 at{l.at.x / 40, 1500 + 10 - l.at.y / 40};
            const Vec2 along = l.turned ? Vec2{0, -length} : Vec2{length, 0};
            const Vec2 up = l.turned ? Vec2{-l.letterMm, 0} : Vec2{0, -l.letterMm};
            for (const Vec2 corner : {at, at + along, at + up, at + along + up}) {
                if (c.lines == 1 && c.smaller)
                    continue; // nothing fits the tiny square: centred on it at the smallest
                EXPECT_TRUE(core::geom::contains(p.outline, corner)) << corner.x << " " << corner.y;
            }
        }
        // After a smaller label the text direction and the 15 mm letter size must both be
        // restored, or later labels would inherit the small letters. For the full-size cases this
        // only asks that a label is present.
        EXPECT_NE(text.find(c.smaller ? "DI1,0;\nSI0.900,1.500;\n" : "LB"), std::string::npos);
    }
}

TEST(PltLabels, LinesAreCentredOnTheAnchorAndStackedDownwards)
{
    MarkerPiece p = placed(box(0, 0, 400, 300), "FRENTE", "M", "CAMISA", true);
    PltOptions o;
    o.contents.labelMm = 10;
    const Plot got = export_testing::parseHpgl(plot({p}, 1500, o));
    ASSERT_EQ(labelTexts(got), (std::vector<std::string>{"FRENTE", "TAM M", "CAMISA"}));
    const Vec2 anchor = p.mapPoint(p.labelAnchor);
    // A letter cell is 9 mm wide here, so "FRENTE" takes 54 mm and starts 27 mm before the anchor.
    // In marker y the three lines sit 36.5, 20.5 and 4.5 mm less than the anchor. The tolerances
    // leave room for rounding to whole plotter units.
    for (size_t i = 0; i < 3; ++i) {
        const export_testing::PlotLabel& l = got.labels[i];
        SCOPED_TRACE(l.text);
        EXPECT_FALSE(l.turned);
        EXPECT_NEAR(l.at.x / 40 + l.text.size() * 9 * 0.5, anchor.x, 0.02);
        // 16 mm between lines, the last one lowest on the paper, 4.5 mm below the anchor.
        const double y = anchor.y - 4.5 - (2 - static_cast<double>(i)) * 16;
        EXPECT_NEAR(l.at.y, std::round((1500 - y + 10) * 40), 0.51);
    }

    MarkerPiece tall = placed(box(0, 0, 100, 400), "MANGA", "", "", true);
    ASSERT_TRUE(tall.tall);
    const std::string text = plot({tall}, 1500, o);
    EXPECT_NE(text.find("DI0,1;\nPU"), std::string::npos);
    const Plot turned = export_testing::parseHpgl(text);
    ASSERT_EQ(turned.labels.size(), 1u);
    EXPECT_TRUE(turned.labels[0].turned);
    // The \x03 ends the label text, and the direction goes back to horizontal straight after it;
    // otherwise the next label would run up the paper as well.
    EXPECT_NE(text.find("LBMANGA\x03\nDI1,0;\n"), std::string::npos) << text;

    o.contents.labelMm = 0;
    const std::string none = plot({p, tall}, 1500, o);
    EXPECT_EQ(none.find("LB"), std::string::npos);
    EXPECT_EQ(none.find("SI"), std::string::npos);
    EXPECT_EQ(none.find("DI0,1"), std::string::npos);
}

TEST(PltLabels, LabelLinesCarryTheChosenFields)
{
    MarkerPiece p = placed(box(0, 0, 600, 400), "FRENTE", "M", "CAMISA", true);
    p.copy = 2;
    p.copies = 3;
    struct Case
    {
        const char* what;
        bool type, size, model, copy;
        std::vector<std::string> lines;
    };
    // The copy number shares a line with the model, two spaces apart, and gets a line of its own
    // when the model is left out. A field switched off leaves no blank line behind.
    const Case cases[] = {
        {"all", true, true, true, true, {"FRENTE", "TAM M", "CAMISA  2/3"}},
        {"no type", false, true, true, true, {"TAM M", "CAMISA  2/3"}},
        {"no size", true, false, true, true, {"FRENTE", "CAMISA  2/3"}},
        {"no model", true, true, false, true, {"FRENTE", "TAM M", "2/3"}},
        {"no copy", true, true, true, false, {"FRENTE", "TAM M", "CAMISA"}},
        {"nothing", false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PltContents contents;
        contents.labelMm = 10;
        contents.type = c.type;
        contents.size = c.size;
        contents.model = c.model;
        contents.copy = c.copy;
        EXPECT_EQ(core::plt::labelLines(p, contents), c.lines);
    }
    // With no piece type set, the first line falls back to the piece's name.
    MarkerPiece unnamed = p;
    unnamed.piece.clear();
    unnamed.name = "PECA 7";
    EXPECT_EQ(core::plt::labelLines(unnamed, PltContents{}).front(), "PECA 7");
}

TEST(PltLabels, TextIsFoldedToPlotterAscii)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // A semicolon or \x03 left in a label could end a command or the label early, so both are
    // dropped, as are line breaks and tabs. A cut-off UTF-8 sequence turns into a space instead of
    // reading past the end. The \x87 literal is split from the "A" because A is a hex digit and
    // would be taken into the escape.
    const Case cases[] = {
        {"Calça", "Calca"},
        {"\xc3\x87"
         "A",
         "CA"},
        {"\xc3\x91", "?"},
        {"10\xe2\x82\xac", "10 "},
        {"a;b", "ab"},
        {"\x03x\n\ty", "xy"},
        {"fim\xc3", "fim "},
        {"R\xc3\xa9u", "Reu"},
        {"\xc3\xbc\xc3\x9c", "uU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(core::plt::labelText(c.in), c.out);
    }
}

TEST(ClipToBand, KeepsThePartsInsideTheBand)
{
    using Parts = std::vector<std::vector<Vec2>>;
    struct Case
    {
        const char* what;
        std::vector<Vec2> line;
        Parts parts;
    };
    // The band is 0 to 100 with both edges included. In the line that leaves and returns, the
    // crossings of 100 fall halfway along each segment, at x = 5 and x = 15, giving two separate
    // parts. A single point has no segment and yields nothing.
    const Case cases[] = {
        {"inside", {{0, 10}, {10, 20}, {20, 10}}, {{{0, 10}, {10, 20}, {20, 10}}}},
        {"leaves", {{0, 50}, {0, 150}}, {{{0, 50}, {0, 100}}}},
        {"leaves and comes back",
         {{0, 50}, {10, 150}, {20, 50}},
         {{{0, 50}, {5, 100}}, {{15, 100}, {20, 50}}}},
        {"across the whole band", {{0, -50}, {0, 150}}, {{{0, 0}, {0, 100}}}},
        {"along the lower edge", {{0, 0}, {10, 0}}, {{{0, 0}, {10, 0}}}},
        {"along the upper edge", {{0, 100}, {10, 100}}, {{{0, 100}, {10, 100}}}},
        {"level outside", {{0, -1}, {10, -1}}, {}},
        {"one point", {{0, 10}}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(core::plt::clipToBand(c.line, 0, 100), c.parts);
    }
}

// The plot text of strip j converted back to marker millimetres.
std::vector<std::vector<Vec2>> linesInMm(const std::string& text, double xOffset, double end,
                                         double margin = 10)
{
    // The inverse holds only for plots without calibration. For a strip ending at 760, plot Y 400
    // is 10 mm on paper and gives 760 + 10 - 10 = 760, the strip's far edge. xOffset is the room
    // kept free at the start of the plot, 40 mm when there are several strips.
    std::vector<std::vector<Vec2>> out;
    for (const std::vector<Vec2>& line : export_testing::parseHpgl(text).lines) {
        out.emplace_back();
        for (const Vec2& p : line)
            out.back().push_back({p.x / 40 - xOffset, end + margin - p.y / 40});
    }
    return out;
}

TEST(PltStrips, APieceAcrossTheSpliceIsDrawnInBothStripsAndLabelledOnce)
{
    PltOptions o = twoStrips();
    o.contents.labelMm = 10;
    o.contents.frame = false;
    o.contents.grain = false;
    // The centre of this piece, y = 750, lies in the overlap from 740 to 760 that both strips
    // cover, so a label chosen simply by strip range would come out twice.
    const MarkerPiece across = placed(box(100, 700, 300, 800), "FRENTE", "", "", true);
    const std::vector<std::string> texts = strips({across}, 1500, o);
    ASSERT_EQ(texts.size(), 2u);
    const std::pair<double, double> bands[] = {{0, 760}, {740, 1500}};
    size_t labels = 0;
    for (size_t j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        const auto lines = linesInMm(texts[j], 40, bands[j].second);
        // The outline's part, then the two splice marks' cross.
        ASSERT_GE(lines.size(), 1u);
        double lo = 1e9, hi = -1e9;
        // With frame and grain off, the first line of each strip is the clipped outline. Its y
        // range must end at the strip's own edge, within 0.013 mm, just over half a plotter unit.
        for (const Vec2& p : lines[0]) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        EXPECT_NEAR(lo, j == 0 ? 700 : 740, 0.013);
        EXPECT_NEAR(hi, j == 0 ? 760 : 800, 0.013);
        labels += count(texts[j], "LBFRENTE");
    }
    EXPECT_EQ(labels, 1u);
    // The one-file plot holds both strips, the second one stripGap after the first.
    const std::string all = plot({across}, 1500, o);
    EXPECT_EQ(count(all, "LBFRENTE"), 1u);
    EXPECT_EQ(count(all, "FAIXA "), 2u);
}

// Regression: an overlap option beyond half the usable paper (or below 0) is cut to what the
// strips really overlap; the label bands must use that too, or labels in between went missing
// (or came out twice).
TEST(PltStrips, EveryLabelIsWrittenOnceWhateverTheOverlapAsked)
{
    PltOptions o = noLabels();
    o.contents.labelMm = 5;
    o.paper = 300; // usable 280
    // On a 500 mm fabric: three strips (0, 260), (120, 380), (240, 500) for an overlap of 140.
    std::vector<MarkerPiece> pieces;
    // The pieces are 20 mm apart across the fabric, so label positions fall inside and outside
    // each overlap. Their x positions advance by 40 mm for a length of 30, which keeps them clear
    // of each other.
    for (double y = 30; y < 480; y += 20)
        pieces.push_back(placed(box(y * 2, y - 5, y * 2 + 30, y + 5),
                                "L" + std::to_string(static_cast<int>(y)), "", "", true));
    // An overlap of 200 is cut to 140, half of the usable 280. Three strips of (500 + 2 * 140) / 3
    // = 260 mm then start 120 mm apart. A negative overlap must not leave gaps in which labels
    // vanish.
    for (double overlap : {20.0, 200.0, -20.0}) {
        SCOPED_TRACE(overlap);
        o.overlap = overlap;
        const std::string text = plot(pieces, 500, o);
        for (const MarkerPiece& p : pieces)
            EXPECT_EQ(count(text, "LB" + p.piece + "\x03"), 1u) << p.piece;
    }
}

TEST(PltStrips, SpliceMarksAndBannersNameEachStrip)
{
    PltOptions o = noLabels();
    o.paper = 560; // usable 540: three strips on a 1500 mm fabric
    const std::vector<std::string> texts = strips({placed(box(0, 0, 1200, 100))}, 1500, o);
    ASSERT_EQ(texts.size(), 3u);
    // The letter names the splice and the number the cross along it, so matching marks on
    // neighbouring strips share a name. The middle strip has a splice on both sides and carries
    // both sets.
    const std::vector<std::string> want[] = {
        {"A1", "A2", "A3", "A4", "FAIXA 1/3  TECIDO 1500 MM"},
        {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "FAIXA 2/3  TECIDO 1500 MM"},
        {"B1", "B2", "B3", "B4", "FAIXA 3/3  TECIDO 1500 MM"},
    };
    for (size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const Plot got = export_testing::parseHpgl(texts[j]);
        EXPECT_EQ(labelTexts(got), want[j]);
        // Crosses at 0, 500, 1000 and the marker's end, 3 mm before each number.
        EXPECT_EQ(got.labels[3].at.x, (40 + 1200 + 3) * 40);
        EXPECT_TRUE(got.labels.back().turned);
        EXPECT_TRUE(texts[j].starts_with("IN;SP1;DI1,0;\n"));
        EXPECT_TRUE(texts[j].ends_with("DI1,0;\nPU;SP0;\n"));
    }
    // The one-file plot initialises the plotter once; it is not the strip files simply joined
    // together.
    EXPECT_EQ(count(plot({placed(box(0, 0, 1200, 100))}, 1500, o), "IN;"), 1u);
}

TEST(PltStrips, AnEmptyMarkerKeepsHeaderTrailerAndOneCrossPerSplice)
{
    EXPECT_EQ(plot({}, 1500, noLabels()), "IN;SP1;DI1,0;\nPU;SP0;\n");
    const std::vector<std::string> texts = strips({}, 1500, twoStrips());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(labelTexts(export_testing::parseHpgl(texts[0])),
              (std::vector<std::string>{"A1", "FAIXA 1/2  TECIDO 1500 MM"}));
    // With no length to mark, the crosses at the start and at the end fall together and must be
    // drawn once.
    EXPECT_EQ(count(texts[1], "PD"), 2u); // one cross: its two strokes
}

TEST(PltStrips, MarkSpacingThatIsNotPositiveStillEnds)
{
    // Stepping by 0 or -5 would never reach the end of the marker, and NaN makes each comparison
    // false. Such values leave just the crosses at the two ends, hence A1 and A2.
    for (double marks : {0.0, -5.0, std::nan("")}) {
        SCOPED_TRACE(marks);
        PltOptions o = twoStrips();
        o.marks = marks;
        const std::vector<std::string> texts = strips({placed(box(0, 0, 1200, 100))}, 1500, o);
        EXPECT_EQ(labelTexts(export_testing::parseHpgl(texts[0])),
                  (std::vector<std::string>{"A1", "A2", "FAIXA 1/2  TECIDO 1500 MM"}));
    }
}

// Regression: the caller passes pieces whose box reaches 0.01 mm beyond a selvedge; their
// outline must reach the plotter closed. Splice edges are clipped exactly.
TEST(PltStrips, OutlinesOnTheSelvedgeWithinTheirToleranceArePlottedClosed)
{
    PltOptions o = noLabels();
    o.contents.frame = false;
    struct Case
    {
        const char* what;
        double paper;
        MarkerPiece piece;
        size_t strip;
        double end;
        double xOffset;
    };
    const Case cases[] = {
        {"one strip, near selvedge", 0, placed(box(100, -0.005, 200, 50)), 0, 1500, 0},
        {"one strip, far selvedge", 0, placed(box(100, 1450, 200, 1500.009)), 0, 1500, 0},
        {"first of two", 900, placed(box(100, -0.009, 200, 50)), 0, 760, 40},
        {"last of two", 900, placed(box(100, 1450, 200, 1500.005)), 1, 1500, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.paper = c.paper;
        const auto lines = linesInMm(strips({c.piece}, 1500, o)[c.strip], c.xOffset, c.end);
        ASSERT_GE(lines.size(), 1u);
        // Four corners plus the repeated first one. Clipping exactly at the selvedge would have
        // split the outline or left its ends apart.
        EXPECT_EQ(lines[0].size(), 5u);
        EXPECT_EQ(lines[0].front(), lines[0].back());
    }
    // Here the 0.005 mm excess is past a splice edge at 760, not a selvedge, so the outline is cut
    // there and its first part stays open.
    o.paper = 900;
    const auto splice = linesInMm(strips({placed(box(0, 700, 50, 760.005))}, 1500, o)[0], 40, 760);
    ASSERT_GE(splice.size(), 1u);
    EXPECT_NE(splice[0].front(), splice[0].back());
}

TEST(PltInfoBlock, TheBlockTakesItsPlaceAndTheMarkerMakesRoom)
{
    const MarkerPiece piece = placed(box(0, 0, 500, 100));
    PltOptions o = noLabels();
    o.contents.frame = false;
    o.infoLines = {"LINHA 1", "LINHA 2"};
    const double h = 8;
    const double sp = 12.8;
    struct Case
    {
        int place;
        Vec2 firstLabel; // marker mm of the first line, plot x offset included
        Vec2 secondLabel;
        double pieceX; // where the piece's first point lands, mm on the plot
        double margin; // of the strip
        bool turned;
    };
    const double endExtent = 2 * sp + 30;  // along the length
    const double sideExtent = 1 * sp + 15; // across: both lines in one row of two columns
    // Place 0 shifts the piece along by 55.6 mm, while place 1 follows the marker's end and moves
    // nothing. Place 2 lies beyond y = 0 and leaves the piece where it was. Place 3 lies beyond
    // the far selvedge, from which plot Y is counted, so the margin grows to 37.8 mm and
    // everything moves up.
    const Case cases[] = {
        {0, {10 + h, 1490}, {10 + h + sp, 1490}, endExtent, 10, true},
        {1, {500 + 20 + h, 1490}, {500 + 20 + h + sp, 1490}, 0, 10, true},
        {2,
         {0, -sideExtent + sp - 0.3 * h},
         {7 * 7.2 + 40, -sideExtent + sp - 0.3 * h},
         0,
         10,
         false},
        {3,
         {0, 1510 + sp - 0.3 * h},
         {7 * 7.2 + 40, 1510 + sp - 0.3 * h},
         0,
         10 + sideExtent,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        o.infoPlace = c.place;
        const std::string text = plot({piece}, 1500, o);
        const Plot got = export_testing::parseHpgl(text);
        ASSERT_EQ(got.labels.size(), 2u);
        const auto at = [&](Vec2 p) {
            return Vec2{std::round(p.x * 40), std::round((1500 - p.y + c.margin) * 40)};
        };
        EXPECT_EQ(got.labels[0].at, at(c.firstLabel));
        EXPECT_EQ(got.labels[1].at, at(c.secondLabel));
        EXPECT_EQ(got.labels[0].turned, c.turned);
        EXPECT_EQ(got.lines[0].front(), at({c.pieceX, 0}));
        EXPECT_TRUE(text.starts_with("IN;SP1;DI1,0;\nSI0.480,0.800;\n"));
    }
    // Without lines there is no block wherever it was asked for.
    o.infoLines = {"   "};
    o.infoPlace = 3;
    EXPECT_EQ(plot({piece}, 1500, o), plot({piece}, 1500, noFrame(noLabels())));
}

TEST(PltFiles, OneFilePerStripNamedAfterTheChosenFile)
{
    QTemporaryDir dir;
    // The dot in the folder name must not be taken for the start of the file's extension:
    // "m.1/risco" has none, so the strip suffix goes at the very end.
    QDir(dir.path()).mkdir("m.1");
    const std::vector<MarkerPiece> pieces{frenteM()};
    struct Case
    {
        QString chosen;
        PltOptions o;
        QStringList files;
    };
    const Case cases[] = {
        {"risco.plt", twoStrips(), {"risco_faixa1.plt", "risco_faixa2.plt"}},
        {"m.1/risco", twoStrips(), {"m.1/risco_faixa1", "m.1/risco_faixa2"}},
        {"um.plt", noLabels(), {"um.plt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        std::string error;
        // The old entry shows that writeStrips replaces the list instead of adding to it.
        std::vector<std::wstring> written{L"stale"};
        ASSERT_TRUE(core::plt::writeStrips(dir.filePath(c.chosen).toStdWString(), pieces, 1500,
                                           error, written, c.o));
        const std::vector<std::string> texts = core::plt::stripTexts(pieces, 1500, c.o);
        ASSERT_EQ(written.size(), static_cast<size_t>(c.files.size()));
        for (qsizetype j = 0; j < c.files.size(); ++j) {
            const QString path = dir.filePath(c.files[j]);
            EXPECT_EQ(written[j], path.toStdWString());
            EXPECT_EQ(readFile(path), texts[j]);
        }
    }
}

TEST(PltFiles, FailuresNameTheFileAndKeepWhatWasWritten)
{
    QTemporaryDir dir;
    // The folder makes creating the second file fail after the first has been written. The first
    // file stays on disk and is the only one listed, so the caller can tell how far the export
    // got.
    QDir(dir.path()).mkdir("risco_faixa2.plt"); // a folder where the second strip should go
    std::string error;
    std::vector<std::wstring> written;
    EXPECT_FALSE(core::plt::writeStrips(dir.filePath("risco.plt").toStdWString(), {frenteM()}, 1500,
                                        error, written, twoStrips()));
    EXPECT_EQ(error, "Não foi possível criar risco_faixa2.plt.");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdWString(written[0])));

    // Clearing the message ensures that the next comparison sees what writeMarker itself reports
    // when the target folder does not exist.
    error.clear();
    EXPECT_FALSE(core::plt::writeMarker(dir.filePath("sem/pasta.plt").toStdWString(), {frenteM()},
                                        1500, error, noLabels()));
    EXPECT_EQ(error, "Não foi possível criar o arquivo.");
    ASSERT_TRUE(core::plt::writeMarker(dir.filePath("risco.plt").toStdWString(), {frenteM()}, 1500,
                                       error, noLabels()));
    EXPECT_EQ(readFile(dir.filePath("risco.plt")), kGolden);
}

} // namespace
