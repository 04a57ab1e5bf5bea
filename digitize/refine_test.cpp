#include "digitize/refine.h"

#include "digitize/internal/plane.h"
#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

using namespace digitize;
using namespace digitize::fixtures;

namespace {

constexpr double ppc = 20.0;

// A scene polygon (cm) in pixel-centre coordinates of a photo at 20 px/cm.
QPolygonF inPixels(const QPolygonF& cm)
{
    QPolygonF px;
    for (const QPointF& q : cm)
        px << q * ppc - QPointF(0.5, 0.5);
    return px;
}

// The polygon moved `by` pixels towards its centroid along the rays from it (a crude inset for
// convex shapes).
QPolygonF shrunk(const QPolygonF& p, double by)
{
    QPointF c;
    for (const QPointF& q : p)
        c += q;
    c /= static_cast<double>(p.size());
    QPolygonF out;
    for (const QPointF& q : p)
        out << q + (c - q) * (by / internal::length(c - q));
    return out;
}

double worstDistance(const QPolygonF& points, const QPolygonF& to)
{
    double worst = 0.0;
    for (const QPointF& q : points)
        worst = std::max(worst, distanceToPolygon(q, to));
    return worst;
}

} // namespace

TEST(RefineContour, BringsAnOutlineOntoThePaperEdge)
{
    struct Case
    {
        const char* name;
        PaperPiece piece;
    };
    const Case cases[] = {
        {"rectangle", rectanglePiece(8, 6, 22, 16)},
        {"disc", discPiece(QPointF(20, 15), 9)},
        // The mean point lies in the hole: the seed is found on a ring around it.
        {"ring",
         [] {
             PaperPiece ring = discPiece(QPointF(20, 15), 9);
             ring.drawn.addPolygon(discCm(QPointF(20, 15), 3));
             return ring;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene s = flatScene(40, 30, {c.piece});
        const QPolygonF truth = inPixels(c.piece.outline);
        // The segmented outline lies 2 px (1 mm) inside the paper all round.
        const QPolygonF start = shrunk(truth, 2.0);
        std::vector<Notch> notches;
        const QPolygonF refined = refineContour(start, s.photo, ppc, 0.18, 0.2, &notches);
        ASSERT_GE(refined.size(), 4);
        EXPECT_LT(worstDistance(refined, truth), 1.0);
        EXPECT_TRUE(notches.empty());
    }
}

TEST(RefineContour, GivesTheInputBackWhenItCannotRefine)
{
    const Scene s = flatScene(40, 30, {rectanglePiece(-2, 6, 20, 16)}); // cut by the photo's edge
    const QPolygonF cut = shrunk(inPixels(rectangleCm(0, 6, 18, 16)), 2.0);
    const QPolygonF triangle = QPolygonF{} << QPointF(10, 10) << QPointF(50, 10) << QPointF(30, 40);
    std::vector<Notch> notches;
    EXPECT_EQ(refineContour(cut, s.photo, ppc, 0.18, 0.2, &notches), cut);
    EXPECT_EQ(refineContour(triangle, s.photo, ppc, 0.18, 0.2, &notches), triangle);
    EXPECT_EQ(refineContour(cut, QImage(), ppc, 0.18, 0.2, &notches), cut);
}

TEST(SnapToEdges, MovesOnlyToAStrongEnoughEdge)
{
    struct Case
    {
        const char* name;
        int ridge;   // edge response along the column x = 12
        int atPoint; // response at the points' column x = 10
        bool skip;
        double expectedX;
    };
    const Case cases[] = {
        {"strong edge nearby", 30, 0, false, 12.0},
        {"weak edge", 20, 0, false, 10.0},
        {"not clearly stronger than at the point", 30, 26, false, 10.0},
        {"point flagged to stay", 30, 0, true, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage edges(30, 40, QImage::Format_Grayscale8);
        edges.fill(0);
        for (int y = 0; y < 40; ++y) {
            edges.scanLine(y)[12] = static_cast<uchar>(c.ridge);
            edges.scanLine(y)[10] = static_cast<uchar>(c.atPoint);
        }
        // A rectangle whose left side runs down x = 10; its middle point is the one looked at.
        const QPolygonF o = QPolygonF{} << QPointF(20, 5) << QPointF(20, 35) << QPointF(10, 35)
                                        << QPointF(10, 20) << QPointF(10, 5);
        std::vector<bool> skip(5, false);
        skip[3] = c.skip;
        const QPolygonF snapped = snapToEdges(o, edges, 0, 0, 4.0, &skip);
        EXPECT_DOUBLE_EQ(snapped[3].x(), c.expectedX);
        EXPECT_DOUBLE_EQ(snapped[3].y(), 20.0);
    }
}

TEST(SnapToEdges, WithThePaperLevelOnlyOntoEdgesBetweenPaperAndBackground)
{
    // Paper below y = 20 with a V notch cut up into it (mouth 27..33 on y = 20, tip at
    // (30, 27)), on a dark background.
    QImage grey(60, 60, QImage::Format_Grayscale8);
    grey.fill(40);
    {
        QPainter painter(&grey);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 220, 220));
        painter.drawPolygon(QPolygonF{} << QPointF(5, 20) << QPointF(27, 20) << QPointF(30, 27)
                                        << QPointF(33, 20) << QPointF(55, 20) << QPointF(55, 55)
                                        << QPointF(5, 55));
    }
    const QImage edges = sobelMagnitude(grey);
    const PaperLevel level{&grey, 128};
    struct Case
    {
        const char* name;
        double x, y;      // the point looked at, on the outline's top side
        double guarded;   // where that point goes with the paper level
        double unguarded; // and without
    };
    const Case cases[] = {
        {"across the notch's mouth: its sides do not draw the point in", 30, 20, 20, 24},
        {"two pixels outside the paper: onto its edge", 42, 18, 19, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPolygonF o = QPolygonF{} << QPointF(10, c.y) << QPointF(c.x, c.y) << QPointF(50, c.y)
                                        << QPointF(50, 50) << QPointF(10, 50);
        const std::vector<bool> skip{true, false, true, true, true};
        EXPECT_DOUBLE_EQ(snapToEdges(o, edges, 0, 0, 4.0, &skip, &level)[1].y(), c.guarded);
        EXPECT_DOUBLE_EQ(snapToEdges(o, edges, 0, 0, 4.0, &skip)[1].y(), c.unguarded);
    }
}

TEST(SmallRefineRoutines, SamplingAndSharpness)
{
    QImage g(2, 2, QImage::Format_Grayscale8);
    g.scanLine(0)[0] = 0;
    g.scanLine(0)[1] = 100;
    g.scanLine(1)[0] = 100;
    g.scanLine(1)[1] = 200;
    EXPECT_DOUBLE_EQ(sampleBilinear(g, 0.5, 0.5), 100.0);
    EXPECT_DOUBLE_EQ(sampleBilinear(g, 0.25, 0.0), 25.0);
    EXPECT_EQ(sampleBilinear(g, 1.0, 0.5), -1.0); // the last column and row cannot be sampled
    EXPECT_EQ(sampleBilinear(g, -0.1, 0.5), -1.0);

    const QPolygonF square = QPolygonF{} << QPointF(0, 0) << QPointF(10, 0) << QPointF(10, 10)
                                         << QPointF(0, 10);
    EXPECT_TRUE(isSharpAt(square, 1, 130.0));
    const QPolygonF blunt = QPolygonF{} << QPointF(0, 0) << QPointF(10, 0) << QPointF(20, 3)
                                        << QPointF(10, 10);
    EXPECT_FALSE(isSharpAt(blunt, 1, 130.0));
    const QPolygonF doubled = QPolygonF{} << QPointF(0, 0) << QPointF(0, 0) << QPointF(10, 10);
    EXPECT_FALSE(isSharpAt(doubled, 1, 130.0));
}
