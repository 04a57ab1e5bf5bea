/*
 * Checks the painter's rules against tables of cases, each with its own trace so that a failure
 * names its row. Label placement is tested with a made-up font of fixed character width, so the
 * expected boxes can be worked out by hand and do not depend on installed fonts. The two caches
 * are driven through their keys: the tests change the draft, the drawing hash or the piece, and
 * look at whether the old result is still given.
 */
#include "ui/drafting/model/piece_paint_rules.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/ops/testing/seam_link_fixture.h"
#include "ui/drafting/model/piece_geometry_cache.h"
#include "ui/drafting/model/testing/unit_sandbox.h"

namespace drafting {
namespace {

TEST(SizeColours, BaseGreySmallerCoolLargerWarmCyclingByFive)
{
    struct Case
    {
        int i, base;
        bool dark;
        const char* colour;
    };
    // The index into the five colours is the distance from the base less one. Size 8 against base
    // 2 gives (8 − 2 − 1) mod 5 = 0, the first warm colour; size 6 with base −1 gives (6 + 1 − 1)
    // mod 5 = 1, the second.
    const Case cases[] = {
        {2, 2, true, "#e6e6e6"},  {2, 2, false, "#2a2a2a"}, {1, 2, true, "#4aa3ff"},
        {0, 2, true, "#2bb3a0"},  {3, 2, false, "#e8b93c"}, {4, 2, false, "#e8774a"},
        {8, 2, true, "#e8b93c"},  // the sixth larger size takes the first warm colour again
        {0, -1, true, "#e8b93c"}, // no base: every size is a larger one, colour i mod 5
        {6, -1, true, "#e8774a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << " against " << c.base);
        EXPECT_EQ(sizeColourName(c.i, c.base, c.dark), QString::fromLatin1(c.colour));
    }
}

TEST(PieceLabel, DetailsLine)
{
    // The texts are formatted in the display unit, so it is set before any text is compared; in
    // centimetres 1234.5 mm reads 123,45.
    testing_support::useUnit(units::Unit::Cm);
    // A rectangle whose four sides make a seam of 1234.5 mm.
    pattern::PatternPiece piece =
        pattern::testing::polygonPiece({{0, 0}, {400, 0}, {400, 217.25}, {0, 217.25}}, 10);
    piece.quantidade = 2;
    piece.par = true;
    EXPECT_EQ(pieceDetailsText(piece, true),
              QString::fromUtf8("margem 1,00 cm · costura 123,45 cm · 2× par"));
    // With no allowance, a single copy and no pair, each optional part drops out and only the
    // first remains, even without the perimeter.
    piece.margem = 0;
    piece.quantidade = 1;
    piece.par = false;
    EXPECT_EQ(pieceDetailsText(piece, false), QString::fromUtf8("sem margem"));
    // Both flags are set because the details line speaks of a lost region only for a piece that is
    // linked. Three copies without a pair show the bare count.
    piece.ligado = piece.detached = true;
    piece.quantidade = 3;
    EXPECT_EQ(pieceDetailsText(piece, false),
              QString::fromUtf8("sem margem · desligado do desenho · 3×"));
}

std::vector<core::Vec2> rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Text of 6 px per character at the whole size, lines 14 px high, both scaling with the font: a
// name of 8 characters makes the 50 × 14 box of the name alone, with 13 characters of details the
// 80 × 30 box of both lines.
LabelMetrics sixPixelsACharacter()
{
    LabelMetrics m;
    // The expected boxes are 2 px larger than the text each way: 8 × 6 + 2 = 50 wide for the name,
    // 13 × 6 + 2 = 80 for the details, 14 + 14 + 2 = 30 high for both lines.
    m.nameAdvance = [](const QString& t, double f) { return 6.0 * f * t.size(); };
    m.detailsAdvance = m.nameAdvance;
    m.nameHeight = [](double f) { return 14 * f; };
    m.detailsHeight = m.nameHeight;
    return m;
}

const QString kName = QStringLiteral("ABCDEFGH");
const QString kDetails = QStringLiteral("margem 1,0 cm");

TEST(PieceLabel, PlacementFallsBackPassByPass)
{
    struct Case
    {
        const char* what;
        std::vector<core::Vec2> seam; // screen pixels
        LabelLayout layout;
    };
    // Each seam rules out the layouts tried before the expected one. At 17 px high the 30 px box
    // of both lines fails and the 14 px name fits; at 20 px wide the 50 px name fails, and turned
    // upright it needs only 14 px. In the 8 px square even the smallest name, about 20 px long,
    // fits neither way.
    const Case cases[] = {
        {"a wide piece takes both lines", rectangle(0, 0, 300, 400), LabelLayout::TwoLines},
        {"a low piece the name only", rectangle(0, 0, 300, 17), LabelLayout::NameOnly},
        {"a narrow tall piece the name upright", rectangle(0, 0, 20, 400), LabelLayout::Upright},
        {"a tiny piece the name on its label point", rectangle(0, 0, 8, 8), LabelLayout::Fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The corners run from the top left to the top right and then the bottom right, so the
        // second gives the width and the third the height.
        const double right = c.seam[1].x, bottom = c.seam[2].y;
        // A vertical grain line down the middle; its own 8 px clearance applies.
        const LabelPlacement place =
            placeLabel(c.seam, QPointF(right / 2, bottom * 0.2), QPointF(right / 2, bottom * 0.8),
                       kName, kDetails, QPointF(right / 2, bottom / 2), sixPixelsACharacter());
        EXPECT_EQ(place.layout, c.layout);
        if (c.layout == LabelLayout::Fallback) {
            EXPECT_EQ(place.box.center(), QPointF(4, 4));
        } else {
            EXPECT_TRUE(QRectF(0, 0, right, bottom).contains(place.box));
            // The full scale shows that fewer lines or a turned name are tried before the font is
            // made smaller.
            EXPECT_EQ(place.fontScale, 1);
        }
    }
}

TEST(PieceLabel, BesideTheGrainLineWithItsClearance)
{
    const LabelPlacement place =
        placeLabel(rectangle(0, 0, 400, 400), QPointF(200, 100), QPointF(200, 300), kName, kDetails,
                   QPointF(200, 200), sixPixelsACharacter());
    ASSERT_EQ(place.layout, LabelLayout::TwoLines);
    // At the grain line's middle, on its first side: 8 px plus half the box away.
    EXPECT_EQ(place.box.center(), QPointF(200 - 48, 200));
    EXPECT_EQ(place.box.size(), QSizeF(80, 30));
}

// What does not fit whole wraps at its words, then shrinks, then stands on the label point; only
// where nothing fits at the smallest size is the name cut to the piece.
TEST(PieceLabel, ALabelThatDoesNotFitWrapsShrinksOrIsCutToThePiece)
{
    // The name has spaces and slashes to break at, so its height can grow while each line stays
    // narrow enough for the piece.
    const QString longName = QStringLiteral("FRENTE MUITO LONGA ÇÃO/FRENTE MUITO LONGA ÇÃO/FRENTE "
                                            "MUITO LONGA ÇÃO/FRENTE MUIT");
    struct Case
    {
        const char* what;
        std::vector<core::Vec2> seam;
        QString name;
        LabelLayout layout;
        bool wrapped;
        bool smaller;
    };
    // The strip's name needs 8 × 6 + 2 = 50 px at full size against 40 px of width, and two lines
    // would not fit in 14 px of height, so it shrinks in one line. The tiny piece's name at the
    // smallest scale, 6/14, is still 4 × 6 × 6/14 ≈ 10.3 px long against 8 px, so it ends in the
    // fallback.
    const Case cases[] = {
        {"a long name on a tall piece wraps beside the grain line", rectangle(0, 0, 150, 400),
         longName, LabelLayout::NameOnly, true, false},
        {"on a smaller one it wraps smaller, on the label point", rectangle(0, 0, 90, 80), longName,
         LabelLayout::TwoLines, true, true},
        {"a small strip's name shrinks onto it", rectangle(0, 0, 40, 14),
         QStringLiteral("TEESL BK"), LabelLayout::NameOnly, false, true},
        {"a tiny piece's name is cut to it", rectangle(0, 0, 8, 8), QStringLiteral("MINI"),
         LabelLayout::Fallback, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double right = c.seam[1].x, bottom = c.seam[2].y;
        const LabelPlacement place =
            placeLabel(c.seam, QPointF(right / 2, bottom * 0.2), QPointF(right / 2, bottom * 0.8),
                       c.name, kDetails, QPointF(right / 2, bottom / 2), sixPixelsACharacter());
        EXPECT_EQ(place.layout, c.layout);
        EXPECT_EQ(place.name.size() > 1, c.wrapped) << place.name.join('|').toStdString();
        // Wrapping drops the spaces it breaks at, so both sides are compared without spaces; what
        // remains must be the same characters in the same order, with none lost at a break.
        EXPECT_EQ(place.name.join(QString()).remove(' '), QString(c.name).remove(' '));
        EXPECT_EQ(place.fontScale < 1, c.smaller) << place.fontScale;
        // Cutting to the piece goes with the fallback alone; any other layout has to lie wholly
        // inside the seam, as the next check asks.
        EXPECT_EQ(place.clipped, c.layout == LabelLayout::Fallback);
        if (!place.clipped) {
            EXPECT_TRUE(QRectF(0, 0, right, bottom).contains(place.box));
        }
        // Never below the smallest first line of the marker canvas.
        EXPECT_GE(14 * place.fontScale, 6);
    }
}

TEST(PieceLabel, NamesWrapAtTheirWords)
{
    // At 6 px a character, "FRENTE MUITO" is 72 px and stays together within 80, while adding
    // "LONGA" makes 108 and breaks. "CURTA ESQ" is 54 px and fits in 60, its double space reduced
    // to one. An empty name still gives one line, an empty one.
    const auto advance = [](const QString& t) { return 6.0 * t.size(); };
    struct Case
    {
        const char* name;
        double width;
        QStringList lines;
    };
    const Case cases[] = {
        {"FRENTE", 100, {"FRENTE"}},
        {"FRENTE MUITO LONGA", 80, {"FRENTE MUITO", "LONGA"}},
        {"FRENTE MUITO LONGA", 30, {"FRENTE", "MUITO", "LONGA"}}, // a word keeps its line
        {"CÓS/CINTURA ÚNICO", 60, {"CÓS/", "CINTURA", "ÚNICO"}},  // after the slash
        {"CÓS/CINTURA", 200, {"CÓS/CINTURA"}},
        {"MANGA-CURTA  ESQ", 60, {"MANGA-", "CURTA ESQ"}},
        {"", 50, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapLabelName(QString::fromUtf8(c.name), c.width, advance), c.lines);
    }
}

TEST(Polylines, Midpoint)
{
    EXPECT_EQ(polylineMidpoint({{3, 4}}), (core::Vec2{3, 4}));
    // The length is 10 + 30 = 40, so the midpoint lies 20 along: 10 uses up the first segment and
    // the other 10 goes up the second, to (10, 10). The corner at (10, 0) would be the answer if
    // points were counted instead of length.
    EXPECT_EQ(polylineMidpoint({{0, 0}, {10, 0}, {10, 30}}), (core::Vec2{10, 10}));
    // With all points equal there is no length to halve, and the first point comes back.
    EXPECT_EQ(polylineMidpoint({{5, 5}, {5, 5}, {5, 5}}), (core::Vec2{5, 5}));
}

TEST(SeamLinkColours, StateAndActivity)
{
    struct Case
    {
        bool ok, active;
        double off;
        int entry;
    };
    // The offsets 0.4 and 0.6 stand on either side of the 0.5 mm tolerance. A status that is not
    // ok gives 52 even for an inactive link, so failure is decided before inactivity.
    const Case cases[] = {{true, true, 0.4, 53},
                          {true, true, 0.6, 52},
                          {true, false, 0, 51},
                          {false, false, 0, 52},
                          {false, true, 0, 52}};
    for (const Case& c : cases) {
        pattern::LinkStatus status;
        status.ok = c.ok;
        status.target = 100;
        status.current = 100 + c.off;
        EXPECT_EQ(linkColourEntry(status, c.active), c.entry) << c.ok << c.active << c.off;
    }
}

TEST(LinkStatusCache, FollowsTheDraftsFingerprint)
{
    pattern::testing::LinkDraft f(100, 10); // the origin is 10 longer in G, the collar is not
    f.link.gradua = true;
    f.d.addLink(f.link);
    LinkStatusCache cache;
    // The reference points into the draft's own list, so it is taken after the link is added, and
    // no link is added while it is in use.
    const pattern::SeamLink& link = f.d.links.front();
    EXPECT_EQ(cache.get(f.d, f.d.fingerprint(), link).size, "G");
    // Moving two corners by 10 in G makes the destination grow as much as the origin does. The
    // edit also changes the draft's fingerprint, and only because the caller passes the new one
    // does the cache measure the link again; the old status would still name G.
    for (const char* corner : {"v3", "v4"})
        f.dest().graduacao.push_back({corner, {{"G", {10, 0}}}});
    EXPECT_EQ(cache.get(f.d, f.d.fingerprint(), link).size, "");
    EXPECT_TRUE(cache.get(f.d, f.d.fingerprint(), link).ok);
}

TEST(InnerLinesCache, ComputedOnceUntilTheKeyChanges)
{
    PieceGeometryCache cache;
    pattern::PatternPiece piece = pattern::testing::polygonPiece({{0, 0}, {10, 0}, {10, 10}});
    piece.id = "m1";
    int computed = 0;
    // The lines are passed as a function, so the cache can skip the work when it already holds
    // them; the counter shows how often it really ran.
    auto lines = [&] {
        ++computed;
        return std::vector<std::vector<core::Vec2>>{{{1, 1}, {2, 2}}};
    };
    const std::uint64_t key = innerLinesKey(7, cache.get(piece).hash);
    EXPECT_EQ(cache.innerLines(piece, key, lines).size(), 1u);
    cache.innerLines(piece, key, lines);
    EXPECT_EQ(computed, 1);
    // Drawing hashes 7 and 8 become 7 and 9 once the lowest bit is set, so the keys differ while
    // the piece stays the same.
    cache.innerLines(piece, innerLinesKey(8, cache.get(piece).hash), lines);
    EXPECT_EQ(computed, 2) << "a new drawing";
    piece.vertices[2].pos = {10, 12}; // the entry is rebuilt and forgets its lines
    // The key is an argument, so the cache's get sees the moved corner, and gives the new hash,
    // before innerLines runs.
    cache.innerLines(piece, innerLinesKey(8, cache.get(piece).hash), lines);
    EXPECT_EQ(computed, 3);
    // With both hashes 0 the key is (0 OR 1) XOR 0 = 1, so it cannot be mistaken for an unset 0.
    EXPECT_NE(innerLinesKey(0, 0), 0u);
}

} // namespace
} // namespace drafting
