/*
 * Checks rectInsideOutline against a notched box and placeLabel against rectangles from roomy to
 * hopeless. A made-up measure stands in for real fonts, so the numbers are the same on every
 * machine. The placement cases put the anchor at the origin at 1 pixel per millimetre, which makes
 * block offsets and marker points the same, so a returned placement can go straight back into
 * rectInsideOutline.
 */
#include "ui/marker/label_fit.h"

#include <gtest/gtest.h>

namespace {

using core::Vec2;

std::vector<Vec2> box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Letters 0.6 of the text height wide and lines 1.2 of it high, at 10 pixels a text height.
constexpr double kHeight = 10;
QSizeF measured(const std::vector<std::string>& lines, double f)
{
    double widest = 0;
    for (const std::string& l : lines)
        widest = std::max(widest, 0.6 * kHeight * f * static_cast<double>(l.size()));
    return {widest, 1.2 * kHeight * f * static_cast<double>(lines.size())};
}

// At f = 1 the three lines measure 90 x 36, from the 15 letters of the longest, and the first
// alone 78 x 12.
const std::vector<std::string> kLines = {"REGULAR TEECO", "TAM 52", "MEN_CLASSIC_TEE"};

TEST(LabelFit, RectangleInsideTheOutlineOnlyWhenNoEdgeEntersIt)
{
    // A 100 x 60 box with a notch 20 wide and 30 deep cut into its top edge at x 40..60.
    const std::vector<Vec2> notched = {{0, 0},  {40, 0},  {40, 30},  {60, 30},
                                       {60, 0}, {100, 0}, {100, 60}, {0, 60}};
    struct Case
    {
        const char* what;
        QRectF rect;
        bool inside;
    };
    // The last two rectangles are entered by no edge, so the centre test alone refuses them; over
    // the notch, the notch's sides cross the rectangle with no outline point inside it.
    const Case cases[] = {
        {"below the notch", {10, 35, 80, 20}, true},
        {"beside the notch", {5, 5, 30, 20}, true},
        {"over the notch", {30, 10, 40, 10}, false},
        {"through the right side", {80, 20, 40, 10}, false},
        {"outside", {120, 20, 10, 10}, false},
        {"in the notch", {45, 5, 10, 10}, false},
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
    // The narrow piece is 90 wide, too little for 90 plus the margins, so 0.85 is taken (76.5
    // wide). The shorter binding is 60 long: the name, 78 at full size, first fits centred at 0.72
    // (56.2 plus 2).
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
        // The clipped fallback runs past its outline by design, so the block is checked for the
        // other cases only.
        if (!p.clipped) {
            const QRectF block = labelBlock(measured(p.lines, p.fontScale), p.fontScale * kHeight,
                                            c.tall, p.centred);
            EXPECT_TRUE(rectInsideOutline(block, c.outline));
        }
    }
    EXPECT_TRUE(
        placeLabel(box(0, 0, 10, 10), {5, 5}, 1, kHeight, false, {}, measured).lines.empty());
}

} // namespace
