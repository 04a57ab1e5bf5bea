// Cubic Bezier formulas, flattening, and small angle helpers. The line geometry of a draft
// (pointOnLine, lineLength, …) are members of pattern::Draft, implemented beside these.
// Lengths in millimetres, angles in degrees counter-clockwise with y up.
#pragma once

#include "core/geometry/vec2.h"

#include <vector>

namespace pattern {

core::Vec2 bezierPoint(core::Vec2 p0, core::Vec2 c1, core::Vec2 c2, core::Vec2 p1, double t);
core::Vec2 bezierDerivative(core::Vec2 p0, core::Vec2 c1, core::Vec2 c2, core::Vec2 p1, double t);
// Arc length between t0 and t1 (negative when t1 < t0): 16 pieces of 5-point Gauss-Legendre.
double bezierArcLength(core::Vec2 p0, core::Vec2 c1, core::Vec2 c2, core::Vec2 p1, double t0,
                       double t1);
// The part between t0 and t1 as its own cubic q0, k1, k2, q1.
void bezierSegment(core::Vec2 p0, core::Vec2 c1, core::Vec2 c2, core::Vec2 p1, double t0, double t1,
                   core::Vec2& q0, core::Vec2& k1, core::Vec2& k2, core::Vec2& q1);
// Appends the flattened curve to out, without p0 and ending with p1. The tolerance (at least
// 1e-4) bounds the control points' distance from each piece's chord; depth is capped at 18.
void flattenCubic(core::Vec2 p0, core::Vec2 c1, core::Vec2 c2, core::Vec2 p1, double tolerance,
                  std::vector<core::Vec2>& out);
// Least squares for the arm lengths alpha and beta of the cubic (s0, s0 + alpha·t0,
// s1 − beta·t1, s1) through samples q[i] assigned the parameters u[i], i in [first, last].
// False, leaving alpha and beta alone, when the 2 × 2 system's determinant is not above 1e-12 in
// magnitude (no samples, or directions that cannot be told apart).
bool fitCubicArms(core::Vec2 s0, core::Vec2 t0, core::Vec2 s1, core::Vec2 t1, const core::Vec2* q,
                  const double* u, int first, int last, double& alpha, double& beta);
// Controls of a cubic from a to b through m at t = 1/2.
void cubicThrough(core::Vec2 a, core::Vec2 m, core::Vec2 b, core::Vec2& c1, core::Vec2& c2);
// origin + distance·(cos, sin) of the angle; exact on the axes.
core::Vec2 polarPoint(core::Vec2 origin, double distance, double angleDeg);
// Direction from a to b in [0, 360).
double angleDegrees(core::Vec2 a, core::Vec2 b);

} // namespace pattern
