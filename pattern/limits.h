// The largest positions a draft may hold: the pattern file refuses any coordinate beyond them,
// so the editors that write a draft refuse such values with these same limits, and the save
// check and the reader hold the draft to them. One set of limits, so that whatever an editor
// takes, the file saves and reads back.
//
// Millimetres, in the piece's own frame (a graded point is its stored position plus the size's
// offset). Pure functions; any thread.
#pragma once

#include "core/geometry/vec2.h"

namespace pattern {

// |x| and |y| of any position the file holds: drawing points, curve controls, piece vertices,
// grain lines, marks, grading offsets.
inline constexpr double kMaxCoordinate = 1e7;

// Finite and within ±kMaxCoordinate.
bool isSaneCoordinate(double v);
bool isSanePosition(core::Vec2 v);

// The offsets along one axis a point at `at` (mm, on that axis) may be graded by: the offset
// itself and the graded position at + offset both within ±kMaxCoordinate. For a point within
// the bounds, lo ≤ 0 ≤ hi.
struct OffsetRange
{
    double lo = 0.0;
    double hi = 0.0;
};
OffsetRange gradingOffsetRange(double at);

// Both components of the offset lie in the ranges of the point at `at` (a non-finite offset
// never does).
bool gradingFits(core::Vec2 at, core::Vec2 offset);

} // namespace pattern
