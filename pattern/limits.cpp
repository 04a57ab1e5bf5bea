/*
 * Holds coordinates and grading offsets to one symmetric bound, with both ends allowed.
 */
#include "pattern/limits.h"

#include <algorithm>
#include <cmath>

namespace pattern {

bool isSaneCoordinate(double v)
{
    return std::isfinite(v) && std::abs(v) <= kMaxCoordinate;
}

bool isSanePosition(core::Vec2 v)
{
    return isSaneCoordinate(v.x) && isSaneCoordinate(v.y);
}

OffsetRange gradingOffsetRange(double at)
{
    // The first term limits the offset, the second the graded position. At 200 only the upper end
    // tightens, to 1e7 - 200; at -200 only the lower.
    return {std::max(-kMaxCoordinate, -kMaxCoordinate - at),
            std::min(kMaxCoordinate, kMaxCoordinate - at)};
}

bool gradingFits(core::Vec2 at, core::Vec2 offset)
{
    const auto fits = [](double position, double d) {
        const OffsetRange range = gradingOffsetRange(position);
        return d >= range.lo && d <= range.hi; // false for NaN
    };
    return fits(at.x, offset.x) && fits(at.y, offset.y);
}

} // namespace pattern
