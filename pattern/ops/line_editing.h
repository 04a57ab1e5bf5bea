// Line edits where lines meet: sharp and rounded corners between two straight lines, trimming a
// line between the crossings around a click, and extending a straight line by an amount or up to
// the next line in front of it; with the intersections of two lines and the crossing list of a
// line that they rest on.
//
// The conventions of line_construction.h hold: the draft is changed in place, a refusal writes
// a Portuguese message into the optional `message`, returns false and leaves the draft as it
// was; new points reuse existing ones within 0.01 mm. Lengths in millimetres. Line ends are
// named by an index: 0 for the start a, 1 for the end b.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/records.h"

namespace pattern {

// Where two lines meet: the parameter on each.
struct LineIntersection
{
    double tA = 0.0;
    double tB = 0.0;
};

// The meetings of two lines, in the order found: both are sampled as polylines (160 segments
// for a curve, one for a straight line), segment pairs meeting within a slack of 1e-6 are
// refined by Newton steps and kept when the lines' points are at most 0.01 mm apart and no
// earlier meeting has a tA within 1e-7.
std::vector<LineIntersection> lineIntersections(const Draft& draft, const DraftLine& a,
                                                const DraftLine& b);

// At most 30 Newton steps on (tA, tB) towards a common point of the two lines, each parameter
// clamped to [0, 1]; stops when the points are within 1e-11 or the lines run parallel there.
void refineIntersection(const Draft& draft, const DraftLine& a, const DraftLine& b, double& tA,
                        double& tB);

// Parameters along the line, ascending and more than 1e-7 apart, where another line crosses or
// touches it or another point lies within 0.01 mm of it, leaving out those within 0.01 mm of arc
// length of its own ends. Empty for a missing line.
std::vector<double> lineCrossings(const Draft& draft, int lineId);

// 1 when pos is strictly nearer to the end b than to the start a, else 0.
int nearerEnd(const Draft& draft, const DraftLine& line, core::Vec2 pos);

// Moves one end of the line to pos: onto an existing point within 0.01 mm of it, else by moving
// the end point when no other line uses it, else onto a new point there (so the lines sharing
// the old point stay). False when the draft refuses the change or pos is not finite.
bool moveLineEnd(Draft& draft, int lineId, int end, core::Vec2 pos);

// Joins two straight lines at the meeting of their infinite lines, keeping on each the piece on
// the side of its click; radius > 0 rounds the corner with an arc tangent to both (its curves'
// ids are not returned). Parts beyond the corner go with the moved ends.
[[nodiscard]] bool filletCorner(Draft& draft, int lineA, core::Vec2 clickA, int lineB,
                                core::Vec2 clickB, double radius, std::string* message = nullptr);

// Removes the piece of the line between the crossings around the click (free points lying on
// the line count as crossings); the kept pieces are new lines. Without a crossing around the
// click the whole line goes when one of its ends touches other drawing.
[[nodiscard]] bool trimLine(Draft& draft, int lineId, core::Vec2 click,
                            std::string* message = nullptr);

// Lengthens (amount > 0) or shortens the straight line at the end nearer to the click.
[[nodiscard]] bool extendLine(Draft& draft, int lineId, core::Vec2 click, double amount,
                              std::string* message = nullptr);

// Extends the straight line at the end nearer to the click up to the nearest line in front of it
// (within 100000 mm, hits within 0.01 mm of the end ignored).
[[nodiscard]] bool extendToNext(Draft& draft, int lineId, core::Vec2 click,
                                std::string* message = nullptr);

} // namespace pattern
