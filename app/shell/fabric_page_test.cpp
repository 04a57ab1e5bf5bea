/*
 * Checks the splitter sizes below, between and above their limits and on both sides of the 1500
 * pixel step, and the fabric tab texts.
 */
#include "app/shell/fabric_page.h"

#include "core/units/testing/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(FabricPage, SplitterSizesFollowTheScreen)
{
    struct Row
    {
        int width;
        SplitterSizes expected;
    };
    // For 1499 the shares are 239.84 and 329.78, cut to 239 and 329, which leaves 931 for the
    // canvas.
    const Row rows[] = {
        {1366, {218, 848, 300, 260}}, {2560, {300, 1900, 360, 320}}, {1920, {300, 1260, 360, 320}},
        {1000, {170, 560, 270, 260}}, {600, {170, 300, 270, 260}}, // the canvas keeps 300 pixels
        {1499, {239, 931, 329, 260}}, {1500, {240, 930, 330, 320}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        const SplitterSizes s = splitterSizes(r.width);
        EXPECT_EQ(s.left, r.expected.left);
        EXPECT_EQ(s.middle, r.expected.middle);
        EXPECT_EQ(s.right, r.expected.right);
        EXPECT_EQ(s.panelMinimum, r.expected.panelMinimum);
    }
    EXPECT_EQ(fabricTabText(0), "Tecido");
    EXPECT_EQ(fabricTabText(2), "Tecido 2");
}

} // namespace
