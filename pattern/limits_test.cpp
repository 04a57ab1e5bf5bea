/*
 * Checks the grading range and the fit test built on it, at the bounds themselves and just past
 * them. No tolerance is used, so a change in rounding or from ≤ to < shows up as a failure.
 */
#include "pattern/limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using core::Vec2;

TEST(GradingLimits, AnOffsetKeepsTheOffsetAndTheGradedPointWithinTheBounds)
{
    struct Case
    {
        double at;
        double lo;
        double hi;
    };
    const Case cases[] = {
        {0, -1e7, 1e7},          {200, -1e7, 1e7 - 200}, // the far side is the graded point's
        {-200, -1e7 + 200, 1e7},                         // and the near side the offset's own
        {1e7, -1e7, 0},          {-1e7, 0, 1e7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const pattern::OffsetRange r = pattern::gradingOffsetRange(c.at);
        // Exact comparison holds because these are whole numbers far below 2^53, which a double
        // stores without rounding.
        EXPECT_EQ(r.lo, c.lo);
        EXPECT_EQ(r.hi, c.hi);
    }
}

TEST(GradingLimits, FitsAtTheBoundAndNotBeyond)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        Vec2 at;
        Vec2 offset;
        bool fits;
    };
    // nextafter gives the very next double above 9,999,800, the smallest step that must be
    // refused. NaN is refused because both comparisons with it are false.
    const Case cases[] = {
        {"at the bound", {200, 0}, {1e7 - 200, -1e7}, true},
        {"just under", {200, 0}, {1e7 - 200.001, 0}, true},
        {"graded point beyond", {200, 0}, {std::nextafter(1e7 - 200, 1e8), 0}, false},
        {"offset beyond on y", {0, 0}, {0, -1e7 - 1}, false},
        {"not a number", {0, 0}, {nan, 0}, false},
        {"infinite", {0, 0}, {0, std::numeric_limits<double>::infinity()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pattern::gradingFits(c.at, c.offset), c.fits);
    }
}

} // namespace
