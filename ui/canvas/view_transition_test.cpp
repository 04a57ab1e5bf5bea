/*
 * Checks the transition's path by asking viewAt for chosen moments, which needs no waiting, and
 * its end by letting step read the real clock after a pause longer than the duration.
 */
#include "ui/canvas/view_transition.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

CanvasView viewOf(double cx, double cy, double scale)
{
    return CanvasView{.centerX = cx, .centerY = cy, .scale = scale};
}

TEST(ViewTransition, RunsFromTheStartToExactlyTheTarget)
{
    const CanvasView from = viewOf(0, 0, 4);
    const CanvasView to = viewOf(1000, -500, 0.25);
    ViewTransition t;
    EXPECT_FALSE(t.active());
    t.start(from, to, 700);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.viewAt(0), from);
    const CanvasView mid = t.viewAt(350);
    // Half the time is half the eased way, and the zoom runs in log space: the square root of 4 ·
    // 0.25 is 1, where a linear zoom would give 2.125.
    EXPECT_NEAR(mid.scale, 1, 1e-12);
    EXPECT_DOUBLE_EQ(mid.centerX, 500);
    EXPECT_EQ(t.viewAt(700), to); // not a round trip through the logarithm
    EXPECT_EQ(t.viewAt(5000), to);
}

TEST(ViewTransition, EndsOnceItsTimeHasPassed)
{
    ViewTransition t;
    t.start(viewOf(0, 0, 1), viewOf(10, 10, 2), 0); // 0 ms takes 1 ms
    EXPECT_EQ(t.durationMs(), 1);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3)
        QThread::msleep(1);
    EXPECT_EQ(t.step(), viewOf(10, 10, 2));
    EXPECT_FALSE(t.active());

    // A long one is still under way right after its start.
    t.start(viewOf(0, 0, 1), viewOf(10, 10, 2), 60 * 60 * 1000);
    t.step();
    EXPECT_TRUE(t.active());
}

} // namespace
