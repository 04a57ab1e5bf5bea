// Small shared helpers of the geometry kernel: the program's one way of turning a Mersenne
// twister into a uniform double, cubic Bezier sampling, and closed Catmull-Rom smoothing.
// Lengths are millimetres. All functions are pure apart from advancing the given engine.
#pragma once

#include <random>
#include <vector>

#include "core/geometry/vec2.h"

namespace core::geom {

// A double in [0, 1) from two 32-bit draws a, then b: (b * 2^21 + floor(a / 2^11)) * 2^-53,
// 53 random bits with the second draw as the high part. Fixed here (never a standard
// distribution) so that seeded results are the same with every standard library.
double uniform01(std::mt19937& engine);

// Appends n samples of the cubic Bezier p0, c1, c2, p1 at t = i / n, i = 0 ... n - 1; the end
// point p1 itself is not appended.
void appendBezier(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, int n, std::vector<Vec2>& polyline);

// The closed uniform Catmull-Rom spline through the points, n samples per span (m * n points
// for m points, passing through every input point at each n-th position starting with the
// first). Fewer than three points are returned unchanged.
std::vector<Vec2> smoothClosed(const std::vector<Vec2>& polygon, int n);

} // namespace core::geom
