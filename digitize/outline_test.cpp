#include "digitize/outline.h"

#include "digitize/internal/plane.h"
#include "digitize/internal/stencil.h"
#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"

#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace digitize;

namespace {

constexpr double ppc = 20.0; // px per cm in these tests

struct Traced
{
    BitMask mask;
    QPolygonF outline;
};

// The polygon filled into a w × h mask and traced from its topmost-leftmost pixel.
Traced traced(const QPolygonF& polygon, int w, int h)
{
    Traced t{internal::stencil(polygon, w, h, 0.0), {}};
    for (std::size_t i = 0; i < t.mask.size(); ++i)
        if (t.mask.test(i)) {
            t.outline =
                traceBoundary(t.mask, w, h, static_cast<int>(i % w), static_cast<int>(i / w));
            break;
        }
    return t;
}

// A 400 × 300 px rectangle at (100, 100) whose top edge has a V of the given depth (negative:
// sticking out) and mouth at x = 300.
QPolygonF rectangleWithV(double depth, double mouth)
{
    return QPolygonF{} << QPointF(100, 100) << QPointF(300 - mouth / 2, 100)
                       << QPointF(300, 100 + depth) << QPointF(300 + mouth / 2, 100)
                       << QPointF(500, 100) << QPointF(500, 400) << QPointF(100, 400);
}

double nearestDistance(QPointF p, const QPolygonF& points)
{
    double best = 1e300;
    for (const QPointF& q : points)
        best = std::min(best, internal::length(p - q));
    return best;
}

} // namespace

TEST(TraceBoundary, ClockwiseFromTheTopLeftPixel)
{
    struct Case
    {
        const char* name;
        QRect pixels;
        int points;
    };
    const Case cases[] = {
        {"rectangle", QRect(3, 2, 10, 6), 2 * (10 + 6) - 4},
        {"single pixel", QRect(5, 5, 1, 1), 1},
        {"two pixels side by side", QRect(5, 5, 2, 1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitMask m(20 * 12);
        for (int y = c.pixels.top(); y <= c.pixels.bottom(); ++y)
            for (int x = c.pixels.left(); x <= c.pixels.right(); ++x)
                m.set(static_cast<std::size_t>(20) * y + x);
        const QPolygonF o = traceBoundary(m, 20, 12, c.pixels.left(), c.pixels.top());
        ASSERT_EQ(o.size(), c.points);
        EXPECT_EQ(o[0], QPointF(c.pixels.topLeft()));
        if (c.points > 2) {
            EXPECT_EQ(orientation(o), 1);
            EXPECT_EQ(o[1], QPointF(c.pixels.left() + 1, c.pixels.top())); // rightwards first
        }
    }
}

TEST(CutNotchBumps, CutsAndRecordsAVNotch)
{
    const Traced t = traced(rectangleWithV(10, 8), 600, 500); // 0.5 cm deep, 0.4 cm wide
    std::vector<Notch> notches;
    const QPolygonF cut = cutNotchBumps(t.outline, ppc, &notches);
    ASSERT_EQ(notches.size(), 1u);
    const Notch& n = notches[0];
    EXPECT_NEAR(internal::length(n.depth), 10.0, 1.5);
    EXPECT_GT(n.depth.y(), 8.0); // into the piece, which lies below the top edge
    EXPECT_NEAR(n.position.x(), 300.0, 1.5);
    EXPECT_NEAR(n.position.y(), 101.0, 1.5); // the edge's pixel row is 101
    EXPECT_NEAR(std::fabs(n.direction.x()), 1.0, 1e-6);
    EXPECT_TRUE(n.wide);
    for (const QPointF& q : cut)
        if (q.x() > 290 && q.x() < 310 && q.y() < 200) {
            EXPECT_LE(q.y(), 102.0) << "point left in the notch at " << q.x();
        }
}

TEST(CutNotchBumps, WhatIsNotANotch)
{
    struct Case
    {
        const char* name;
        QPolygonF shape;
        bool changed;
    };
    const Case cases[] = {
        // The same V sticking out of the edge.
        {"outward bump", rectangleWithV(-10, 8), false},
        // Removed from the outline, but too shallow to be recorded.
        {"shallow cut", rectangleWithV(2.5, 8), true},
        // The inner corner of an L turns the outline: a corner, not a notch.
        {"inner corner of an L",
         QPolygonF{} << QPointF(100, 100) << QPointF(500, 100) << QPointF(500, 250)
                     << QPointF(300, 250) << QPointF(300, 400) << QPointF(100, 400),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Traced t = traced(c.shape, 600, 500);
        std::vector<Notch> notches;
        const QPolygonF cut = cutNotchBumps(t.outline, ppc, &notches);
        EXPECT_TRUE(notches.empty());
        EXPECT_EQ(cut != t.outline, c.changed);
    }
}

TEST(CutNotchBumps, KeepsAtLeastFourPoints)
{
    fixtures::Noise random{99};
    auto next = [&] { return random.raw(); };
    for (int round = 0; round < 200; ++round) {
        const int n = 4 + static_cast<int>(next() % 40);
        const double p = 2.0 + next() % 20;
        QPolygonF o;
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / n;
            const double r = 3.0 * p * (1.0 + 0.4 * ((next() % 100) / 100.0 - 0.5));
            o << QPointF(r * std::cos(a), r * std::sin(a));
        }
        const QPolygonF cut = cutNotchBumps(o, p, nullptr);
        EXPECT_GE(cut.size(), 4) << "round " << round;
        if (n < 10) {
            EXPECT_EQ(cut, o);
        }
    }
}

TEST(CleanOutline, SquareKeepsExactlyItsFourSharpenedCorners)
{
    // A 10 cm square turned by 10 degrees: its edges are staircases, its corners rounded by
    // the tracing.
    QTransform turn;
    turn.translate(300, 300);
    turn.rotate(10);
    const QPolygonF square = turn.map(QPolygonF(QRectF(-100, -100, 200, 200)));
    const Traced t = traced(square, 600, 600);
    const QPolygonF clean = cleanOutline(t.outline, ppc, 0.18, nullptr);
    ASSERT_EQ(clean.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Boundary pixel centres lie up to a pixel inside the drawn edge.
        EXPECT_LT(nearestDistance(square[i], clean), 1.5);
    }
}

TEST(MergeCloseCorners, CornersCloserThanTheDistanceBecomeOne)
{
    for (double apartCm : {0.3, 0.4}) {
        SCOPED_TRACE(apartCm);
        QPolygonF o;
        for (int i = 0; i < 20; ++i)
            o << QPointF(i * 2.0, 0.0);
        o[10] = QPointF(o[5].x() + apartCm * ppc, 0.0);
        CornerFlags flags(20, false);
        flags[5] = flags[10] = true;
        const QPointF first = o[5];
        const QPointF second = o[10];
        mergeCloseCorners(o, flags, ppc, 0.35);
        if (apartCm < 0.35) {
            EXPECT_FALSE(flags[5]);
            EXPECT_TRUE(flags[10]);
            EXPECT_EQ(o[10], (first + second) / 2.0);
        } else {
            EXPECT_TRUE(flags[5]);
            EXPECT_TRUE(flags[10]);
            EXPECT_EQ(o[10], second);
        }
    }
}

TEST(DouglasPeucker, RemovedPointsStayWithinTheTolerance)
{
    fixtures::Noise random{7};
    auto next = [&] { return random.raw(); };
    for (int round = 0; round < 30; ++round) {
        QPolygonF o;
        const int n = 50 + static_cast<int>(next() % 300);
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / n;
            const double r = 200.0 + (next() % 600) / 100.0;
            o << QPointF(r * std::cos(a), r * std::sin(a));
        }
        CornerFlags flags(n, false);
        for (int i = 0; i < n; i += 17)
            flags[i] = true;
        const double tolerance = ppc * 0.18;
        const QPolygonF s = douglasPeucker(o, tolerance, &flags);
        // Walk the input along the output: kept points in order, every dropped point within
        // the tolerance of the segment that replaces it.
        int j = 0;
        for (int i = 0; i < n; ++i) {
            if (j < s.size() && o[i] == s[j]) {
                ++j;
                continue;
            }
            ASSERT_GT(j, 0);
            ASSERT_LT(j, s.size());
            EXPECT_LE(fixtures::segmentDistance(o[i], s[j - 1], s[j]), tolerance + 1e-9);
            EXPECT_FALSE(flags[i]) << "flagged point " << i << " removed";
        }
        EXPECT_EQ(j, s.size());
        EXPECT_EQ(s.first(), o.first());
        EXPECT_EQ(s.last(), o.last());
    }
}

TEST(FlagRuns, RunsOnAClosedOutline)
{
    struct Case
    {
        const char* flags;
        int gap;
        std::vector<digitize::Run> runs;
    };
    const Case cases[] = {
        {"1111111", 1, {}}, // no clear flag to start from
        {"0000000", 1, {}},
        {"0110100", 0, {{1, 2}, {4, 4}}},
        {"0110100", 1, {{1, 4}}},
        {"1100011", 2, {{5, 1}}},         // across index 0
        {"1010001", 2, {{2, 2}, {6, 0}}}, // runs never join across the starting flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " gap " << c.gap);
        std::vector<bool> flags;
        for (const char* f = c.flags; *f; ++f)
            flags.push_back(*f == '1');
        EXPECT_EQ(flagRuns(flags, c.gap), c.runs);
    }
}
