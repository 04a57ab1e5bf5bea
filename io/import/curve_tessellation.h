// Curves of foreign drawings as polylines: arcs and circles with one chord per started 3°,
// ellipses likewise per parameter step, bulged polyline segments as arcs, splines through fit
// points with 8 samples per span, NURBS with ten samples per control point. The counts are part
// of the file import's behaviour (they fix the vertex counts of imported outlines), so they are
// exact, not a tolerance.
//
// Angles are radians, counter-clockwise positive; points are in the drawing's own units. All
// functions are pure and allocate only their results.
#pragma once

#include "core/geometry/vec2.h"

#include <cstddef>
#include <vector>

namespace core::dxf {

// Chords of an arc: ceil(min(|sweep|, 2π) / (π/60)), at least 2; 2 for a sweep that is not
// finite. A full turn gives 120, a quarter 30.
int arcSegments(double sweep);

// Appends the arc of `radius` about `centre` from `start` over `sweep` (negative: clockwise) in
// arcSegments(sweep) chords; the start point only when includeFirst.
void appendArc(std::vector<Vec2>& out, Vec2 centre, double radius, double start, double sweep,
               bool includeFirst);

// A difference of angles as a positive sweep of at most 2π: fmod by 2π, plus 2π when the rest
// is not above 1e-12 (so 0 and whole turns give a full turn); 2π for a value that is not finite.
double normalizeSweep(double angle);

// The parametric ellipse C + M cos t + m sin t (m is M turned a quarter and scaled by `ratio`)
// from `startParam` to `endParam`. A sweep within 1e-9 of a whole turn or more is a full turn,
// which comes back with `closed` set and without repeating its first point.
std::vector<Vec2> ellipsePoints(Vec2 centre, Vec2 majorAxis, double ratio, double startParam,
                                double endParam, bool& closed);

// Polyline vertices with DXF bulges (tan of a quarter of each segment's signed sweep; the bulge of
// vertex i bends the segment to vertex i + 1, a missing one is 0) as a plain polyline. Bulged
// segments become arcs ending exactly on the next vertex; a bulged segment of zero length gives
// nothing. A closed result does not repeat its first point.
std::vector<Vec2> expandBulges(const std::vector<Vec2>& vertices, const std::vector<double>& bulges,
                               bool closed);

// The same into `out`, giving up (false, `out` then partial) as soon as the result would hold
// more than `maxPoints` points, so that a reader can bound what a crafted file makes it build.
bool expandBulges(const std::vector<Vec2>& vertices, const std::vector<double>& bulges, bool closed,
                  std::size_t maxPoints, std::vector<Vec2>& out);

// Open uniform Catmull-Rom spline through the fit points, `samplesPerSpan` samples per span and
// the last point: (n - 1) · samplesPerSpan + 1 points through every fit point. Fewer than three
// points come back unchanged.
std::vector<Vec2> fitOpenSpline(const std::vector<Vec2>& fitPoints, int samplesPerSpan);

// Highest NURBS degree evaluated; higher degrees are treated like malformed curves.
constexpr int kMaxNurbsDegree = 11;

// Rational B-spline sampled at max(16, 10 n) + 1 parameters from knots[degree] to just inside
// knots[n] (de Boor in homogeneous coordinates). Weights count only when there is one per control
// point. The control points come back unchanged when the curve is malformed: fewer than two of
// them, a degree outside 1 .. min(n - 1, kMaxNurbsDegree), a knot count other than
// n + degree + 1, a knot or knot range that is not finite, or an evaluation that overflows.
std::vector<Vec2> evalNurbs(int degree, const std::vector<double>& knots,
                            const std::vector<Vec2>& controlPoints,
                            const std::vector<double>& weights);

// Points evalNurbs gives for n well-formed control points; also an upper bound for malformed ones,
// which come back as the n control points.
std::size_t nurbsPointCount(std::size_t controlPoints);

// A DXF SPLINE as read from its groups.
struct Spline
{
    int degree = 3;
    bool closedFlag = false;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<Vec2> controlPoints;
    std::vector<Vec2> fitPoints;
};

// The spline's polyline: the NURBS of its control points when it has any, otherwise the
// Catmull-Rom curve through its fit points (closed: 8 samples per span round the loop; open:
// fitOpenSpline with 8). Closed when flagged, or when it has only fit points, at least three,
// with the first and last less than 1e-9 apart; a closed result does not repeat its first point.
std::vector<Vec2> splinePoints(const Spline& spline, bool& closed);

// An upper bound of the points splinePoints gives.
std::size_t splinePointBound(const Spline& spline);

} // namespace core::dxf
