/*
 * Checks the strip plan, the layout of the information block, its effective place and the frame of
 * each strip against fixed numbers. A plan from planStrips goes into stripFrame, which also fills
 * the InfoBlock of the strip that carries it. The tests share no state, and the case tables run
 * under SCOPED_TRACE so that a failure names its row.
 */
#include "io/export/plt_strips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using core::plt::InfoBlock;
using core::plt::StripPlan;
using Strips = std::vector<std::pair<double, double>>;

// With the default margin on both sides the usable width is the paper less 20, so paper(900)
// leaves 880 mm.
PltOptions paper(double width, double margin = 10, double overlap = 20)
{
    PltOptions o;
    o.paper = width;
    o.margin = margin;
    o.overlap = overlap;
    return o;
}

void expectStrips(const Strips& got, const Strips& want)
{
    // A failed ASSERT leaves only this helper, which keeps the loop from indexing past the shorter
    // list; the calling test goes on with its other checks.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << "strip " << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << "strip " << i;
    }
}

TEST(PlanStrips, CutsTheWidthIntoEqualOverlappingStrips)
{
    struct Case
    {
        const char* what;
        PltOptions o;
        Strips strips;
        double usable;
        double overlap;
    };
    // With 880 mm usable and 20 mm overlap, 1500 mm takes two strips of (1500 + 20) / 2 = 760 mm,
    // the second starting at 740. An overlap of 600 is cut to 440 and gives three strips of (1500
    // + 2 x 440) / 3 = 793.33 mm, starting 353.33 mm apart.
    const Case cases[] = {
        {"no paper limit", PltOptions{}, {{0, 1500}}, 1500, 0},
        {"negative paper", paper(-5), {{0, 1500}}, 1500, 0},
        {"usable paper equals the fabric", paper(1520), {{0, 1500}}, 1500, 0},
        {"two strips", paper(900), {{0, 760}, {740, 1500}}, 880, 20},
        {"overlap cut to half the usable width",
         paper(900, 10, 600),
         {{0, 2380.0 / 3}, {1060.0 / 3, 3440.0 / 3}, {2120.0 / 3, 1500}},
         880,
         440},
        {"negative overlap counts as none", paper(900, 10, -5), {{0, 750}, {750, 1500}}, 880, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StripPlan plan = core::plt::planStrips(1500, c.o);
        expectStrips(plan.strips, c.strips);
        EXPECT_EQ(plan.usable, c.usable);
        EXPECT_EQ(plan.single, c.strips.size() == 1);
        EXPECT_EQ(plan.overlap, c.overlap);
    }
}

TEST(PlanStrips, PaperWithoutRoomBesideTheMarginsStillGivesStrips)
{
    // Usable width 1 (never 0 or below), overlap clamped to 0.5: strips of 1 mm every 0.5 mm.
    const StripPlan plan = core::plt::planStrips(100, paper(10, 10, 20));
    EXPECT_EQ(plan.usable, 1);
    EXPECT_EQ(plan.overlap, 0.5);
    // The strips advance by 0.5 mm: (100 - 0.5) / 0.5 = 199 of them.
    ASSERT_EQ(plan.strips.size(), 199u);
    EXPECT_NEAR(plan.strips[1].first, 0.5, 1e-12);
    EXPECT_NEAR(plan.strips[1].second, 1.5, 1e-12);
    EXPECT_EQ(plan.strips.back().second, 100);
}

TEST(LayoutInfo, CleansTheLines)
{
    PltOptions o;
    o.infoLines = {"Área: 12,5 m²", "   ", "", "Ângulo 90°  ", "1ª peça nº 3", "x³;"};
    const InfoBlock b = core::plt::layoutInfo(o, 1, 1500, 1000);
    EXPECT_EQ(b.lines,
              (std::vector<std::string>{"Area: 12,5 m2", "Angulo 90o", "1a peca no 3", "x3"}));
    // Counted after folding and trimming: "Area: 12,5 m2" is the longest line left.
    EXPECT_EQ(b.maxChars, 13u);
    EXPECT_EQ(b.rows, 4);

    o.infoLines = {" ", "", "\xe2\x82\xac"}; // a euro sign becomes a space, then nothing
    for (int place = 0; place < 4; ++place) {
        const InfoBlock none = core::plt::layoutInfo(o, place, 1500, 1000);
        EXPECT_TRUE(none.lines.empty());
        EXPECT_EQ(none.extent, 0);
        EXPECT_EQ(none.textMm, 8);
    }
}

TEST(LayoutInfo, LetterSizeAndRoomByPlace)
{
    struct Case
    {
        const char* what;
        int place;
        double textMm; // asked
        size_t lines;  // of `chars` characters each
        size_t chars;
        double available;
        double length;
        double height; // laid out
        int columns;
        int rows;
        double extent;
    };
    // Places 0 and 1 add 30 mm to the rows, places 2 and 3 add 15. The long line has 100 - 20 = 80
    // mm for 100 letters of 0.9 x the height, so the height falls to 80 / 90 = 0.89 mm. Above, a
    // column takes 10 x 7.2 + 40 = 112 mm, so 1000 mm hold 8 columns and ten lines need 2 rows.
    const Case cases[] = {
        {"start, clamped to 50", 0, 100, 2, 10, 1500, 1000, 50, 1, 2, 2 * 80 + 30},
        {"end, clamped to 2", 1, 1, 3, 10, 1500, 1000, 2, 1, 3, 3 * 3.2 + 30},
        {"a long line on a narrow strip shrinks below 2", 1, 8, 1, 100, 100, 1000, 80.0 / 90, 1, 1,
         1.6 * 80.0 / 90 + 30},
        {"above, in columns along the marker", 2, 8, 10, 10, 700, 1000, 8, 8, 2, 2 * 12.8 + 15},
        {"below, a short marker gives one column", 3, 8, 3, 10, 700, 50, 8, 1, 3, 3 * 12.8 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PltOptions o;
        o.infoTextMm = c.textMm;
        o.infoLines.assign(c.lines, std::string(c.chars, 'A'));
        const InfoBlock b = core::plt::layoutInfo(o, c.place, c.available, c.length);
        EXPECT_NEAR(b.textMm, c.height, 1e-12);
        EXPECT_NEAR(b.lineSpacing, 1.6 * c.height, 1e-12);
        EXPECT_NEAR(b.charWidth, 0.9 * c.height, 1e-12);
        EXPECT_EQ(b.columns, c.columns);
        EXPECT_EQ(b.rows, c.rows);
        EXPECT_NEAR(b.extent, c.extent, 1e-9);
    }
}

TEST(InfoPlace, ABlockBesideTheFabricThatDoesNotFitGoesToTheEnd)
{
    // Paper 800, margin 10, no overlap: two strips of 750 mm leave 30 mm of paper beside each.
    PltOptions o = paper(800, 10, 0);
    // Beside the fabric every line counts as one row: extent 1.6 x 8 + 15 = 27.8 fits.
    o.infoLines = {"EFICIENCIA 85%", "PECAS 12"};
    for (int place : {2, 3})
        EXPECT_EQ(core::plt::infoPlace(1500,
                                       [&] {
                                           PltOptions p = o;
                                           p.infoPlace = place;
                                           return p;
                                       }()),
                  place);
    o.infoTextMm = 10; // extent 1.6 x 10 + 15 = 31 does not
    struct Case
    {
        double paper;
        int place;
        int effective;
    };
    // On 800 mm paper the 31 mm block exceeds the 30 mm left over, so places 2 and 3 turn into 1;
    // without a paper limit they stay. A place outside 0 to 3 counts as 1.
    for (const Case& c : {Case{800, 2, 1}, Case{800, 3, 1}, Case{0, 2, 2}, Case{0, 3, 3},
                          Case{800, 0, 0}, Case{800, 1, 1}, Case{800, 7, 1}}) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " place " << c.place);
        o.paper = c.paper;
        o.infoPlace = c.place;
        EXPECT_EQ(core::plt::infoPlace(1500, o), c.effective);
    }
}

TEST(StripFrame, TheStripThatCarriesTheBlockMakesRoomForIt)
{
    const PltOptions base = [] {
        PltOptions o = paper(900);
        o.infoLines = {"RISCO 1", "LARGURA 1500"};
        return o;
    }();
    const StripPlan plan = core::plt::planStrips(1500, base);
    struct Case
    {
        int place;
        size_t carrier;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{3, 1}}) {
        for (size_t j = 0; j < 2; ++j) {
            SCOPED_TRACE(testing::Message() << "place " << c.place << " strip " << j);
            InfoBlock block;
            // A leftover line shows whether stripFrame empties the block of a strip that carries
            // none.
            block.lines = {"stale"};
            const core::plt::StripFrame f =
                core::plt::stripFrame(plan, j, 40, 2000, base, c.place, block);
            const bool carries = j == c.carrier;
            EXPECT_EQ(f.hasInfo, carries);
            EXPECT_EQ(block.lines.size(), carries ? 2u : 0u);
            const double e = block.extent;
            // The room goes where the block is drawn: before the marker, after it with a 20 mm
            // gap, or across the paper. Place 3 also widens the margin, since the paper's Y counts
            // from the strip's end.
            EXPECT_EQ(f.xOffset, 40 + (carries && c.place == 0 ? e : 0));
            EXPECT_EQ(f.extraEnd, carries && c.place == 1 ? e + 20 : 0);
            EXPECT_EQ(f.extraWidth, carries && c.place >= 2 ? e : 0);
            EXPECT_EQ(f.options.margin, 10 + (carries && c.place == 3 ? e : 0));
            // With an extent of 0 the checks above could hardly tell whether room was made.
            EXPECT_GT(carries ? e : 1, 0);
        }
    }
    PltOptions blank = base;
    blank.infoLines = {"  ", ""};
    InfoBlock block;
    EXPECT_FALSE(core::plt::stripFrame(plan, 1, 40, 2000, blank, 1, block).hasInfo);
    EXPECT_EQ(core::plt::stripFrame(plan, 1, 40, 2000, blank, 1, block).extraEnd, 0);
}

} // namespace
