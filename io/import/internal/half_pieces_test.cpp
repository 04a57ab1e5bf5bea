#include "io/import/internal/half_pieces.h"

#include "core/geometry/geom.h"

#include <gtest/gtest.h>

#include <algorithm>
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

double foldLength(const ImportedPiece& p)
{
    double length = 0;
    for (std::size_t i = 0; i < p.internals.size(); ++i)
        if (lineKindAt(p.internalKinds, i) == LineKind::Fold)
            for (std::size_t k = 0; k + 1 < p.internals[i].size(); ++k)
                length += (p.internals[i][k + 1] - p.internals[i][k]).length();
    return length;
}

TEST(HalfPieces, OpenedOnlyAboutLinesOnTheBoundaryAsTheFileGivesIt)
{
    using Lines = std::vector<Poly>;
    // The mirror lines of a half 1 wide, each the image of the one before in the edge the
    // previous opening made: x = 0, 1, -1, 3, -5, 11, ...
    Lines doubling;
    for (double x = 0, step = 1; doubling.size() < 18; x += step, step *= -2)
        doubling.push_back({{x, 0}, {x, 400}});
    struct Want
    {
        int opened, off, crossing;
        double width, height; // of the whole piece
        double fold;          // length of its fold lines
    };
    struct Case
    {
        const char* what;
        Poly half;
        Lines mirrors;
        Want want;
    };
    const Poly strip = {{0, 0}, {1, 0}, {1, 400}, {0, 400}};
    const Poly quarter = {{0, 0}, {200, 0}, {200, 400}, {0, 400}};
    const Case cases[] = {
        {"one line on the boundary", strip, {{{0, 0}, {0, 400}}}, {1, 0, 0, 2, 400, 400}},
        {"a line off it", strip, {{{5, 0}, {5, 400}}}, {0, 1, 0, 1, 400, 0}},
        {"a line on an edge the opening made",
         strip,
         {{{0, 0}, {0, 400}}, {{-1, 0}, {-1, 400}}},
         {1, 1, 0, 2, 400, 400}},
        {"two parallel lines on the boundary: the second is not taken",
         strip,
         {{{0, 0}, {0, 400}}, {{1, 0}, {1, 400}}},
         {1, 0, 1, 2, 400, 400}},
        {"eighteen lines doubling the piece", strip, doubling, {1, 16, 1, 2, 400, 400}},
        {"two at a corner open the quarter whole",
         quarter,
         {{{0, 0}, {0, 400}}, {{0, 0}, {200, 0}}},
         {2, 0, 0, 400, 800, 1200}},
        {"the same drawn the other way round",
         quarter,
         {{{200, 0}, {0, 0}}, {{0, 400}, {0, 0}}},
         {2, 0, 0, 400, 800, 1200}},
        {"a line drawn twice counts once",
         quarter,
         {{{0, 0}, {0, 400}}, {{0, 0}, {0, 400}}},
         {1, 0, 0, 400, 400, 400}},
        {"a line drawn twice, reversed",
         quarter,
         {{{0, 0}, {0, 400}}, {{0, 400}, {0, 0}}},
         {1, 0, 0, 400, 400, 400}},
        {"a line drawn in two pieces",
         quarter,
         {{{0, 0}, {0, 250}}, {{0, 250}, {0, 400}}},
         {1, 0, 0, 400, 400, 400}},
        {"two at a corner and one drawn twice",
         quarter,
         {{{0, 0}, {0, 400}}, {{0, 400}, {0, 0}}, {{0, 0}, {200, 0}}, {{200, 0}, {0, 0}}},
         {2, 0, 0, 400, 800, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportedPiece p;
        p.outline = c.half;
        p.internals = {{{0.5, 100}, {0.8, 300}}}; // a line inside the half
        p.internalKinds = {LineKind::Drawn};
        const HalfOpening o = openHalfPiece(p, c.mirrors);
        const Want& w = c.want;
        EXPECT_EQ(o.opened, w.opened);
        EXPECT_EQ(o.off, w.off);
        EXPECT_EQ(o.crossing, w.crossing);
        const geom::Bounds b = geom::bbox(p.outline);
        EXPECT_NEAR(b.maxX - b.minX, w.width, 1e-6);
        EXPECT_NEAR(b.maxY - b.minY, w.height, 1e-6);
        const double halfArea = std::abs(geom::signedArea(c.half));
        EXPECT_NEAR(std::abs(geom::signedArea(p.outline)), halfArea * (1 << w.opened), 1e-6);
        // Never more than the half's points on each part of the whole.
        EXPECT_LE(p.outline.size(), c.half.size() << w.opened);
        EXPECT_EQ(p.internals.size(), p.internalKinds.size());
        EXPECT_NEAR(foldLength(p), w.fold, 1e-6);
        const auto drawn =
            std::count(p.internalKinds.begin(), p.internalKinds.end(), LineKind::Drawn);
        EXPECT_EQ(drawn, 1 << w.opened); // the inner line once on every part
    }
}

} // namespace
} // namespace core::importer
