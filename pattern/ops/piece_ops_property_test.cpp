// Seeded property runs of the piece operations over generated pieces: each operation either
// refuses with a message or gives a finite, simple, counter-clockwise contour, renumbered, with
// every notch on one of its edges, and an area that changes as the operation implies.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/ops/piece_allowance.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"
#include "pattern/testing/seeded_rng.h"

namespace pattern::pieceops {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using testing::Rng;

constexpr double kPi = 3.14159265358979;

// A star outline can have reentrant corners, which corners on an ellipse cannot give. The
// moved-dart, pleat and spread runs use Convex alone.
enum class Shape { Convex, Star };

// A piece round the origin: corners on an ellipse (convex) or at random radii (star-shaped, so
// simple), some edges bulging cubics, either winding, with notches and graded corners.
PatternPiece randomPiece(Rng& rng, Shape shape, bool curves = true)
{
    // below(k) stays under k, as its use for indexes needs, so below(9) gives 0 to 8 and the piece
    // has 4 to 12 corners.
    const std::size_t n = 4 + rng.below(9);
    std::vector<double> angles;
    // One angle falls in each of n equal sectors, so the angles ascend without ties. With n = 4 a
    // sector is 90 degrees and neighbours lie 18 to 162 degrees apart; staying under 180 keeps the
    // origin inside the outline and a star simple.
    for (std::size_t i = 0; i < n; ++i)
        angles.push_back(2 * kPi * (i + rng.uniform(0.1, 0.9)) / n);
    const double ax = rng.uniform(60, 150);
    const double ay = rng.uniform(60, 150);
    Points corners;
    for (double a : angles) {
        const double r = shape == Shape::Star ? rng.uniform(45, 120) : 1.0;
        corners.push_back(shape == Shape::Star ? Vec2{r * std::cos(a), r * std::sin(a)}
                                               : Vec2{ax * std::cos(a), ay * std::sin(a)});
    }
    // The reversal comes before the vertices are numbered, so a clockwise piece still has v1, v2
    // and so on in contour order. Its signed area is negative, which is why the tests take fabs of
    // an input's area.
    const bool clockwise = rng.chance(0.3);
    if (clockwise)
        std::reverse(corners.begin(), corners.end());
    // On a counter-clockwise contour {d.y, -d.x} points outwards: d = (100, 0) along the bottom
    // gives (0, -100). Clockwise, the same vector points into the piece, hence the flip.
    const double outwardSign = clockwise ? -1.0 : 1.0;

    PatternPiece p;
    p.nome = "Molde";
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = corners[i];
        const Vec2 b = corners[(i + 1) % n];
        p.vertices.push_back({"v" + std::to_string(i + 1), a});
        PieceEdge e;
        e.id = "a" + std::to_string(i + 1);
        if (curves && rng.chance(0.3)) {
            const Vec2 d = b - a;
            // The perpendicular is as long as d, so the controls stand off by 2 to 12 % of the
            // edge. On a 100 mm edge that is 2 to 12 mm, and the cubic itself bulges three
            // quarters of that, 1.5 to 9 mm.
            const Vec2 outward = Vec2{d.y, -d.x} * (outwardSign * rng.uniform(0.02, 0.12));
            e.tipo = LineKind::Curva;
            e.c1 = a + d / 3.0 + outward;
            e.c2 = a + d * (2.0 / 3.0) + outward;
        }
        p.arestas.push_back(e);
    }
    // Notches need a second loop: edgeLength needs the vertex at the far end of edge i, which the
    // first loop adds only in its next round.
    for (std::size_t i = 0; i < n; ++i) {
        if (rng.chance(0.4)) {
            PieceNotch notch;
            notch.aresta = p.arestas[i].id;
            // The position is a length from the start of the edge, not a fraction, and may fall
            // close to either corner.
            notch.pos = rng.uniform(0, 1) * edgeLength(p, static_cast<int>(i));
            p.piques.push_back(notch);
        }
        if (rng.chance(0.3))
            p.graduacao.push_back(
                {p.vertices[i].id, {{"G", {rng.uniform(-5, 5), rng.uniform(-5, 5)}}}});
    }
    p.fio = {{0, -20}, {0, 20}, GrainMode::Reto};
    return p;
}

bool finite(Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// No two segments of the closed polygon meet except neighbours at their shared point.
bool simple(const Points& poly)
{
    // Each pair is tested once, with j > i. The first and last segments count as neighbours
    // because the polygon closes. Neighbours share an endpoint, so they get the crossing test; for
    // other pairs any intersection found is a failure.
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a1 = poly[i];
        const Vec2 a2 = poly[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j) {
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            const Vec2 b1 = poly[j];
            const Vec2 b2 = poly[(j + 1) % n];
            if (neighbours ? core::geom::segmentsCross(a1, a2, b1, b2)
                           : core::geom::segmentIntersection(a1, a2, b1, b2).has_value())
                return false;
        }
    }
    return true;
}

double area(const PatternPiece& p)
{
    // The sign is kept: positive means counter-clockwise. Results are used as they come, since
    // expectSoundPiece demands a positive area, while inputs of either winding go through fabs.
    return core::geom::signedArea(pieceOutline(p, 0.05));
}

// How far an area may drift when an operation splits curves, which are then flattened at other
// points: the flattening tolerance along the whole contour. Exact, up to rounding, without
// curves.
double areaSlack(const PatternPiece& p)
{
    double perimeter = 0.0;
    bool curved = false;
    for (std::size_t i = 0; i < p.arestas.size(); ++i) {
        perimeter += edgeLength(p, static_cast<int>(i));
        curved = curved || p.arestas[i].tipo == LineKind::Curva;
    }
    // For a 500 mm contour the slack is 25 mm² with curves and 0.00025 mm² without. One curved
    // edge is enough to loosen the check for the whole piece.
    return curved ? 0.05 * perimeter : 1e-9 * perimeter * perimeter;
}

// The checks every successful result must pass.
void expectSoundPiece(const PatternPiece& p, const std::string& what)
{
    SCOPED_TRACE(what);
    // A failing ASSERT leaves only this helper, not the test that called it, so the later checks
    // of that run still execute. The size checks come first because the loops below index vertices
    // and edges together.
    ASSERT_GE(p.vertices.size(), 3u);
    ASSERT_EQ(p.vertices.size(), p.arestas.size());
    for (std::size_t i = 0; i < p.vertices.size(); ++i) {
        ASSERT_TRUE(finite(p.vertices[i].pos));
        ASSERT_TRUE(finite(p.arestas[i].c1) && finite(p.arestas[i].c2));
        // The ids must follow the position in the arrays, starting at 1, so an operation that
        // inserts or drops corners has to renumber before it returns.
        EXPECT_EQ(p.vertices[i].id, "v" + std::to_string(i + 1));
        EXPECT_EQ(p.arestas[i].id, "a" + std::to_string(i + 1));
    }
    for (const VertexGrading& g : p.graduacao)
        for (const auto& [size, offset] : g.deslocamentos)
            EXPECT_TRUE(finite(offset));
    EXPECT_TRUE(finite(p.fio.a) && finite(p.fio.b));
    const Points outline = pieceOutline(p, 0.05);
    // This rejects a clockwise result as well as an empty one, whichever winding the input had.
    EXPECT_GT(core::geom::signedArea(outline), 0.0);
    EXPECT_TRUE(simple(outline));
    for (const PieceNotch& notch : p.piques) {
        // The edge count stands for "not found": a notch that names an edge lost in the
        // renumbering leaves it unchanged and fails the ASSERT_LT below.
        std::size_t edge = p.arestas.size();
        for (std::size_t i = 0; i < p.arestas.size(); ++i)
            if (p.arestas[i].id == notch.aresta)
                edge = i;
        ASSERT_LT(edge, p.arestas.size()) << "notch on " << notch.aresta;
        // A tenth of a millimetre is allowed past either end, as splitting and measuring curves
        // shifts lengths slightly.
        EXPECT_GE(notch.pos, -0.1);
        EXPECT_LE(notch.pos, edgeLength(p, static_cast<int>(edge)) + 0.1);
    }
}

// A random point of the contour: edge, parameter and point.
Vec2 contourPoint(const PatternPiece& p, Rng& rng, std::size_t* edgeOut = nullptr)
{
    const std::size_t e = rng.below(p.arestas.size());
    if (edgeOut)
        *edgeOut = e;
    // The point is taken on a flattening at 0.01, so on a curve it may lie that little off the
    // true edge. The operations have to accept points that are near the contour, not exactly on
    // it.
    const Points pl = edgePolyline(p, static_cast<int>(e), 0.01);
    const std::size_t k = rng.below(pl.size() - 1);
    // Keeping to the middle 60 % of a segment avoids its ends, and so the corners of the piece.
    // The segment is chosen by index, not by length, so short ones are as likely as long ones.
    return pl[k] + (pl[k + 1] - pl[k]) * rng.uniform(0.2, 0.8);
}

// The two contour points where a line through the innermost point crosses the outline.
bool chordThroughMiddle(const PatternPiece& p, Rng& rng, Vec2& first, Vec2& second)
{
    const Points outline = pieceOutline(p, 0.05);
    const Vec2 c = innermostPoint(outline);
    // Half a turn covers all directions, since a line at a and one at a + pi are the same.
    const double a = rng.uniform(0, kPi);
    const Vec2 dir{std::cos(a), std::sin(a)};
    double lo = -1e300;
    double hi = 1e300;
    // The crossings are signed distances from c along the unit vector dir. The nearest one on each
    // side is kept, so the chord meets no other part of the outline between its ends: crossings at
    // -70, -30, 40 and 90 give -30 and 40.
    for (double s : crossingsAlong(outline, c, dir)) {
        if (s < 0 && s > lo)
            lo = s;
        if (s >= 0 && s < hi)
            hi = s;
    }
    // The exact comparison works because the start values are either untouched or replaced by a
    // crossing. A line without a crossing on both sides gives no chord, and the callers skip that
    // run.
    if (lo == -1e300 || hi == 1e300)
        return false;
    first = c + dir * lo;
    second = c + dir * hi;
    return true;
}

// The minimum counts at the end of the tests are fractions of this in integer division: a third is
// 50, a quarter 37, a half 75.
constexpr int kRuns = 150;

TEST(PieceOpsProperty, DartRemovesTheWedge)
{
    // The fixed seed makes each run repeatable, so the run number in a failure trace is enough to
    // find the piece again. The other tests have seeds of their own.
    Rng rng(11);
    int made = 0;
    for (int run = 0; run < kRuns; ++run) {
        const PatternPiece in = randomPiece(rng, run % 2 ? Shape::Star : Shape::Convex);
        std::size_t edge = 0;
        const Vec2 at = contourPoint(in, rng, &edge);
        // The apex goes 10 to 50 mm inwards from the contour point, which can be too deep for a
        // narrow piece. Such a run may be refused, but never without a message.
        const Vec2 apex = at + inwardNormalAt(in, at) * rng.uniform(10, 50);
        const double opening = rng.uniform(2, 25);
        PatternPiece out;
        std::string err;
        if (!addDart(in, at, apex, opening, out, &err)) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        ++made;
        expectSoundPiece(out, "dart, run " + std::to_string(run));
        // The wedge between the legs' feet and the apex is what goes.
        std::size_t k = 0;
        // The apex is found by exact equality, so the test also demands that addDart keeps the
        // given coordinates without rounding them.
        while (k < out.vertices.size() && !(out.vertices[k].pos == apex))
            ++k;
        ASSERT_LT(k, out.vertices.size());
        const std::size_t n = out.vertices.size();
        // The legs' feet are the neighbours of the apex in the contour. Adding n - 1 instead of
        // subtracting 1 keeps the unsigned index from wrapping below zero when k is 0.
        const Vec2 o1 = out.vertices[(k + n - 1) % n].pos;
        const Vec2 o2 = out.vertices[(k + 1) % n].pos;
        // Half the cross product is the triangle's area: feet 10 mm apart with the apex 30 mm
        // above their line give 150 mm².
        const double wedge = std::fabs(core::cross(o1 - apex, o2 - apex)) / 2;
        const double removed = std::fabs(area(in)) - area(out);
        // On a straight edge the part removed is exactly that triangle. On a curve the contour
        // bows away from the line between the feet, so only a loss of area can be demanded.
        if (in.arestas[edge].tipo == LineKind::Reta)
            EXPECT_NEAR(removed, wedge, areaSlack(in));
        else
            EXPECT_GT(removed, 0.0);
    }
    // Without a minimum the test would also pass if every run were refused.
    EXPECT_GT(made, kRuns / 3);
}

TEST(PieceOpsProperty, MovedDartKeepsItsAngleAndApex)
{
    Rng rng(12);
    int made = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Straight edges only, so that the leg angles can be compared to 1e-9 without any drift
        // from flattening.
        const PatternPiece base = randomPiece(rng, Shape::Convex, false);
        const Vec2 at = contourPoint(base, rng);
        const Vec2 apex = at + inwardNormalAt(base, at) * rng.uniform(20, 50);
        PatternPiece darted;
        if (!addDart(base, at, apex, rng.uniform(4, 15), darted, nullptr))
            continue;
        std::size_t k = 0;
        while (!(darted.vertices[k].pos == apex))
            ++k;
        // The target is drawn from the contour that already has the dart, so it may fall on one of
        // the dart's own legs. A refusal with a message is accepted there too.
        const Vec2 target = contourPoint(darted, rng);
        PatternPiece out;
        std::string err;
        if (!moveDart(darted, k, target, out, &err)) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        ++made;
        expectSoundPiece(out, "moved dart, run " + std::to_string(run));
        // The new dart opens round the same apex by the same angle.
        auto legAngle = [](const PatternPiece& p, std::size_t i) {
            const std::size_t n = p.vertices.size();
            const Vec2 c = p.vertices[i].pos;
            const Vec2 u = p.vertices[(i + n - 1) % n].pos - c;
            const Vec2 v = p.vertices[(i + 1) % n].pos - c;
            // atan2 of cross and dot gives the angle between the legs from 0 to pi, whichever leg
            // comes first. Legs (-3, 30) and (3, 30) have cross -180 and dot 891, which makes
            // 0.199 radians.
            return std::fabs(std::atan2(core::cross(u, v), core::dot(u, v)));
        };
        std::size_t j = 0;
        while (j < out.vertices.size() && !(out.vertices[j].pos == apex))
            ++j;
        ASSERT_LT(j, out.vertices.size());
        EXPECT_NEAR(legAngle(out, j), legAngle(darted, k), 1e-9);
    }
    EXPECT_GT(made, kRuns / 4);
}

TEST(PieceOpsProperty, PleatAddsTheOpening)
{
    Rng rng(13);
    int made = 0;
    for (int run = 0; run < kRuns; ++run) {
        const PatternPiece in = randomPiece(rng, Shape::Convex, run % 2 == 0);
        Vec2 first;
        Vec2 second;
        // A run without a chord is skipped and does not count as made, so it eats into the margin
        // over the minimum below.
        if (!chordThroughMiddle(in, rng, first, second))
            continue;
        const double depth = rng.uniform(1, 15);
        const bool box = rng.chance(0.5);
        PatternPiece out;
        std::string err;
        if (!addPleat(in, first, second, depth, box, out, &err)) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        ++made;
        expectSoundPiece(out, "pleat, run " + std::to_string(run));
        // The pleat inserts a strip as long as the chord and 2 depths wide, or 4 for a box pleat.
        // A depth of 10 on a 100 mm chord adds 2000 mm², or 4000 as a box.
        const double opening = (box ? 4 : 2) * depth;
        EXPECT_NEAR(area(out) - std::fabs(area(in)), opening * (second - first).length(),
                    areaSlack(in));
    }
    EXPECT_GT(made, kRuns / 2);
}

TEST(PieceOpsProperty, CutConservesTheArea)
{
    Rng rng(14);
    int made = 0;
    for (int run = 0; run < kRuns; ++run) {
        const PatternPiece in = randomPiece(rng, run % 2 ? Shape::Star : Shape::Convex);
        // The two points are drawn independently and may land on the same edge, where a straight
        // cut would enclose nothing; cut then has to refuse.
        const Vec2 first = contourPoint(in, rng);
        const Vec2 second = contourPoint(in, rng);
        PatternPiece a;
        PatternPiece b;
        std::string err;
        if (!cut(in, first, second, a, b, &err)) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        ++made;
        expectSoundPiece(a, "first part, run " + std::to_string(run));
        expectSoundPiece(b, "second part, run " + std::to_string(run));
        // Both parts passed the check for positive area, so their areas add up without fabs and
        // neither can hide a loss in the other.
        EXPECT_NEAR(area(a) + area(b), std::fabs(area(in)), areaSlack(in));
    }
    EXPECT_GT(made, kRuns / 4);
}

TEST(PieceOpsProperty, JoinAddsBothAreas)
{
    Rng rng(15);
    int made = 0;
    for (int run = 0; run < kRuns; ++run) {
        const PatternPiece a = randomPiece(rng, Shape::Convex, false);
        const PatternPiece b = randomPiece(rng, run % 2 ? Shape::Star : Shape::Convex, false);
        PatternPiece out;
        // The start value of -1 shows that join really wrote the difference: the check for at
        // least 0 below fails if it is left alone.
        double diff = -1;
        std::string err;
        if (!join(a, rng.below(a.arestas.size()), b, rng.below(b.arestas.size()), out, &diff,
                  &err)) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        ++made;
        EXPECT_GE(diff, 0.0);
        expectSoundPiece(out, "join, run " + std::to_string(run));
        // The sum holds although the two joined sides usually differ in length. With straight
        // edges only, the slack covers nothing but rounding.
        EXPECT_NEAR(area(out), std::fabs(area(a)) + std::fabs(area(b)), areaSlack(out));
    }
    EXPECT_GT(made, kRuns / 4);
}

TEST(PieceOpsProperty, MirrorAndRotateKeepTheArea)
{
    Rng rng(16);
    for (int run = 0; run < kRuns; ++run) {
        // mirror and rotate work in place and cannot refuse, so there is no count of successes
        // here; every run must give a sound piece.
        const PatternPiece in = randomPiece(rng, run % 2 ? Shape::Star : Shape::Convex);
        const double a0 = std::fabs(area(in));
        PatternPiece mirrored = in;
        mirror(mirrored, {rng.uniform(-50, 50), rng.uniform(-50, 50)},
               {rng.uniform(-50, 50), rng.uniform(-50, 50)});
        // A reflection reverses the winding, yet the check demands a counter-clockwise, renumbered
        // contour, so mirror has to restore both.
        expectSoundPiece(mirrored, "mirror, run " + std::to_string(run));
        EXPECT_NEAR(area(mirrored), a0, areaSlack(in));
        PatternPiece turned = in;
        rotate(turned, {rng.uniform(-50, 50), rng.uniform(-50, 50)}, rng.uniform(-kPi, kPi));
        expectSoundPiece(turned, "rotate, run " + std::to_string(run));
        EXPECT_NEAR(area(turned), a0, areaSlack(in));
    }
}

TEST(PieceOpsProperty, SpreadAddsTheWedge)
{
    Rng rng(17);
    int made = 0;
    for (int run = 0; run < kRuns; ++run) {
        const PatternPiece in = randomPiece(rng, Shape::Convex, run % 2 == 0);
        Vec2 hinge;
        Vec2 end;
        if (!chordThroughMiddle(in, rng, hinge, end))
            continue;
        // Only positive angles are drawn, so the area must grow.
        const double angle = rng.uniform(0.01, 0.25);
        PatternPiece out;
        std::string err;
        if (!spread(in, hinge, end, angle, out, &err)) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        ++made;
        expectSoundPiece(out, "spread, run " + std::to_string(run));
        const double r = (end - hinge).length();
        // The added wedge is a triangle with two sides of length r and the angle between them.
        // With r = 100 and an angle of 0.1 it measures 499.2 mm².
        EXPECT_NEAR(area(out) - std::fabs(area(in)), r * r * std::sin(angle) / 2, areaSlack(in));
    }
    EXPECT_GT(made, kRuns / 2);
}

TEST(PieceOpsProperty, AllowanceOperationsAndFolds)
{
    Rng rng(18);
    for (int run = 0; run < kRuns; ++run) {
        const PatternPiece in = randomPiece(rng, run % 2 ? Shape::Star : Shape::Convex);
        const double a0 = std::fabs(area(in));
        PatternPiece out;
        std::string err;
        if (removeAllowance(in, rng.uniform(1, 8), out, &err)) {
            expectSoundPiece(out, "remove allowance, run " + std::to_string(run));
            // At least 1 mm comes off, so the area must shrink strictly.
            EXPECT_LT(area(out), a0);
        } else {
            EXPECT_FALSE(err.empty());
        }
        PatternPiece withAllowance = in;
        withAllowance.margem = rng.uniform(0, 12);
        if (allowanceToContour(withAllowance, out, &err)) {
            expectSoundPiece(out, "allowance to contour, run " + std::to_string(run));
            // An allowance near 0 leaves the area almost as it was, so 1 mm² is conceded for
            // flattening drift.
            EXPECT_GE(area(out), a0 - 1.0);
        } else {
            EXPECT_FALSE(err.empty());
        }
        const std::size_t side = rng.below(in.arestas.size());
        PatternPiece whole;
        if (unfold(in, side, whole, &err)) {
            expectSoundPiece(whole, "unfold, run " + std::to_string(run));
            // Both halves carry their own flattening drift, so the slack doubles along with the
            // area.
            EXPECT_NEAR(area(whole), 2 * a0, 2 * areaSlack(in));
            PatternPiece half;
            // Unlike the other operations, this one may not refuse: a piece that unfold has just
            // produced must fold back, and half the doubled area must return.
            ASSERT_TRUE(closeFold(whole, half, &err)) << err << ", run " << run;
            expectSoundPiece(half, "close fold, run " + std::to_string(run));
            EXPECT_NEAR(area(half), a0, areaSlack(in));
        } else {
            EXPECT_FALSE(err.empty());
        }
    }
}

// Every coordinate and offset of the piece is finite.
bool allFinite(const PatternPiece& p)
{
    // This asks only for finite numbers, not for a sound contour, so it also fits pieces with no
    // area. It covers the fold axis, deslocamento and inner marks, which expectSoundPiece does not
    // look at.
    bool ok = finite(p.fio.a) && finite(p.fio.b) && finite(p.dobraA) && finite(p.dobraB) &&
              finite(p.deslocamento);
    for (const PieceVertex& v : p.vertices)
        ok = ok && finite(v.pos);
    for (const PieceEdge& e : p.arestas)
        ok = ok && finite(e.c1) && finite(e.c2);
    for (const PieceNotch& n : p.piques)
        ok = ok && std::isfinite(n.pos);
    for (const VertexGrading& g : p.graduacao)
        for (const auto& [size, offset] : g.deslocamentos)
            ok = ok && finite(offset);
    for (const PieceMark& m : p.marcasInternas)
        for (const Vec2& q : m.pontos)
            ok = ok && finite(q);
    return ok;
}

TEST(PieceOpsProperty, DegeneratePiecesAndOperandsNeverCorruptAPiece)
{
    const auto nan = std::nan("");
    const auto inf = HUGE_VAL;
    // In turn: no corners, one corner, two corners, three corners on one spot, and a rectangle
    // with a doubled corner, which has an edge of length zero.
    const std::vector<PatternPiece> pieces{
        PatternPiece{},
        pattern::testing::polygonPiece({{5, 5}}),
        pattern::testing::polygonPiece({{0, 0}, {100, 0}}),
        pattern::testing::polygonPiece({{7, 7}, {7, 7}, {7, 7}}),
        pattern::testing::polygonPiece({{0, 0}, {100, 0}, {100, 0}, {100, 50}, {0, 50}}),
    };
    const std::vector<double> values{nan, inf, -inf, 0.0, 1e-12, 1e15, 50.0};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const PatternPiece& in = pieces[k];
        for (double v : values) {
            SCOPED_TRACE("piece " + std::to_string(k) + ", operand " + std::to_string(v));
            // The value goes into the points as well as the scalars, so each operand gets its turn
            // at being NaN or infinite. With 50 the points are (50, 0) and (50, 50), which lie on
            // the bottom and top of the last piece.
            const Vec2 p{v, 0};
            const Vec2 q{50, v};
            PatternPiece out;
            PatternPiece other;
            std::string err;
            // The message is cleared after each call, so every refusal has to write its own and
            // cannot pass on the text of the one before.
            auto check = [&](bool ok, const char* what) {
                SCOPED_TRACE(what);
                if (ok)
                    EXPECT_TRUE(allFinite(out));
                else
                    EXPECT_FALSE(err.empty());
                err.clear();
            };
            check(addDart(in, p, q, v, out, &err), "addDart");
            // Vertex 2 does not exist in the first three pieces, so this also tries an index out
            // of range, as edges 1 and 0 do in join and unfold.
            check(moveDart(in, 2, q, out, &err), "moveDart");
            check(addPleat(in, p, q, v, v > 1, out, &err), "addPleat");
            check(cut(in, p, q, out, other, &err), "cut");
            check(join(in, 1, in, 0, out, nullptr, &err), "join");
            check(spread(in, p, q, v, out, &err), "spread");
            check(removeAllowance(in, v, out, &err), "removeAllowance");
            check(allowanceToContour(in, out, &err), "allowanceToContour");
            check(unfold(in, 1, out, &err), "unfold");
            // The remaining operations change the piece in place, so each starts from a fresh copy
            // and a bad result cannot leak into the next.
            out = in;
            check(addInnerDart(out, q, v, v, v, &err), "addInnerDart");
            out = in;
            // The series, like mirror, rotate and translate below, reports no refusal. With
            // operands it cannot use it must still leave finite numbers behind, even on a piece
            // without edge 0.
            addNotchSeries(out, 0, 3, v, PieceNotch{});
            EXPECT_TRUE(allFinite(out));
            out = in;
            mirror(out, p, q);
            EXPECT_TRUE(allFinite(out));
            out = in;
            rotate(out, q, v);
            EXPECT_TRUE(allFinite(out));
            out = in;
            translate(out, p);
            EXPECT_TRUE(allFinite(out));
        }
    }
}

} // namespace
} // namespace pattern::pieceops
