// Line constructions on a draft: arcs through three points, circles, rectangles, smooth curves
// through clicked points, parallels, perpendiculars, points at a distance, divisions and
// inserted points, plus the routines every line operation shares (nearest position on a line,
// arcs as cubic segments, chaining segments onto points, curve offsets, parts of a line).
//
// Conventions of all line operations (this file, line_editing.h, line_join.h,
// line_clipboard.h): free functions that change the draft in place; a refusal writes a
// Portuguese message into the optional `message` and returns false, an empty list or -1, and
// leaves the draft as it was unless the function says otherwise. A point needed at a computed
// position reuses the nearest existing point within 0.01 mm (Draft::findOrAddPoint). Added
// lines are never auxiliary. No input makes an operation write a NaN or infinite coordinate:
// such results are refused with "Resultado fora do alcance do desenho." (or an empty result
// where the operation has no message). Callers that must not keep a partial change run the
// operation on a copy of the draft and keep the copy only on success.
//
// Lengths in millimetres, angles in radians measured as atan2(y, x); a positive sweep runs
// towards increasing angle (counter-clockwise, y up). A position along a line is t in [0, 1]:
// linear for a straight line, the Bézier parameter for a curve.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/records.h"

namespace pattern {

// One cubic Bézier piece: start p0, controls c1 and c2, end p1.
struct CubicSegment
{
    core::Vec2 p0, c1, c2, p1;
};

// --- shared routines ---

// Parameter of the position of the line nearest to pos: the clamped projection on a straight
// line (0 on a zero-length one); on a curve the best of 97 samples refined by 80 golden-section
// rounds. Writes the foot and its distance from pos when the pointers are given. Always a
// finite t in [0, 1].
double nearestOnLine(const Draft& draft, const DraftLine& line, core::Vec2 pos,
                     core::Vec2* foot = nullptr, double* distance = nullptr);

// The arc of the circle (centre, radius) from startAngle sweeping by sweep as cubic segments of
// at most a quarter turn each (a sweep of exactly π/2 is one segment). Empty for a non-finite
// input or a sweep beyond two full turns, which no drafting tool asks for.
std::vector<CubicSegment> arcToCubics(core::Vec2 centre, double radius, double startAngle,
                                      double sweep);

// Adds the segments as curves chained from the point startId: each segment ends at
// findOrAddPoint(p1, 0.01), the last one at lastEndId instead when that is not -1; controls
// move with the actual points when existing ones were reused. The ids are returned in order,
// -1 included where a segment's two ends fell on one point.
std::vector<int> addCubicChain(Draft& draft, const std::vector<CubicSegment>& segments, int startId,
                               int lastEndId);

// Appends to out cubic segments within 0.02 mm of the offset of the curve between t0 and t1 by
// the signed distance (positive to the left of the travel from a to b), splitting in halves up
// to depth 7 (at most 128 segments from depth 0). Reads the draft only for the end positions.
void offsetCurve(const Draft& draft, const DraftLine& curve, double t0, double t1, double distance,
                 int depth, std::vector<CubicSegment>& out);

// Adds the part of `line` between t0 and t1 (its ends a and b having been at endA and endB,
// the line itself possibly removed already) as a new line from startId to endId: a straight
// line, or the exact sub-curve with its controls moved with the actual end points. Never
// auxiliary. -1 when the two ids are equal or the draft refuses the line.
int addLinePart(Draft& draft, const DraftLine& line, core::Vec2 endA, core::Vec2 endB, double t0,
                double t1, int startId, int endId);

// --- constructions ---

// The arc from the start point through `through` to the end point, as curves in order from the
// start (one straight line when the three are collinear or `through` is on an end).
std::vector<int> addArcThrough(Draft& draft, int startId, core::Vec2 through, int endId,
                               std::string* message = nullptr);

// Four quarter curves as a closed loop starting at (cx, cy − radius); empty when the radius is
// not above 0.01.
std::vector<int> addCircle(Draft& draft, core::Vec2 centre, double radius);

// Lines corner → +width → +height → back; negative sizes mirror the rectangle. Empty when
// either size is below 1e-9 in magnitude.
std::vector<int> addRectangle(Draft& draft, core::Vec2 corner, double width, double height);

// A smooth curve through the points in order (missing ids and immediate repeats dropped): one
// straight line for two points, one cubic through the middle one for three (the single id -1
// when the first and third are the same point), a chain of cubics for four or more (smooth at
// the closing point when the first id equals the last). Empty below two usable points.
std::vector<int> addCurveThrough(Draft& draft, const std::vector<int>& pointIds);

// A parallel at `distance` on the side of sidePoint: one straight line, or for a curve the chain
// of its offset segments from the side of a to the side of b.
std::vector<int> parallelLine(Draft& draft, int lineId, double distance, core::Vec2 sidePoint,
                              std::string* message = nullptr);

// A straight line of `length` standing on the line at the foot of footClick, towards the side of
// sidePoint. The line stood on is not split. -1 on failure, or when both ends fall on one point.
int perpendicularLine(Draft& draft, int lineId, core::Vec2 footClick, double length,
                      core::Vec2 sidePoint, std::string* message = nullptr);

// The point at arc length `distance` from the start (from the end when fromEnd), as a free
// point on the line (the line is not split). -1 without a message for a missing line.
int pointAtDistance(Draft& draft, int lineId, double distance, bool fromEnd,
                    std::string* message = nullptr);

// The points dividing the line into `parts` equal arc lengths, in order from a; the line is not
// split. Empty for a missing line, fewer than 2 parts, or more than kMaxDivideParts.
inline constexpr int kMaxDivideParts = 10000;
std::vector<int> divideLine(Draft& draft, int lineId, int parts);

// Splits the line at the position nearest to click into two new lines and returns the point
// between them; -1 (no message) when the position is within 0.01 mm of arc length of an end or
// falls on an end point. Keeps partial changes in one late case: when the first part cannot be
// added (a re-created end point merged into the new point) the line is already removed and -1
// is returned.
int insertPoint(Draft& draft, int lineId, core::Vec2 click);

} // namespace pattern
