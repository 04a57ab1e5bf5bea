/*
 * Pins down the cutter file word by word, and the notch geometry behind it. faca() writes for a
 * fabric 1500 mm wide and checks the head, then body() strips the head and the first piece number
 * so that cases list only what differs. Most pieces are a 100 mm square at the origin, where
 * marker (x, y) becomes X 10x, Y 15000 - 10y. Recognising marks, placing cuts and ordering knife
 * words are tested separately, so a failure shows which step changed.
 */
#include "io/export/iso_faca_writer.h"

#include <gtest/gtest.h>

#include "io/export/testing/export_fixtures.h"

namespace {

using core::Vec2;
using export_testing::box;
using export_testing::frenteM;
using export_testing::placed;

const char* kHead = "H1*ZX0*G71*D2*M15*D2*M15*";

// Default options turn Y round and cut each notch as deep as its mark is long. The head is checked
// on each call because body() removes it by length alone, without looking at it.
std::string faca(const std::vector<MarkerPiece>& pieces, const FacaOptions& f = {},
                 const PltContents& c = isoDefaultContents())
{
    std::string text = core::iso::writeFaca(pieces, 1500, f, c);
    EXPECT_TRUE(text.starts_with(kHead));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    return text;
}

// The words after the head and the piece number of the one piece written.
std::string body(const std::string& text)
{
    // Holds only for a file whose first piece is N1. The end word stays in the result, so cases
    // must expect it as well.
    return text.substr(std::string(kHead).size() + std::string("N1*D2*M15*").size());
}

// A 100 mm square at (0..100)² whose internal lines are `internals` (marker coordinates).
MarkerPiece squareWith(std::vector<std::vector<Vec2>> internals)
{
    // The lines are set without a kind, so whether one is a notch mark is decided by its shape:
    // two points, length and distance from the outline. squareWithMarks() states the kind instead.
    MarkerPiece p = placed(box(0, 0, 100, 100), "FRENTE");
    p.internals = std::move(internals);
    return p;
}

TEST(IsoFaca, GoldenSquareIsTheSameUnderAnyLocale)
{
    const std::string golden = "H1*ZX0*G71*D2*M15*D2*M15*N1*D2*M15*X0Y15000*M14*X1000Y15000*"
                               "X1000Y14000*X0Y14000*X0Y15000*D2*M15*QX1000Y0*M00*";
    EXPECT_EQ(faca({frenteM()}), golden);
    export_testing::CommaLocale comma;
    ASSERT_TRUE(comma.active);
    EXPECT_EQ(core::iso::writeFaca({frenteM()}, 1500, {}, isoDefaultContents()), golden);
}

TEST(IsoFaca, WordsInTenthsWithEveryPointWhereItLies)
{
    // Without the flip Y is 10y itself. Rounding to whole tenths turns -0.004 mm and -0.006 mm
    // into plain 0, and 20.04 mm into 200.
    FacaOptions plain;
    plain.flipY = false;
    // The scale applies after the flip: y = 500 gives 10 x (1500 - 500) x 0.99 = 9900. The end
    // word is scaled too, 200 mm giving QX2020, so it agrees with the farthest X written.
    FacaOptions calibrated;
    calibrated.scaleX = 1.01;
    calibrated.scaleY = 0.99;
    struct Case
    {
        const char* what;
        FacaOptions f;
        MarkerPiece piece;
        std::string body;
    };
    const Case cases[] = {
        {"marker y as it is, negatives written 0", plain, placed(box(-0.004, -0.006, 10, 20.04)),
         "X0Y0*M14*X100Y0*X100Y200*X0Y200*X0Y0*D2*M15*QX100Y0*M00*"},
        // Never pulled to the edge, which would cut the piece reshaped: the caller leaves out
        // what lies off the fabric.
        {"a point before the start written where it lies", plain, placed(box(-5, 0, 10, 20)),
         "X-50Y0*M14*X100Y0*X100Y200*X-50Y200*X-50Y0*D2*M15*QX100Y0*M00*"},
        {"calibrated", calibrated, placed(box(100, 500, 200, 600)),
         "X1010Y9900*M14*X2020Y9900*X2020Y8910*X1010Y8910*X1010Y9900*D2*M15*QX2020Y0*M00*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body(faca({c.piece}, c.f)), c.body);
    }
}

TEST(IsoFaca, NotchMarksAreShortLinesStartingAtTheOutline)
{
    const MarkerPiece p = squareWith({});
    struct Case
    {
        const char* what;
        std::vector<Vec2> line;
        bool notch;
    };
    // The cases stand on both sides of each limit: 0.5 mm long passes and 0.4 fails, 15 mm passes
    // and 20 fails, 0.6 mm from the outline passes and 1 fails. Only the nearer end has to be
    // close, whichever is listed first. A third point rules a line out even when its length and
    // distance would fit.
    const Case cases[] = {
        {"4 mm, 0.3 mm from the outline", {{50, 0.3}, {50, 4.3}}, true},
        {"inner end listed first", {{50, 5}, {50, 0.5}}, true},
        {"0.5 mm long, on the outline", {{0, 50}, {0.5, 50}}, true},
        {"15 mm long", {{0, 50}, {15, 50}}, true},
        {"0.6 mm away", {{99.4, 50}, {95, 50}}, true},
        {"too short", {{0, 50}, {0.4, 50}}, false},
        {"20 mm long", {{50, 0}, {50, 20}}, false},
        {"both ends 1 mm from the outline", {{1, 50}, {5, 50}}, false},
        {"three points", {{50, 0}, {50, 2}, {50, 4}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(core::iso::isNotch(p, c.line), c.notch);
    }
}

TEST(IsoFaca, NotchSegmentsArePlacedWithTheOutlineEndFirst)
{
    MarkerPiece p =
        export_testing::moved(box(-50, -50, 50, 50), {300, 700, true, false, 0, false}, "FRENTE");
    // The first mark lists its inner end first, so its ends must be swapped. The last line is
    // short enough but lies 40 mm from the outline, so it is no notch.
    p.internals = {{{0, -45}, {0, -50}}, {{-50, 10}, {-46, 10}}, {{0, 0}, {10, 0}}};
    const auto notches = core::iso::notchSegments(p);
    // The entries are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(notches.size(), 2u);
    // Turned half a turn: own (0, -50) lands at (300, 750).
    EXPECT_EQ(notches[0], (std::pair<Vec2, Vec2>{{300, 750}, {300, 745}}));
    EXPECT_EQ(notches[1], (std::pair<Vec2, Vec2>{{350, 690}, {346, 690}}));
}

TEST(IsoFaca, ALineKnownToBeDrawnIsNeverCutAsANotch)
{
    // A 12.5 mm hem mark drawn from the outline: the notch rule alone would take it.
    MarkerPiece p = export_testing::placed(box(0, 0, 100, 100), "FRENTE");
    // All three start on the outline and differ in kind. Drawn is refused although its shape fits,
    // Unknown falls back to the shape rule and passes at 12.5 mm, and Notch is taken at 30 mm,
    // twice the length the shape rule allows.
    p.addInternal({{20, 0}, {20, 12.5}}, core::LineKind::Drawn);
    p.addInternal({{40, 0}, {40, 12.5}}, core::LineKind::Unknown);
    p.addInternal({{60, 0}, {60, 30}}, core::LineKind::Notch);
    const auto notches = core::iso::notchSegments(p);
    EXPECT_EQ(notches,
              (std::vector<std::pair<Vec2, Vec2>>{{{40, 0}, {40, 12.5}}, {{60, 0}, {60, 30}}}));
    PltContents c = isoDefaultContents();
    c.internals = true;
    // The text searched for runs from the piece number to the lowering of the knife on the
    // outline, so a notch mark written as a line in between would break the match.
    const std::string file = core::iso::writeFaca({p}, 1500, FacaOptions{}, c);
    // The drawn line is cut as a line, the notches only from the outline.
    EXPECT_NE(file.find("N1*D2*M15*X200Y15000*M14*X200Y14875*D2*M15*X0Y15000*M14*"),
              std::string::npos)
        << file;
}

TEST(IsoFaca, TheKnifeCutsEachNotchInAndOutFromTheOutline)
{
    // The square walks (0,0) → (100,0) → (100,100) → (0,100); Y = 1500 - y in tenths.
    const std::vector<Vec2> notch{{30, 0}, {30, 5}};
    const std::vector<Vec2> slit{{50, 20}, {50, 60}}; // 40 mm: an internal line
    // Paired below with contents that include internal lines: a mark must not come back as an
    // ordinary line when notches are switched off.
    FacaOptions noNotches;
    noNotches.notches = false;
    FacaOptions deep;
    deep.depth = 7;
    PltContents internals = isoDefaultContents();
    internals.internals = true;
    struct Case
    {
        const char* what;
        std::vector<std::vector<Vec2>> lines;
        FacaOptions f;
        PltContents c;
        std::string body;
    };
    // A notch at (30, 0) reads: reach X300Y15000, M19, inner end X300Y14950, knife up, back to
    // X300Y15000, knife down, go on. At the corner (100, 0) the nearest point counts as the end of
    // the first side, so the path gets a point of its own there and the vertex follows, giving
    // X1000Y15000 once more. A notch on the start vertex comes right after the first M14. Two
    // notches on one side are sorted along it, so x = 20 is cut before x = 70 although listed
    // second.
    const Case cases[] = {
        {"notch on the first side",
         {notch},
         {},
         isoDefaultContents(),
         "X0Y15000*M14*X300Y15000*M19*X300Y14950*D2*M15*X300Y15000*M14*X1000Y15000*X1000Y14000*"
         "X0Y14000*X0Y15000*D2*M15*"},
        {"notches off: not cut at all",
         {notch},
         noNotches,
         internals,
         "X0Y15000*M14*X1000Y15000*X1000Y14000*X0Y14000*X0Y15000*D2*M15*"},
        {"cut 7 mm deep",
         {notch},
         deep,
         isoDefaultContents(),
         "X0Y15000*M14*X300Y15000*M19*X300Y14930*D2*M15*X300Y15000*M14*X1000Y15000*X1000Y14000*"
         "X0Y14000*X0Y15000*D2*M15*"},
        {"internal lines before the outline, notch marks not among them",
         {slit, notch},
         {},
         internals,
         "X500Y14800*M14*X500Y14400*D2*M15*X0Y15000*M14*X300Y15000*M19*X300Y14950*D2*M15*"
         "X300Y15000*M14*X1000Y15000*X1000Y14000*X0Y14000*X0Y15000*D2*M15*"},
        // The corner is nearest to the end of the side before it: cut on reaching the corner.
        {"at a corner further on",
         {{{100, 0}, {96, 4}}},
         {},
         isoDefaultContents(),
         "X0Y15000*M14*X1000Y15000*M19*X960Y14960*D2*M15*X1000Y15000*M14*X1000Y15000*"
         "X1000Y14000*X0Y14000*X0Y15000*D2*M15*"},
        {"at the start vertex itself",
         {{{0, 0}, {5, 5}}},
         {},
         isoDefaultContents(),
         "X0Y15000*M14*M19*X50Y14950*D2*M15*X0Y15000*M14*X1000Y15000*X1000Y14000*X0Y14000*"
         "X0Y15000*D2*M15*"},
        // Regression: of two notches starting at one vertex only the last used to be cut.
        {"two at the start vertex: both cut",
         {{{0, 0}, {4, 4}}, {{0, 0}, {0, 5}}},
         {},
         isoDefaultContents(),
         "X0Y15000*M14*M19*X40Y14960*D2*M15*X0Y15000*M14*M19*X0Y14950*D2*M15*X0Y15000*M14*"
         "X1000Y15000*X1000Y14000*X0Y14000*X0Y15000*D2*M15*"},
        {"two on one side in order along it",
         {{{70, 0}, {70, 3}}, {{20, 0}, {20, 3}}},
         {},
         isoDefaultContents(),
         "X0Y15000*M14*X200Y15000*M19*X200Y14970*D2*M15*X200Y15000*M14*X700Y15000*M19*X700Y14970*"
         "D2*M15*X700Y15000*M14*X1000Y15000*X1000Y14000*X0Y14000*X0Y15000*D2*M15*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The end word is the same for each case because the length is taken from the outline's
        // vertices, not from notches or internal lines.
        EXPECT_EQ(body(faca({squareWith(c.lines)}, c.f, c.c)), c.body + "QX1000Y0*M00*");
    }
}

TEST(IsoFaca, PiecesAreNumberedInCuttingOrderAndTheEndCarriesTheLength)
{
    // The pieces are listed out of cutting order: the one at x = 100 must become N1 and the one at
    // x = 300 N2. The two-point contour takes no number, and its x = 900 must not reach the end
    // word, which stays at 450 mm, QX4500.
    const std::vector<MarkerPiece> pieces{placed(box(300, 0, 450, 50)),
                                          placed({{0, 0}, {900, 0}}, "TWO POINTS"),
                                          placed(box(100, 0, 200, 50))};
    const std::string text = faca(pieces);
    EXPECT_NE(text.find("N1*D2*M15*X1000Y15000*"), std::string::npos);
    EXPECT_NE(text.find("N2*D2*M15*X3000Y15000*"), std::string::npos);
    EXPECT_EQ(text.find("N3*"), std::string::npos);
    EXPECT_TRUE(text.ends_with("QX4500Y0*M00*"));

    PltContents nothing = isoDefaultContents();
    // With the contour off a piece still gets its number, but its notch goes too, being cut from
    // the outline. The length is gathered along with the contour, so it stays 0.
    nothing.contour = false;
    EXPECT_EQ(faca({squareWith({{{30, 0}, {30, 5}}})}, {}, nothing),
              std::string(kHead) + "N1*D2*M15*QX0Y0*M00*");
    EXPECT_EQ(faca({}), std::string(kHead) + "QX0Y0*M00*");
}

} // namespace

namespace {

// The square's notch marks as Notch lines (what a pattern file's notch layer gives).
MarkerPiece squareWithMarks(const std::vector<std::vector<Vec2>>& marks)
{
    // Stating the kind makes a line a mark at any distance from the outline. Marks 10 mm inside
    // would fail the shape rule and never reach the depth test in notchCuts().
    MarkerPiece p = placed(box(0, 0, 100, 100), "FRENTE");
    for (const std::vector<Vec2>& m : marks)
        p.addInternal(m, core::LineKind::Notch);
    return p;
}

bool near(Vec2 a, Vec2 b)
{
    // Cut points come from interpolation along a side and from unit vectors, so the last bits may
    // differ from the round numbers expected.
    return (a - b).length() < 1e-9;
}

TEST(IsoFaca, ANotchIsCutFromTheOutlinePointNearestItsMarkOrNotAtAll)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<Vec2>> marks;
        double depth;
        std::vector<core::iso::NotchCut> cuts;
        int offOutline;
    };
    // Depth 0 means the mark's own length. A mark is refused when its gap to the outline exceeds
    // the depth: 10 mm inside and 5 mm long fails, but with 15 mm notches it is reached and cut
    // from (30, 0) to (30, 15). A mark from y = -2 to 3 counts only its 3 mm inside. One pointing
    // outwards is reversed, and one along the edge is turned square to it. A repeated cut is
    // dropped without being counted as off the outline.
    const Case cases[] = {
        {"on the outline", {{{30, 0}, {30, 5}}}, 0, {{{30, 0}, {30, 5}}}, 0},
        {"0.3 mm inside: cut from the outline, its own length deep",
         {{{50, 0.3}, {50, 4.3}}},
         0,
         {{{50, 0}, {50, 4}}},
         0},
        {"both ends 10 mm inside: not cut", {{{30, 10}, {30, 15}}}, 0, {}, 1},
        {"10 mm inside, 7 mm notches: not cut", {{{30, 10}, {30, 15}}}, 7, {}, 1},
        {"10 mm inside, 15 mm notches: reached, cut from the outline",
         {{{30, 10}, {30, 15}}},
         15,
         {{{30, 0}, {30, 15}}},
         0},
        {"crossing the outline: the part inside",
         {{{40, -2}, {40, 3}}},
         0,
         {{{40, 0}, {40, 3}}},
         0},
        {"crossing, 7 mm notches", {{{40, 3}, {40, -2}}}, 7, {{{40, 0}, {40, 7}}}, 0},
        {"just outside, pointing out: cut inwards",
         {{{60, -1}, {60, -5}}},
         0,
         {{{60, 0}, {60, 4}}},
         0},
        {"along the outline, 0.2 mm inside: cut square to it",
         {{{20, 0.2}, {24, 0.2}}},
         0,
         {{{20, 0}, {20, 4}}},
         0},
        {"marked on the cut line and again 10 mm inside: cut once",
         {{{70, 0}, {70, 5}}, {{70, 10}, {70, 15}}},
         0,
         {{{70, 0}, {70, 5}}},
         1},
        {"marked twice, both within 15 mm notches: one cut",
         {{{70, 0}, {70, 5}}, {{70, 10}, {70, 15}}},
         15,
         {{{70, 0}, {70, 15}}},
         0},
        {"at a corner", {{{100, 0}, {96, 4}}}, 0, {{{100, 0}, {96, 4}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const core::iso::NotchCuts got = core::iso::notchCuts(squareWithMarks(c.marks), c.depth);
        EXPECT_EQ(got.offOutline.size(), static_cast<size_t>(c.offOutline));
        // Equal counts are required before the loop, which reads both lists by the same index.
        ASSERT_EQ(got.cuts.size(), c.cuts.size());
        for (size_t i = 0; i < c.cuts.size(); ++i) {
            EXPECT_TRUE(near(got.cuts[i].at, c.cuts[i].at))
                << got.cuts[i].at.x << " " << got.cuts[i].at.y;
            EXPECT_TRUE(near(got.cuts[i].inner, c.cuts[i].inner))
                << got.cuts[i].inner.x << " " << got.cuts[i].inner.y;
        }
    }
}

TEST(IsoFaca, TheKnifePathLeavesTheOutlineOnlyForANotchCut)
{
    struct Case
    {
        const char* what;
        std::vector<Vec2> mark;
        std::string body;
    };
    // The refused mark leaves the plain outline, with no M19 and no move to y = 10. The other is 4
    // mm long, so its cut starts on the edge and ends at y = 4, Y14960, not at the mark's own end
    // at 4.3.
    const Case cases[] = {
        // Regression: the knife ran from the outline to the mark's inner point and on.
        {"a mark 10 mm inside is not cut",
         {{30, 10}, {30, 15}},
         "X0Y15000*M14*X1000Y15000*X1000Y14000*X0Y14000*X0Y15000*D2*M15*"},
        {"a mark 0.3 mm inside is cut from the outline",
         {{50, 0.3}, {50, 4.3}},
         "X0Y15000*M14*X500Y15000*M19*X500Y14960*D2*M15*X500Y15000*M14*X1000Y15000*X1000Y14000*"
         "X0Y14000*X0Y15000*D2*M15*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body(faca({squareWithMarks({c.mark})})), c.body + "QX1000Y0*M00*");
    }
}

} // namespace
