// Fitting a dense polyline (a traced or imported outline) with a short chain of straight and
// cubic Bezier segments that stays within a tolerance of it: sharp corners stay corners, smooth
// stretches become curves, so the result can be edited like a drawing made by hand.
//
// The fit first thins the points (Douglas-Peucker at a fifth of the tolerance, at most 0.05 mm),
// marks the corners, and fits each run between two corners with one cubic of fixed end
// directions, splitting the run at its best point while the cubic misses the tolerance (eight
// levels, then a plain subdivision of ten levels that may leave a cubic outside the tolerance).
//
// Lengths in millimetres, angles in degrees. Pure functions; nothing is kept between calls. The
// lower-level steps below work on the thinned point list K by index and are exposed for tests.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/vec2.h"

namespace pattern {

// One segment of a fit. A straight segment has c1 == a and c2 == b. Consecutive segments share
// their ends exactly and every end is one of the input points.
struct FitSeg
{
    bool curve = false;
    core::Vec2 a;
    core::Vec2 c1;
    core::Vec2 c2;
    core::Vec2 b;
};

// The fit of the polyline, in its order. Points within 1e-6 of the previous one are dropped;
// fewer than two points give an empty fit. A closed fit starts and ends at the point where the
// polygon turns most (the first such point); a closed loop without corners is fitted in four
// runs. `tolerance` is the largest allowed deviation, `cornerAngle` the turn above which a
// vertex is always a corner (the import uses 1.0 and 28.0).
std::vector<FitSeg> fitPolyline(std::vector<core::Vec2> points, bool closed, double tolerance,
                                double cornerAngle);

// Marks (marked[i] = true) the points of pts strictly between start and end that the
// Douglas-Peucker simplification keeps at tolerance tol: the farthest point from the chord (from
// start when the chord is not longer than 1e-12), first on ties, while it lies farther than tol.
// marked has one entry per point.
void markDouglasPeucker(const std::vector<core::Vec2>& pts, std::size_t start, std::size_t end,
                        double tol, std::vector<bool>& marked);

// No point strictly between i0 and i1 lies farther than tol from the line through pts[i0] and
// pts[i1]; true for a chord shorter than 1e-9.
bool isStraightRun(const std::vector<core::Vec2>& pts, std::size_t i0, std::size_t i1, double tol);

// A cubic over pts[i0] … pts[i1] that leaves in direction t0 and arrives in direction t1, with
// its largest distance from the interior points and the first point at that distance (the
// middle index when there is no interior point).
struct CubicFit
{
    FitSeg segment;
    double error = 0.0;
    std::size_t worst = 0;
};

// Least squares for the two control distances on chord-length parameters, refined over six
// rounds by taking each point's parameter at its nearest of 201 samples of the cubic.
CubicFit fitCubic(const std::vector<core::Vec2>& pts, std::size_t i0, std::size_t i1, core::Vec2 t0,
                  core::Vec2 t1);

// The fallback for a run the split search cannot finish: a cubic, split at its worst point
// while it misses the tolerance and depth is below 10; appended to out.
void fitBySubdivision(const std::vector<core::Vec2>& pts, std::size_t i0, std::size_t i1,
                      core::Vec2 t0, core::Vec2 t1, double tolerance, int depth,
                      std::vector<FitSeg>& out);

} // namespace pattern
