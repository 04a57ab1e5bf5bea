#include "digitize/notches.h"

#include "core/geometry/geom.h"
#include "digitize/internal/plane.h"
#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace digitize;

namespace {

constexpr double ppc = 20.0;

// Black background above row 100, white paper from row 100 down, with a slot of background
// `width` pixels wide and `depth` deep cut into the paper at x = 200.
QImage slotPhoto(int width, int depth)
{
    QImage img(600, 400, QImage::Format_RGB888);
    img.fill(Qt::black);
    for (int y = 100; y < 380; ++y)
        for (int x = 20; x < 580; ++x) {
            const bool slot = x >= 200 && x < 200 + width && y < 100 + depth;
            if (!slot)
                std::memset(img.scanLine(y) + 3 * x, 255, 3);
        }
    return img;
}

// The paper's outline through its edge pixels, clockwise on the screen.
QPolygonF paperOutline(double grow = 0.0)
{
    return QPolygonF{} << QPointF(20 - grow, 100 - grow) << QPointF(579 + grow, 100 - grow)
                       << QPointF(579 + grow, 379 + grow) << QPointF(20 - grow, 379 + grow);
}

} // namespace

TEST(FindNotches, GapsAlongTheOutline)
{
    struct Case
    {
        const char* name;
        int width, depth;
        int notches;
        double angleDeg;
        bool wide;
    };
    // The probe reads the nearest pixel, halves rounded away from zero: a gap d pixels deep
    // measures d - 0.5.
    const Case cases[] = {
        {"slit of two samples, 6 px deep", 2, 6, 1,
         2 * std::atan(1.0 / 5.5) * 180 / std::numbers::pi, false},
        {"eight samples, 10 px deep", 8, 10, 1, 2 * std::atan(4.0 / 9.5) * 180 / std::numbers::pi,
         true},
        {"thirty samples: still a notch", 30, 10, 1,
         2 * std::atan(15.0 / 9.5) * 180 / std::numbers::pi, true},
        {"thirty-one samples: a dent", 31, 10, 0, 0, false},
        {"shallower than a quarter centimetre", 8, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Notch> found =
            findNotches(slotPhoto(c.width, c.depth), paperOutline(), ppc);
        ASSERT_EQ(found.size(), static_cast<std::size_t>(c.notches));
        if (c.notches == 0)
            continue;
        const Notch& n = found[0];
        EXPECT_EQ(n.position, QPointF(200, 100)); // the first of the deepest samples
        EXPECT_NEAR(n.depth.x(), 0.0, 1e-12);
        EXPECT_NEAR(n.depth.y(), c.depth - 0.5, 1e-9); // inward, the paper lies below
        EXPECT_NEAR(n.direction.x(), 1.0, 1e-12);
        EXPECT_NEAR(n.angleDeg, c.angleDeg, 1e-9);
        EXPECT_EQ(n.wide, c.wide);
    }
}

TEST(FindNotches, AnOutlineOutsideTheEdgeIsNoNotch)
{
    // The running median absorbs a gap that runs all along the edge.
    for (double grow : {2.0, 3.0}) {
        SCOPED_TRACE(grow);
        EXPECT_TRUE(findNotches(slotPhoto(0, 0), paperOutline(grow), ppc).empty());
    }
    EXPECT_TRUE(findNotches(QImage(), paperOutline(), ppc).empty());
    EXPECT_TRUE(
        findNotches(slotPhoto(0, 0), QPolygonF{} << QPointF(0, 0) << QPointF(1, 1), ppc).empty());
}

TEST(SmoothOutline, StraightBetweenCornersCurvedElsewhere)
{
    const QPolygonF square = QPolygonF{} << QPointF(0, 0) << QPointF(200, 0) << QPointF(200, 200)
                                         << QPointF(0, 200);
    const QPolygonF s = smoothOutline(square, ppc);
    EXPECT_EQ(s.size(), 4 * 50); // every side cut into pieces of 0.2 cm
    for (const QPointF& q : s) {
        const double off = std::min(
            {std::fabs(q.x()), std::fabs(q.x() - 200), std::fabs(q.y()), std::fabs(q.y() - 200)});
        EXPECT_LT(off, 1e-9);
    }
    for (const QPointF& v : square)
        EXPECT_TRUE(s.contains(v));

    // A 24-gon of 10 cm radius has no corners: the curve hugs the circle far closer than the
    // polygon's own sides (1.7 px inside it at their middles).
    QPolygonF polygon;
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * std::numbers::pi * i / 24;
        polygon << QPointF(200 * std::cos(a), 200 * std::sin(a));
    }
    double worst = 0;
    for (const QPointF& q : smoothOutline(polygon, ppc))
        worst = std::max(worst, std::fabs(internal::length(q) - 200));
    EXPECT_LT(worst, 0.2);

    // Below 5 px/cm, pieces of one pixel.
    EXPECT_EQ(smoothOutline(square, 2.0).size(), 4 * 200);
}

TEST(ToPatternPieces, MillimetresNamesAndNotchLines)
{
    Result r;
    r.pxPerCm = ppc;
    r.outlines.push_back(QPolygonF{} << QPointF(200, 100) << QPointF(600, 100) << QPointF(600, 500)
                                     << QPointF(200, 500));
    Notch notch;
    notch.position = QPointF(400, 100);
    notch.depth = QPointF(0, 10); // into the piece
    r.notches.push_back({notch});

    std::vector<pattern::PieceOutline> one = toPatternPieces(r, "Molde");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "Molde");
    EXPECT_EQ(one[0].quantity, 1);
    EXPECT_EQ(one[0].points.front(), (core::Vec2{100, -50}));
    ASSERT_EQ(one[0].innerLines.size(), 1u);
    EXPECT_EQ(one[0].innerLines[0], (std::vector<core::Vec2>{{200, -50}, {200, -56}}));

    // A notch whose depth vector has no length draws nothing.
    r.notches[0][0].depth = QPointF();
    EXPECT_TRUE(toPatternPieces(r, "Molde")[0].innerLines.empty());

    r.outlines.push_back(r.outlines[0].translated(1000, 0));
    r.outlines.push_back(r.outlines[0].translated(0, 1000));
    r.notches.resize(2); // the third outline has no notch list
    const std::vector<pattern::PieceOutline> three = toPatternPieces(r, "Molde");
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].name, "Molde 1");
    EXPECT_EQ(three[2].name, "Molde 3");

    r.pxPerCm = 0;
    EXPECT_TRUE(toPatternPieces(r, "Molde").empty());
}

TEST(ToPatternPieces, LongPiecesStandUpright)
{
    struct Case
    {
        double wCm, hCm;
        bool turned;
    };
    for (const Case c : {Case{60, 20, true}, Case{40, 20, false}}) {
        SCOPED_TRACE(testing::Message() << c.wCm << " x " << c.hCm);
        Result r;
        r.pxPerCm = ppc;
        r.outlines.push_back(QPolygonF(QRectF(0, 0, c.wCm * ppc, c.hCm * ppc)));
        r.notches.emplace_back();
        const pattern::PieceOutline piece = toPatternPieces(r, "Molde")[0];
        const core::geom::Bounds b = core::geom::bbox(piece.points);
        EXPECT_DOUBLE_EQ(b.maxX - b.minX, 10 * (c.turned ? c.hCm : c.wCm));
        EXPECT_DOUBLE_EQ(b.maxY - b.minY, 10 * (c.turned ? c.wCm : c.hCm));
        if (c.turned) { // a quarter turn counter-clockwise of (x, -y): (y, x)
            // The image corner (w, 0) px.
            EXPECT_NE(
                std::find(piece.points.begin(), piece.points.end(), core::Vec2{0, c.wCm * 10}),
                piece.points.end());
        }
    }
}
