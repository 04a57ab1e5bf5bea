// The polygon kernel: boxes, signed area, even-odd containment, proper segment crossing, offset
// with round joins and the overlap test of two placed polygons.
//
// All lengths are millimetres. A polygon is a std::vector<Vec2> closed implicitly; orientation
// is never normalised, functions that need it take it from the sign of signedArea (positive is
// counter-clockwise with y up; an area of exactly 0 counts as clockwise).
//
// Every function is pure and reentrant: the nesting workers call them from several threads.
#pragma once

#include "core/geometry/vec2.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace core::geom {

// Axis-aligned box. The empty box is (0, 0, -1, -1); the box of one point is not empty.
struct Bounds
{
    double minX = 0.0;
    double minY = 0.0;
    double maxX = -1.0;
    double maxY = -1.0;

    bool empty() const { return maxX < minX || maxY < minY; }
    // The smallest box holding both; an empty box adds nothing (two empty boxes give `other`).
    Bounds united(const Bounds& other) const
    {
        if (empty())
            return other;
        if (other.empty())
            return *this;
        return {std::min(minX, other.minX), std::min(minY, other.minY), std::max(maxX, other.maxX),
                std::max(maxY, other.maxY)};
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// Box of the points; the empty box for an empty list.
Bounds bbox(const std::vector<Vec2>& pts);

// Box of the segment a-b.
inline Bounds segmentBounds(Vec2 a, Vec2 b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The box moved by d.
inline Bounds shifted(const Bounds& b, Vec2 d)
{
    return {b.minX + d.x, b.minY + d.y, b.maxX + d.x, b.maxY + d.y};
}

// The larger of the box's width and height.
inline double largerSide(const Bounds& b)
{
    return std::max(b.maxX - b.minX, b.maxY - b.minY);
}

// Whether two closed boxes share a point (touching counts); false when a bound is NaN.
inline bool boxesMeet(const Bounds& a, const Bounds& b)
{
    return a.minX <= b.maxX && a.maxX >= b.minX && a.minY <= b.maxY && a.maxY >= b.minY;
}

// Distance in mm from p to the segment a-b (the projection clamped to the ends); the distance
// to a for a segment of zero length.
double segmentDistance(Vec2 p, Vec2 a, Vec2 b);

// Signed area in mm², positive for counter-clockwise points; 0 below three points.
double signedArea(const std::vector<Vec2>& poly);

// Even-odd ray cast towards +x. Half-open: a point on a left edge is inside, on a right edge
// outside. Empty and one-point polygons contain nothing.
bool contains(const std::vector<Vec2>& poly, Vec2 p);

// True only for a proper crossing of segments a1-a2 and b1-b2 (raw cross products beyond
// 1e-9 mm² on both sides); touching ends, T-junctions, collinear overlap and zero-length
// segments do not cross.
bool segmentsCross(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2);

// Where segments a1-a2 and b1-b2 meet, touching ends included: with d1 = a2 - a1, d2 = b2 - b1
// and g = cross(d1, d2), none when |g| < 1e-12 (parallel); t = cross(b1 - a1, d2) / g and
// r = cross(b1 - a1, d1) / g must both lie in [-1e-9, 1.000000001] (never for NaN); the point is
// a1 + t * d1.
std::optional<Vec2> segmentIntersection(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2);

// The parameters t along a1-a2 and r along b1-b2 (0 at the first end, 1 at the second) where
// the two segments meet, by the formulas of segmentIntersection with the caller's tolerances:
// none when |cross(d1, d2)| < parallelBelow, and both must lie in [lo, hi] (never for NaN).
struct SegmentMeeting
{
    double t = 0.0;
    double r = 0.0;
};
std::optional<SegmentMeeting> segmentMeeting(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2,
                                             double parallelBelow, double lo, double hi);

// The polygon offset by d mm with round joins on convex corners that turn by more than about
// 91°, mitres (capped at 4·|d|) elsewhere. Positive d grows the polygon whatever its
// orientation; the result keeps the input's orientation and is not cleaned of
// self-intersections. Returns the input for d == 0, fewer than three points, or when fewer than
// three points would be emitted.
std::vector<Vec2> offset(const std::vector<Vec2>& poly, double d);

// Whether X (shifted by oX) pokes into Y (shifted by oY): some vertex of X, moved 0.02 mm
// inwards, lies inside Y. boxY is the box of the unshifted Y. Allocation-free.
bool anyVertexInside(const std::vector<Vec2>& X, Vec2 oX, const std::vector<Vec2>& Y,
                     const Bounds& boxY, Vec2 oY);

// Whether A shifted by oA and B (unshifted) overlap; contact along edges or at corners does
// not count. boxA and boxB are the callers' bbox of the unshifted polygons. Allocation-free.
bool overlaps(const std::vector<Vec2>& A, const Bounds& boxA, Vec2 oA, const std::vector<Vec2>& B,
              const Bounds& boxB);

} // namespace core::geom
