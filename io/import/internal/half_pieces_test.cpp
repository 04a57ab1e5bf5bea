#include "io/import/internal/half_pieces.h"

#include "core/geometry/geom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace core::importer {
namespace {

using Poly = std::vector<Vec2>;

TEST(HalfPieces, OpenedAboutAMirrorLineOnTheBoundary)
{
    // A half front, 100 wide and 200 high, with its centre line on x = 100 and a neckline step.
    const Poly half = {{0, 0}, {100, 0}, {100, 160}, {100, 200}, {20, 200}, {0, 180}};
    const double halfArea = std::abs(geom::signedArea(half));
    struct Case
    {
        const char* what;
        Vec2 a, b;
        bool opens;
    };
    const Case cases[] = {
        {"the whole edge", {100, 0}, {100, 200}, true},
        {"drawn the other way", {100, 200}, {100, 0}, true},
        {"stopping short of the corners", {100, 5}, {100, 195}, true},
        {"a little past them", {100, -2}, {100, 203}, true},
        {"off by less than the tolerance", {100.2, 0}, {100.2, 200}, true},
        {"inside the piece", {50, 0}, {50, 200}, false},
        {"beside the piece", {110, 0}, {110, 200}, false},
        {"along part of the edge, the rest away", {100, 100}, {100, 400}, false},
        {"too short", {100, 10}, {100, 10.2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Poly whole = openedAbout(half, c.a, c.b);
        if (!c.opens) {
            EXPECT_TRUE(whole.empty());
            continue;
        }
        ASSERT_FALSE(whole.empty());
        EXPECT_NEAR(std::abs(geom::signedArea(whole)), 2 * halfArea, 0.01 * halfArea);
        const geom::Bounds b = geom::bbox(whole);
        EXPECT_NEAR(b.minX, 0, 1e-9);
        EXPECT_NEAR(b.maxX, 200, 0.5);
        // The vertex in the middle of the centre line is gone; the corners stay once each.
        EXPECT_EQ(whole.size(), 2 * half.size() - 4);
    }
}

TEST(HalfPieces, NotOpenedWhereTheWholeWouldNotBeOnePiece)
{
    // The piece lies on both sides of the line through an edge of its step.
    const Poly step = {{0, 0}, {100, 0}, {100, 100}, {50, 100}, {50, 200}, {0, 200}};
    EXPECT_TRUE(openedAbout(step, {60, 100}, {90, 100}).empty());
    // The outline meets the line in two stretches: opened it would hold a hole.
    const Poly fork = {{0, 0},   {100, 0},  {100, 40},  {60, 40},
                       {60, 60}, {100, 60}, {100, 100}, {0, 100}};
    EXPECT_TRUE(openedAbout(fork, {100, 0}, {100, 100}).empty());
    EXPECT_TRUE(openedAbout({}, {0, 0}, {10, 0}).empty());
}

TEST(HalfPieces, OpeningAPieceMirrorsItsLinesAndKeepsTheFoldLine)
{
    ImportedPiece p;
    p.outline = {{0, 0}, {100, 0}, {100, 200}, {0, 200}};
    p.internals = {{{20, 50}, {60, 50}}, {{100, 20}, {100, 80}}}; // a dart mark, a line on the fold
    p.internalKinds = {LineKind::Notch, LineKind::Drawn};
    const HalfOpening o = openHalfPiece(p, {{{100, 0}, {100, 200}}, {{50, 10}, {50, 20}}});
    EXPECT_EQ(o.opened, 1);
    EXPECT_EQ(o.off, 1); // the second line lies inside the whole piece
    EXPECT_NEAR(std::abs(geom::signedArea(p.outline)), 40000, 1e-6);
    ASSERT_EQ(p.internals.size(), 4u);
    EXPECT_EQ(p.internals[2], (Poly{{180, 50}, {140, 50}}));
    EXPECT_EQ(p.internals[3], (Poly{{100, 0}, {100, 200}}));
    EXPECT_EQ(p.internalKinds, (std::vector<LineKind>{LineKind::Notch, LineKind::Drawn,
                                                      LineKind::Notch, LineKind::Fold}));
}

} // namespace
} // namespace core::importer
