#include "ui/drafting/model/piece_paint_rules.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "pattern/ops/testing/piece_fixture.h"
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
    testing_support::useUnit(units::Unit::Cm);
    // A rectangle whose four sides make a seam of 1234.5 mm.
    pattern::PatternPiece piece =
        pattern::testing::polygonPiece({{0, 0}, {400, 0}, {400, 217.25}, {0, 217.25}}, 10);
    piece.quantidade = 2;
    piece.par = true;
    EXPECT_EQ(pieceDetailsText(piece, true),
              QString::fromUtf8("margem 1,00 cm · costura 123,45 cm · 2× par"));
    piece.margem = 0;
    piece.quantidade = 1;
    piece.par = false;
    EXPECT_EQ(pieceDetailsText(piece, false), QString::fromUtf8("sem margem"));
    piece.ligado = piece.detached = true;
    piece.quantidade = 3;
    EXPECT_EQ(pieceDetailsText(piece, false),
              QString::fromUtf8("sem margem · desligado do desenho · 3×"));
}

std::vector<core::Vec2> rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST(PieceLabel, PlacementFallsBackPassByPass)
{
    const QSizeF both(80, 30), name(50, 14);
    struct Case
    {
        const char* what;
        std::vector<core::Vec2> seam; // screen pixels
        LabelLayout layout;
    };
    const Case cases[] = {
        {"a wide piece takes both lines", rectangle(0, 0, 300, 400), LabelLayout::TwoLines},
        {"a low piece the name only", rectangle(0, 0, 300, 17), LabelLayout::NameOnly},
        {"a narrow tall piece the name upright", rectangle(0, 0, 20, 400), LabelLayout::Upright},
        {"a tiny piece the name on its label point", rectangle(0, 0, 8, 8), LabelLayout::Fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double right = c.seam[1].x, bottom = c.seam[2].y;
        // A vertical grain line down the middle; its own 8 px clearance applies.
        const LabelPlacement place =
            placeLabel(c.seam, QPointF(right / 2, bottom * 0.2), QPointF(right / 2, bottom * 0.8),
                       both, name, QPointF(right / 2, bottom / 2));
        EXPECT_EQ(place.layout, c.layout);
        if (c.layout == LabelLayout::Fallback)
            EXPECT_EQ(place.box.center(), QPointF(4, 4));
        else
            EXPECT_TRUE(QRectF(0, 0, right, bottom).contains(place.box));
    }
}

TEST(PieceLabel, BesideTheGrainLineWithItsClearance)
{
    const LabelPlacement place =
        placeLabel(rectangle(0, 0, 400, 400), QPointF(200, 100), QPointF(200, 300), QSizeF(80, 30),
                   QSizeF(50, 14), QPointF(200, 200));
    ASSERT_EQ(place.layout, LabelLayout::TwoLines);
    // At the grain line's middle, on its first side: 8 px plus half the box away.
    EXPECT_EQ(place.box.center(), QPointF(200 - 48, 200));
}

TEST(Polylines, Midpoint)
{
    EXPECT_EQ(polylineMidpoint({{3, 4}}), (core::Vec2{3, 4}));
    EXPECT_EQ(polylineMidpoint({{0, 0}, {10, 0}, {10, 30}}), (core::Vec2{10, 10}));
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

TEST(InnerLinesCache, ComputedOnceUntilTheKeyChanges)
{
    PieceGeometryCache cache;
    pattern::PatternPiece piece = pattern::testing::polygonPiece({{0, 0}, {10, 0}, {10, 10}});
    piece.id = "m1";
    int computed = 0;
    auto lines = [&] {
        ++computed;
        return std::vector<std::vector<core::Vec2>>{{{1, 1}, {2, 2}}};
    };
    const std::uint64_t key = innerLinesKey(7, cache.get(piece).hash);
    EXPECT_EQ(cache.innerLines(piece, key, lines).size(), 1u);
    cache.innerLines(piece, key, lines);
    EXPECT_EQ(computed, 1);
    cache.innerLines(piece, innerLinesKey(8, cache.get(piece).hash), lines);
    EXPECT_EQ(computed, 2) << "a new drawing";
    piece.vertices[2].pos = {10, 12}; // the entry is rebuilt and forgets its lines
    cache.innerLines(piece, innerLinesKey(8, cache.get(piece).hash), lines);
    EXPECT_EQ(computed, 3);
    EXPECT_NE(innerLinesKey(0, 0), 0u);
}

} // namespace
} // namespace drafting
