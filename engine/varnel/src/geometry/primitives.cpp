/*
 * Compares, measures and checks points, segments, rectangles and circles, and turns refused input
 * into error values with readable text. The try_new functions return either the shape or a
 * PolygonError, while Rect::ordered and Edge::checked treat the same refusal as a broken promise
 * of the caller and go to invariant_failure. Rect::bounding and Rect::quadrants build their
 * results through ordered, so a box without width or height ends there too. The PolygonError
 * factories fill number slots whose meaning depends on the kind, and message() and debug() read
 * them back by the same layout.
 */
#include "engine/varnel/src/geometry/primitives.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/varnel/src/geometry/internal/measures.h"
#include "engine/varnel/src/util/float_text.h"
#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

namespace {

// Position of a float's bit pattern in the ordered sequence of 32-bit floats.
std::int32_t ordered_bits(float f)
{
    // Setting the sign bit of positives and inverting negatives makes the patterns, read as
    // unsigned, rise with the float's value: -0 gives 0x7FFFFFFF and +0 gives 0x80000000, one step
    // apart. Read as signed, the numbers wrap exactly at that boundary, so differences must be
    // taken with wrapping.
    std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    if ((u & 0x80000000u) == 0) {
        u |= 0x80000000u;
    } else {
        u = ~u;
    }
    return static_cast<std::int32_t>(u);
}

} // namespace

bool approx_equal(float a, float b)
{
    if (a == b)
        return true;
    // Needed around zero, where floats are so dense that -1e-30 and 1e-30 are a huge number of
    // steps apart. For values near 1000 one step is already about 6e-5, so there the step count
    // below decides.
    if (std::fabs(a - b) <= 1.1920929e-7f)
        return true;
    // Wrapping subtraction as 32-bit signed integers, absolute value saturating.
    const std::uint32_t diff_u =
        static_cast<std::uint32_t>(ordered_bits(a)) - static_cast<std::uint32_t>(ordered_bits(b));
    const std::int32_t diff = static_cast<std::int32_t>(diff_u);
    // Negating the minimum would overflow, which is undefined for signed integers; the maximum
    // stands in for it and fails the test below.
    const std::int32_t ulps = diff == std::numeric_limits<std::int32_t>::min()
                                  ? std::numeric_limits<std::int32_t>::max()
                                  : (diff < 0 ? -diff : diff);
    return ulps <= 4;
}

float Point::sq_distance(Point o) const
{
    const float dx = x - o.x;
    const float dy = y - o.y;
    return dx * dx + dy * dy;
}

float Point::distance(Point o) const
{
    return std::sqrt(sq_distance(o));
}

std::string point_text(Point p)
{
    return "Point(" + debug_float_text(p.x) + ", " + debug_float_text(p.y) + ")";
}

// ---- Rect -----------------------------------------------------------------------------------

Outcome<Rect, PolygonError> Rect::try_new(float x_min, float y_min, float x_max, float y_max)
{
    // Each comparison is false for NaN, so NaN takes the error path without a test of its own.
    // Infinite bounds in the right order pass.
    if (x_min < x_max && y_min < y_max)
        return Rect{x_min, y_min, x_max, y_max};
    return PolygonError::invalid_rect(x_min, y_min, x_max, y_max);
}

Rect Rect::ordered(float x_min, float y_min, float x_max, float y_max)
{
    auto r = try_new(x_min, y_min, x_max, y_max);
    if (!r)
        invariant_failure(r.error().message());
    return *r;
}

Rect Rect::bounding(std::span<const Point> points)
{
    // Starting from inverted infinite bounds, the first usable coordinate replaces both minimum
    // and maximum, which is why the tests below are separate ifs and not else branches. An empty
    // list leaves the bounds inverted, and ordered() then ends the process.
    float x_min = std::numeric_limits<float>::infinity();
    float y_min = x_min;
    float x_max = -x_min;
    float y_max = -x_min;
    for (const Point& p : points) {
        // A NaN compares false and is skipped.
        if (p.x < x_min)
            x_min = p.x;
        if (p.x > x_max)
            x_max = p.x;
        if (p.y < y_min)
            y_min = p.y;
        if (p.y > y_max)
            y_max = p.y;
    }
    return ordered(x_min, y_min, x_max, y_max);
}

Point Rect::centre() const
{
    // Adding in 64-bit keeps the sum of two large floats from overflowing to infinity. If the
    // bounds are adjacent floats, the midpoint rounds to one of them and no longer lies strictly
    // between.
    const double cx = (static_cast<double>(x_min) + static_cast<double>(x_max)) / 2.0;
    const double cy = (static_cast<double>(y_min) + static_cast<double>(y_max)) / 2.0;
    return {static_cast<float>(cx), static_cast<float>(cy)};
}

float Rect::diagonal() const
{
    const float w = width();
    const float h = height();
    return std::sqrt(w * w + h * h);
}

std::array<Rect, 4> Rect::quadrants() const
{
    // All four parts use the same rounded centre, so neighbours share their border exactly and
    // leave no gap. A centre that rounded onto a side makes one part empty, and ordered() ends the
    // process.
    const Point c = centre();
    return {ordered(c.x, c.y, x_max, y_max), ordered(x_min, c.y, c.x, y_max),
            ordered(x_min, y_min, c.x, c.y), ordered(c.x, y_min, x_max, c.y)};
}

bool Rect::closed_overlap(const Rect& a, const Rect& b)
{
    // On each axis the larger minimum must not pass the smaller maximum: [0, 4] and [4, 5] give 4
    // <= 4 and count as touching.
    return std::max(a.x_min, b.x_min) <= std::min(a.x_max, b.x_max) &&
           std::max(a.y_min, b.y_min) <= std::min(a.y_max, b.y_max);
}

// ---- Circle ---------------------------------------------------------------------------------

Outcome<Circle, PolygonError> Circle::try_new(Point center, float radius)
{
    if (std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(radius) &&
        radius >= 0.0f)
        return Circle{center, radius};
    return PolygonError::invalid_circle(center, radius);
}

// ---- Edge -----------------------------------------------------------------------------------

Outcome<Edge, PolygonError> Edge::try_new(Point start, Point end)
{
    // Points are compared by value, so 0 and -0 are the same coordinate, and a point with a NaN
    // coordinate is never equal to another and gets through.
    if (start == end)
        return PolygonError::degenerate_edge(start);
    return Edge{start, end};
}

Edge Edge::checked(Point start, Point end)
{
    if (start == end)
        invariant_failure(PolygonError::degenerate_edge(start).message());
    return Edge{start, end};
}

bool Edge::collides_with(const Edge& other) const
{
    const Point a1 = start, a2 = end, b1 = other.start, b2 = other.end;
    // Closed bounding boxes must overlap.
    if (std::max(std::min(a1.x, a2.x), std::min(b1.x, b2.x)) >
            std::min(std::max(a1.x, a2.x), std::max(b1.x, b2.x)) ||
        std::max(std::min(a1.y, a2.y), std::min(b1.y, b2.y)) >
            std::min(std::max(a1.y, a2.y), std::max(b1.y, b2.y)))
        return false;
    // Solves a2 - t * da == b2 - u * db with cross products, so t and u run backwards from the end
    // points: 0 is the end, 1 the start. For (0,0)-(2,2) and (0,2)-(2,0), den is -8 and both t and
    // u are 0.5.
    const Point da = a2 - a1;
    const Point db = b2 - b1;
    const Point w = a2 - b2;
    const float den = da.x * db.y - da.y * db.x;
    // A zero cross product means parallel directions; leaving here also avoids the division by
    // zero, and it is why collinear overlap is reported as no collision.
    if (den == 0.0f)
        return false;
    const float t = (db.y * w.x - db.x * w.y) / den;
    if (!(t >= 0.0f && t <= 1.0f))
        return false; // also false for NaN
    const float u = (w.x * da.y - w.y * da.x) / den;
    return u >= 0.0f && u <= 1.0f;
}

float Edge::distance_to(Point p) const
{
    return p.distance(internal::nearest_on_segment(start, end, p));
}

// ---- PolygonError ---------------------------------------------------------------------------

PolygonError PolygonError::too_few_points(std::uint64_t n)
{
    PolygonError e(Kind::TooFewPoints);
    e.a_ = n;
    return e;
}
PolygonError PolygonError::duplicate_points(std::uint64_t i, std::uint64_t j)
{
    PolygonError e(Kind::DuplicatePoints);
    e.a_ = i;
    e.b_ = j;
    return e;
}
PolygonError PolygonError::intersecting_edges(std::uint64_t i, std::uint64_t j)
{
    PolygonError e(Kind::IntersectingEdges);
    e.a_ = i;
    e.b_ = j;
    return e;
}
PolygonError PolygonError::no_area()
{
    return PolygonError(Kind::NoArea);
}
PolygonError PolygonError::invalid_rect(float x_min, float y_min, float x_max, float y_max)
{
    PolygonError e(Kind::InvalidRect);
    // Stored in parameter order, which rect() and debug() follow; message() prints both x bounds
    // first and so reads slots 0, 2, 1, 3. A NaN in a slot makes the error unequal even to itself
    // under the defaulted comparison.
    e.f_ = {x_min, y_min, x_max, y_max};
    return e;
}
PolygonError PolygonError::invalid_circle(Point center, float radius)
{
    PolygonError e(Kind::InvalidCircle);
    e.f_ = {center.x, center.y, radius, 0.0f};
    return e;
}
PolygonError PolygonError::degenerate_edge(Point p)
{
    PolygonError e(Kind::DegenerateEdge);
    // One point is enough, because both ends compared equal; message() prints it twice.
    e.f_ = {p.x, p.y, 0.0f, 0.0f};
    return e;
}

std::string PolygonError::message() const
{
    switch (kind_) {
    case Kind::TooFewPoints:
        return "simple polygon must have at least 3 points, it has " + std::to_string(a_);
    case Kind::DuplicatePoints:
        return "simple polygon contains duplicate points " + std::to_string(a_) + " and " +
               std::to_string(b_);
    case Kind::IntersectingEdges:
        return "simple polygon contains intersecting edges " + std::to_string(a_) + " and " +
               std::to_string(b_);
    case Kind::NoArea:
        return "simple polygon has no area";
    case Kind::InvalidRect:
        return "invalid rectangle, x_min: " + plain_float_text(f_[0]) +
               ", x_max: " + plain_float_text(f_[2]) + ", y_min: " + plain_float_text(f_[1]) +
               ", y_max: " + plain_float_text(f_[3]);
    case Kind::InvalidCircle:
        return "invalid circle, center: " + point_text(center()) +
               ", radius: " + plain_float_text(f_[2]);
    case Kind::DegenerateEdge:
        return "degenerate edge, " + point_text(point()) + " == " + point_text(point());
    }
    // Not reached for errors made by the factories above, since each sets a kind that the switch
    // handles. A new kind needs a case here and in debug(), or its text would be empty.
    return {};
}

std::string PolygonError::debug() const
{
    switch (kind_) {
    case Kind::TooFewPoints:
        return "TooFewPoints(" + std::to_string(a_) + ")";
    case Kind::DuplicatePoints:
        return "DuplicatePoints(" + std::to_string(a_) + ", " + std::to_string(b_) + ")";
    case Kind::IntersectingEdges:
        return "IntersectingEdges(" + std::to_string(a_) + ", " + std::to_string(b_) + ")";
    case Kind::NoArea:
        return "NoArea";
    case Kind::InvalidRect:
        return "InvalidRect { x_min: " + debug_float_text(f_[0]) +
               ", y_min: " + debug_float_text(f_[1]) + ", x_max: " + debug_float_text(f_[2]) +
               ", y_max: " + debug_float_text(f_[3]) + " }";
    case Kind::InvalidCircle:
        return "InvalidCircle { center: " + point_text(center()) +
               ", radius: " + debug_float_text(f_[2]) + " }";
    case Kind::DegenerateEdge:
        return "DegenerateEdge(" + point_text(point()) + ")";
    }
    return {};
}

std::string ShapeError::message() const
{
    if (const auto* e = std::get_if<PolygonError>(&v_))
        return e->message();
    return std::get<std::string>(v_);
}

} // namespace varnel
