/*
 * Checks the view arithmetic against numbers worked out by hand, for y down and y up. viewOf and
 * draftViewOf build the starting views, by default in an 800 x 600 widget whose middle is (400,
 * 300), so expected pixels are offsets from that point. Most cases sit in local tables, run in a
 * loop under a SCOPED_TRACE that names the failing row. Each test makes its own views, so their
 * order does not matter.
 */
#include "ui/canvas/canvas_view.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

// Sets each field of the view, so the expected numbers do not lean on the struct's own defaults.
CanvasView viewOf(double cx, double cy, double scale, QSizeF size = QSizeF(800, 600),
                  ViewRules rules = kMarkerViewRules)
{
    CanvasView v;
    v.centerX = cx;
    v.centerY = cy;
    v.scale = scale;
    v.size = size;
    v.rules = rules;
    return v;
}

// The same view under the drafting rules: y up and the wider upper zoom limit of 400.
CanvasView draftViewOf(double cx, double cy, double scale, QSizeF size = QSizeF(800, 600))
{
    return viewOf(cx, cy, scale, size, kDraftViewRules);
}

TEST(CanvasView, MapsBetweenScreenAndMarker)
{
    // At 2 px/mm the point 10 mm right of the centre and 20 mm less in y lands 20 px right of the
    // middle and 40 px above it.
    const CanvasView v = viewOf(1000, 500, 2);
    const QPointF s = v.toScreen({1010, 480});
    EXPECT_DOUBLE_EQ(s.x(), 400 + 20);
    EXPECT_DOUBLE_EQ(s.y(), 300 - 40); // y grows downwards on screen and on the marker
    const core::Vec2 m = v.toModel(s);
    EXPECT_DOUBLE_EQ(m.x, 1010);
    EXPECT_DOUBLE_EQ(m.y, 480);
    // Half the widget is 400 x 300 px, which is 200 x 150 mm at this scale, on either side of
    // (1000, 500).
    const core::geom::Bounds r = v.visibleRect();
    EXPECT_EQ(r, (core::geom::Bounds{800, 350, 1200, 650}));
}

TEST(CanvasView, MapsWithTheYAxisUp)
{
    // screen = (originX + scale x, originY - scale y), origin = (400 - 2 x 100, 300 + 2 x 50).
    const CanvasView v = draftViewOf(100, 50, 2);
    EXPECT_EQ(v.origin(), QPointF(200, 400));
    const QPointF s = v.toScreen({110, 60});
    EXPECT_DOUBLE_EQ(s.x(), 200 + 2 * 110);
    EXPECT_DOUBLE_EQ(s.y(), 400 - 2 * 60);
    const core::Vec2 m = v.toModel(s);
    EXPECT_DOUBLE_EQ(m.x, 110);
    EXPECT_DOUBLE_EQ(m.y, 60);
    // The top-left corner maps to (-100, 200) and the bottom-right to (300, -100), so this also
    // checks that the y values are put in order.
    EXPECT_EQ(v.visibleRect(), (core::geom::Bounds{-100, -100, 300, 200}));
}

TEST(CanvasView, ZoomToCentresAndClampsByTheRules)
{
    struct Case
    {
        const char* what;
        CanvasView view;
        double scale;
        double expected;
    };
    // A request for 300 is cut to 200 by the marker rules but passes under the drafting rules,
    // which shows that the limits come from the view.
    const Case cases[] = {
        {"marker, inside the range", viewOf(0, 0, 1), 3, 3},
        {"marker, above", viewOf(0, 0, 1), 300, 200},
        {"draft, above 200", draftViewOf(0, 0, 1), 300, 300},
        {"draft, above 400", draftViewOf(0, 0, 1), 1000, 400},
        {"draft, below", draftViewOf(0, 0, 1), 0.001, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanvasView v = c.view;
        v.zoomTo(c.scale, {490, 310});
        EXPECT_DOUBLE_EQ(v.scale, c.expected);
        // The centre lands on the middle whether or not the scale was clamped, since its offset
        // from the centre is zero.
        const QPointF middle = v.toScreen({490, 310});
        EXPECT_DOUBLE_EQ(middle.x(), 400);
        EXPECT_DOUBLE_EQ(middle.y(), 300);
    }
    // The drafting canvas's origin after a zoom: originY = cy x scale + height / 2.
    CanvasView d = draftViewOf(0, 0, 1);
    // The origin comes to (155, 455): 245 px left of the middle and 155 px below it.
    d.zoomTo(0.5, {490, 310});
    EXPECT_DOUBLE_EQ(d.origin().x(), 400 - 0.5 * 490);
    EXPECT_DOUBLE_EQ(d.origin().y(), 310 * 0.5 + 300);
}

TEST(CanvasView, SetOriginAndResizeKeepWhatTheyShould)
{
    for (const CanvasView& start : {viewOf(100, 50, 2), draftViewOf(100, 50, 2)}) {
        SCOPED_TRACE(start.rules.yUp ? "y up" : "y down");
        CanvasView v = start;
        // The origin starts at (200, 200) with y down and at (200, 400) with y up, so the y shift
        // differs between the two passes.
        v.setOrigin({10, 20});
        EXPECT_DOUBLE_EQ(v.origin().x(), 10);
        EXPECT_DOUBLE_EQ(v.origin().y(), 20);
        EXPECT_DOUBLE_EQ(v.scale, 2);

        CanvasView centred = start;
        centred.resize({1000, 500}, ResizeAnchor::Centre);
        EXPECT_EQ(centred.size, QSizeF(1000, 500));
        EXPECT_DOUBLE_EQ(centred.centerX, 100);
        EXPECT_DOUBLE_EQ(centred.centerY, 50);

        CanvasView anchored = start;
        // The centre has to move for this: x goes from 100 to 150, and y from 50 to 25 with y down
        // or to 75 with y up.
        anchored.resize({1000, 500}, ResizeAnchor::Origin);
        EXPECT_EQ(anchored.size, QSizeF(1000, 500));
        EXPECT_DOUBLE_EQ(anchored.origin().x(), start.origin().x());
        EXPECT_DOUBLE_EQ(anchored.origin().y(), start.origin().y());
        EXPECT_DOUBLE_EQ(anchored.scale, 2);
    }
}

TEST(CanvasView, FitsRectangles)
{
    struct Case
    {
        const char* what;
        core::geom::Bounds rect;
        double border;
        double cx, cy, scale;
    };
    // The border comes off twice: (800 - 80) / 1000 = 0.72 and (600 - 80) / 1000 = 0.52. The point
    // would give 600 / 1 px/mm and is held at the marker limit of 200.
    const Case cases[] = {
        {"wide: the width decides", {0, 0, 1000, 100}, 40, 500, 50, 0.72},
        {"tall: the height decides", {0, 0, 100, 1000}, 40, 50, 500, 0.52},
        {"a point counts as 1 mm", {10, 20, 10, 20}, 0, 10, 20, 200},
        {"clamped above", {0, 0, 1, 1}, 0, 0.5, 0.5, 200},
        {"clamped below", {0, 0, 1e9, 1e9}, 40, 5e8, 5e8, 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanvasView v;
        v.fitRect(c.rect, c.border);
        EXPECT_DOUBLE_EQ(v.centerX, c.cx);
        EXPECT_DOUBLE_EQ(v.centerY, c.cy);
        EXPECT_DOUBLE_EQ(v.scale, c.scale);
    }
}

TEST(CanvasView, InvalidRectangleLeavesTheViewAlone)
{
    CanvasView v = viewOf(1, 2, 3);
    v.fitRect(core::geom::Bounds{}, 40); // the empty box 0, 0, -1, -1
    EXPECT_EQ(v, viewOf(1, 2, 3));
    // A NaN side is neither ordered nor reversed, so a plain test for minX > maxX would let it
    // through.
    v.fitRect({0, 0, std::numeric_limits<double>::quiet_NaN(), 10}, 40);
    EXPECT_EQ(v, viewOf(1, 2, 3));
}

// A fit kept off a box in the top-right corner (the info card, 170 x 130 pixels, 10 from the
// edges of an 800 x 600 widget): untouched when the fit misses it, else below or left of it,
// whichever is larger, 10 pixels away and 40 from the other edges; with the y axis either way.
TEST(CanvasView, FitsClearOfACornerBox)
{
    // Covers x 620 to 790 and y 10 to 140. With the gap, the room below starts at y = 150 and the
    // room to the left ends at x = 610.
    const QRectF card(620, 10, 170, 130);
    struct Case
    {
        const char* what;
        core::geom::Bounds rect;
        QRectF box;
        double scale;
        QRectF area; // where the fitted rectangle is centred; empty: as fitRect
    };
    // The long marker fits at 720 / 5000 and spans y 192 to 408, under the card's lower edge. The
    // square's plain fit reaches x = 660 and overlaps; left of the card it keeps 0.52, while below
    // it would get only 410 / 1000. The wide one gets 410 / 600 below against 570 / 1000 beside.
    const Case cases[] = {
        {"a long marker misses the card", {0, 0, 5000, 1500}, card, 0.144, {}},
        {"no box", {0, 0, 1000, 1000}, {}, 0.52, {}},
        {"a square goes left of it at the same scale",
         {0, 0, 1000, 1000},
         card,
         0.52,
         QRectF(40, 40, 570, 520)},
        {"a wide one goes below it",
         {0, 0, 1000, 600},
         card,
         410.0 / 600,
         QRectF(40, 150, 720, 410)},
    };
    for (const ViewRules& rules : {kMarkerViewRules, kDraftViewRules}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (rules.yUp ? ", y up" : ""));
            CanvasView v = viewOf(1, 2, 3, QSizeF(800, 600), rules);
            CanvasView plain = v;
            // The plain fit is the reference for rows that should come out untouched.
            plain.fitRect(c.rect, 40);
            v.fitRectClearOf(c.rect, 40, c.box, 10);
            EXPECT_NEAR(v.scale, c.scale, 1e-12);
            const QRectF shown = QRectF(v.toScreen({c.rect.minX, c.rect.minY}),
                                        v.toScreen({c.rect.maxX, c.rect.maxY}))
                                     .normalized();
            if (c.area.isEmpty()) {
                EXPECT_EQ(v, plain);
            } else {
                EXPECT_NEAR(shown.center().x(), c.area.center().x(), 1e-9);
                EXPECT_NEAR(shown.center().y(), c.area.center().y(), 1e-9);
                // The side that decides the scale touches the area's edges, so the area is widened
                // a hair to absorb rounding.
                EXPECT_TRUE(c.area.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(shown));
            }
            // Also holds for the row with no box, as a QRectF without width or height intersects
            // nothing.
            EXPECT_FALSE(shown.intersects(c.box));
        }
    }
}

TEST(CanvasView, GrowsSmallSidesBeforeFitting)
{
    // One 100 x 50 piece at (0, 0)..(100, 50): a 315 x 315 area around its centre.
    const core::geom::Bounds g = grownForFit({0, 0, 100, 50}, 1.05);
    // Both sides are under 300 mm, so each becomes 300 x 1.05 = 315, whatever its own length.
    EXPECT_DOUBLE_EQ(g.maxX - g.minX, 315);
    EXPECT_DOUBLE_EQ(g.maxY - g.minY, 315);
    EXPECT_DOUBLE_EQ((g.minX + g.maxX) / 2, 50);
    EXPECT_DOUBLE_EQ((g.minY + g.maxY) / 2, 25);
    // Long sides only get the factor.
    const core::geom::Bounds m = grownForFit({0, 0, 10000, 1500}, 1.04);
    EXPECT_DOUBLE_EQ(m.maxX - m.minX, 10400);
    EXPECT_DOUBLE_EQ(m.maxY - m.minY, 1560);
    EXPECT_TRUE(grownForFit(core::geom::Bounds{}, 1.05).empty());
}

TEST(CanvasView, WheelZoomKeepsThePointUnderTheCursor)
{
    struct Case
    {
        const char* what;
        ViewRules rules;
        double scale;
        double delta;
        double expected;
    };
    const ViewRules m = kMarkerViewRules;
    const ViewRules d = kDraftViewRules;
    // The stopping rows would overshoot without the clamp: 190 x 1.2 = 228 and 0.0021 / 1.2 =
    // 0.00175. Half a notch is the square root of the step, so two of them make one full notch.
    const Case cases[] = {
        {"one notch forward", m, 0.5, 120, 0.6},
        {"one notch back", m, 0.6, -120, 0.5},
        {"half a notch", m, 1, 60, std::sqrt(1.2)},
        {"stops at 200", m, 190, 120, 200},
        {"stops at 0.002", m, 0.0021, -120, 0.002},
        {"stays at 200", m, 200, 120, 200},
        {"y up: one notch forward", d, 1, 120, 1.15},
        {"y up: stops at 400", d, 390, 120, 400},
        {"y up: stays at 400", d, 400, 120, 400},
        {"y up: stops at 0.01", d, 0.0105, -120, 0.01},
    };
    // Off the middle on purpose: at (400, 300) the point would stay put even if the centre were
    // never corrected.
    const QPointF cursor(123, 456);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CanvasView before = viewOf(700, 300, c.scale, QSizeF(800, 600), c.rules);
        const CanvasView after = zoomedAbout(before, cursor, c.delta);
        EXPECT_NEAR(after.scale, c.expected, 1e-12 * c.expected);
        const core::Vec2 a = before.toModel(cursor);
        const core::Vec2 b = after.toModel(cursor);
        // The tolerance grows with the coordinate, because at 0.002 px/mm the cursor's offset from
        // the middle is already over 100 metres.
        EXPECT_NEAR(a.x, b.x, 1e-9 * std::abs(a.x) + 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9 * std::abs(a.y) + 1e-9);
    }
}

TEST(CanvasView, RepeatedNotchesStopAtTheClamps)
{
    CanvasView v = viewOf(0, 0, 0.5);
    // From 0.5 the limit of 200 is reached after 33 notches, and the way down to 0.002 takes 64,
    // so both loops keep turning well after the clamp.
    for (int k = 0; k < 100; ++k)
        v = zoomedAbout(v, {400, 300}, 120);
    EXPECT_DOUBLE_EQ(v.scale, kCanvasMaxScale);
    for (int k = 0; k < 200; ++k)
        v = zoomedAbout(v, {400, 300}, -120);
    EXPECT_DOUBLE_EQ(v.scale, kCanvasMinScale);
}

TEST(CanvasView, PanFollowsThePointer)
{
    const CanvasView v = panned(viewOf(100, 200, 2), QPointF(30, -10));
    // 30 px at 2 px/mm is 15 mm: the centre moves left as the drawing moves right.
    EXPECT_DOUBLE_EQ(v.centerX, 85);
    EXPECT_DOUBLE_EQ(v.centerY, 205);
    EXPECT_DOUBLE_EQ(v.scale, 2);
    // With y up the pointer going up by 10 px shows what lay below: centre y 5 mm lower.
    const CanvasView up = panned(draftViewOf(100, 200, 2), QPointF(30, -10));
    EXPECT_DOUBLE_EQ(up.centerX, 85);
    EXPECT_DOUBLE_EQ(up.centerY, 195);
    // Either way the model point under the pointer stays under it.
    for (const CanvasView& before : {viewOf(100, 200, 2), draftViewOf(100, 200, 2)}) {
        // The point is taken at (50, 60) and should turn up at (80, 50), the pointer's place after
        // the move.
        const core::Vec2 grabbed = before.toModel({50, 60});
        const QPointF now = panned(before, QPointF(30, -10)).toScreen(grabbed);
        EXPECT_DOUBLE_EQ(now.x(), 80);
        EXPECT_DOUBLE_EQ(now.y(), 50);
    }
}

TEST(CanvasView, TransitionEasesInLogSpaceAndEndsOnTheTarget)
{
    struct Case
    {
        double t;
        double eased;
    };
    // Times of -1 and 2 check the clamp; 0.25 and 0.75 check one point on each branch, 4 x 0.25³ =
    // 0.0625 and its mirror 0.9375.
    const Case ease[] = {{-1, 0},        {0, 0}, {0.25, 0.0625}, {0.5, 0.5},
                         {0.75, 0.9375}, {1, 1}, {2, 1}};
    for (const Case& c : ease)
        EXPECT_DOUBLE_EQ(easeInOutCubic(c.t), c.eased) << c.t;

    const CanvasView start = viewOf(0, 0, 4);
    const CanvasView target = viewOf(1000, -500, 0.25);
    // Halfway in log space is the geometric mean, the square root of 4 x 0.25.
    const CanvasView mid = interpolatedView(start, target, 0.5);
    EXPECT_NEAR(mid.scale, 1, 1e-12); // halfway in log space, not (4 + 0.25) / 2
    EXPECT_DOUBLE_EQ(mid.centerX, 500);
    EXPECT_DOUBLE_EQ(mid.centerY, -250);
    const CanvasView end = interpolatedView(start, target, 1);
    // The scale goes through log and exp and may pick up rounding, hence a tolerance even at the
    // end.
    EXPECT_NEAR(end.scale, 0.25, 1e-15);
    EXPECT_DOUBLE_EQ(end.centerX, 1000);
    EXPECT_DOUBLE_EQ(end.centerY, -500);
}

} // namespace
