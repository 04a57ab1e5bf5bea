#include "marker/piece/label_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using core::Vec2;

std::vector<Vec2> box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Letters 0.6 of the text height wide and lines 1.2 of it high, at 10 pixels a text height.
constexpr double kHeight = 10;
LabelSize measured(const std::vector<std::string>& lines, double f)
{
    double widest = 0;
    for (const std::string& l : lines)
        widest = std::max(widest, 0.6 * kHeight * f * static_cast<double>(l.size()));
    return {widest, 1.2 * kHeight * f * static_cast<double>(lines.size())};
}

const std::vector<std::string> kLines = {"REGULAR TEECO", "TAM 52", "MEN_CLASSIC_TEE"};

TEST(LabelFit, RectangleInsideTheOutlineOnlyWhenNoEdgeEntersIt)
{
    // A 100 x 60 box with a notch 20 wide and 30 deep cut into its top edge at x 40..60.
    const std::vector<Vec2> notched = {{0, 0},  {40, 0},  {40, 30},  {60, 30},
                                       {60, 0}, {100, 0}, {100, 60}, {0, 60}};
    struct Case
    {
        const char* what;
        core::geom::Bounds rect;
        bool inside;
    };
    const Case cases[] = {
        {"below the notch", {10, 35, 90, 55}, true},
        {"beside the notch", {5, 5, 35, 25}, true},
        {"over the notch", {30, 10, 70, 20}, false},
        {"through the right side", {80, 20, 120, 30}, false},
        {"outside", {120, 20, 130, 30}, false},
        {"in the notch", {45, 5, 55, 15}, false},
        {"empty", {10, 35, 10, 55}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rectInsideOutline(c.rect, notched), c.inside);
    }
}

TEST(LabelFit, ShrinksCentresOrDropsLinesToStayInsideItsPiece)
{
    struct Case
    {
        const char* what;
        std::vector<Vec2> outline; // mm at 1 px/mm
        bool tall;
        size_t lines;
        bool centred;
        bool clipped;
        bool smaller;
    };
    const std::vector<Case> cases = {
        {"room for all: as the canvas draws it", box(-200, -100, 200, 100), false, 3, false, false,
         false},
        {"a flat piece: centred on the anchor", box(-100, -20, 100, 20), false, 3, true, false,
         false},
        {"a narrow piece: smaller", box(-45, -40, 45, 40), false, 3, false, false, true},
        {"a binding along its length", box(-10, -250, 10, 250), true, 1, false, false, false},
        {"a short binding: its name centred on it", box(-10, -50, 10, 50), true, 1, true, false,
         false},
        {"a shorter binding: smaller", box(-10, -30, 10, 30), true, 1, true, false, true},
        {"nothing fits: clipped", box(-4, -4, 4, 4), false, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LabelPlacement p =
            placeLabel(c.outline, {0, 0}, 1, kHeight, c.tall, kLines, measured);
        EXPECT_EQ(p.lines.size(), c.lines);
        EXPECT_EQ(p.centred, c.centred);
        EXPECT_EQ(p.clipped, c.clipped);
        EXPECT_EQ(p.fontScale < 1, c.smaller);
        EXPECT_GE(p.fontScale * kHeight, kSmallestLabelPixels);
        if (!p.clipped) {
            const core::geom::Bounds block = labelBlock(measured(p.lines, p.fontScale), p.fontScale * kHeight,
                                            c.tall, p.centred);
            EXPECT_TRUE(rectInsideOutline(block, c.outline));
        }
    }
    EXPECT_TRUE(
        placeLabel(box(0, 0, 10, 10), {5, 5}, 1, kHeight, false, {}, measured).lines.empty());
}

// A writer that keeps every line (a plot, whose size line must come back when it is read) and
// prefers the middle of the piece gets them, or the smallest size centred when nothing fits.
TEST(LabelFit, RulesOfAWriter)
{
    const LabelRules plot{3, 1, true, true};
    struct Case
    {
        const char* what;
        std::vector<Vec2> outline;
        bool centred;
        bool clipped;
    };
    const Case cases[] = {
        {"room for all: centred first", box(-200, -100, 200, 100), true, false},
        {"too narrow for all lines: smaller, all lines", box(-45, -40, 45, 40), true, false},
        {"nothing fits: all lines at the smallest", box(-4, -4, 4, 4), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LabelPlacement p =
            placeLabel(c.outline, {0, 0}, 1, kHeight, false, kLines, measured, plot);
        EXPECT_EQ(p.lines, kLines);
        EXPECT_EQ(p.centred, c.centred);
        EXPECT_EQ(p.clipped, c.clipped);
        EXPECT_GE(p.fontScale * kHeight, plot.smallest);
    }
}

// What a painter draws through labelFrame covers the block that placeLabel fitted.
TEST(LabelFit, FrameCoversTheFittedBlock)
{
    const LabelSize size{80, 30};
    for (const bool tall : {false, true})
        for (const bool centred : {false, true}) {
            SCOPED_TRACE(std::string(tall ? "tall" : "flat") + (centred ? " centred" : ""));
            const LabelFrame f = labelFrame(size, kHeight, tall, centred);
            const core::geom::Bounds block = labelBlock(size, kHeight, tall, centred);
            // The painted rectangle from (-w/2, top) to (w/2, top + h), shifted, then turned.
            const double a = f.turn * 3.14159265358979 / 180;
            core::geom::Bounds painted;
            for (const Vec2 corner : {Vec2{-size.width / 2, f.top}, Vec2{size.width / 2, f.top},
                                      Vec2{size.width / 2, f.top + size.height},
                                      Vec2{-size.width / 2, f.top + size.height}}) {
                const Vec2 q = corner + f.shift;
                const Vec2 r{q.x * std::cos(a) - q.y * std::sin(a),
                             q.x * std::sin(a) + q.y * std::cos(a)};
                painted = painted.united({r.x, r.y, r.x, r.y});
            }
            EXPECT_NEAR(painted.minX, block.minX, 1e-9);
            EXPECT_NEAR(painted.minY, block.minY, 1e-9);
            EXPECT_NEAR(painted.maxX, block.maxX, 1e-9);
            EXPECT_NEAR(painted.maxY, block.maxY, 1e-9);
        }
}

// A w x h rectangle centred on (cx, cy), turned by `degrees` (from +x towards +y).
std::vector<Vec2> turnedBox(double w, double h, double cx, double cy, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180;
    std::vector<Vec2> out;
    for (const Vec2 p : box(-w / 2, -h / 2, w / 2, h / 2))
        out.push_back({cx + p.x * std::cos(a) - p.y * std::sin(a),
                       cy + p.x * std::sin(a) + p.y * std::cos(a)});
    return out;
}

TEST(LabelFit, LongAxisOfAnOutline)
{
    struct Case
    {
        const char* what;
        std::vector<Vec2> outline;
        double degrees;
    };
    std::vector<Vec2> clockwise = turnedBox(300, 40, 500, 500, 30);
    std::reverse(clockwise.begin(), clockwise.end());
    const Case cases[] = {
        {"along x", box(0, 0, 300, 40), 0},
        {"along y", box(0, 0, 40, 300), -90},
        {"turned 30°", turnedBox(300, 40, 500, 500, 30), 30},
        {"turned -45°", turnedBox(300, 40, -20, 70, -45), -45},
        {"turned 120° reads as -60°", turnedBox(300, 40, 0, 0, 120), -60},
        {"either orientation", clockwise, 30},
        {"a square has none", box(0, 0, 100, 100), 0},
        {"two points", {{0, 0}, {100, 100}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(longAxisDegrees(c.outline), c.degrees, 1e-6);
    }
}

// A label too long for its piece upright or turned a quarter lies along a slanted piece.
TEST(LabelFit, TurnedAlongASlantedPiece)
{
    const std::vector<std::string> name = {"REGULAR TEESL BK 44"}; // 114 px wide at full size
    const std::vector<Vec2> sleeve = turnedBox(160, 30, 200, 200, 30);
    EXPECT_TRUE(placeLabel(sleeve, {200, 200}, 1, kHeight, false, name, measured, {}).clipped);
    const std::optional<TurnedLabel> turned =
        placeLabelTurned(sleeve, {200, 200}, 1, kHeight, name, measured, {});
    ASSERT_TRUE(turned.has_value());
    EXPECT_DOUBLE_EQ(turned->fontScale, 1);
    EXPECT_NEAR(turned->turn, 30, 1e-6);
    // Shorter, it lies at a smaller size, or turned off the axis as far as the piece allows.
    const std::optional<TurnedLabel> shorter = placeLabelTurned(
        turnedBox(110, 30, 200, 200, 30), {200, 200}, 1, kHeight, name, measured, {});
    ASSERT_TRUE(shorter.has_value());
    EXPECT_LT(shorter->fontScale, 1);
    // Too small at every size and angle: nothing.
    EXPECT_FALSE(
        placeLabelTurned(box(190, 190, 210, 210), {200, 200}, 1, kHeight, name, measured, {})
            .has_value());
}

} // namespace
