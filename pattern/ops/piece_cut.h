// Dividing, combining, reflecting, turning and un-grading whole pattern pieces: cut along a line
// between two contour points ("Dividir molde"), join two pieces along one side of each ("Unir
// moldes"), mirror in a line, rotate about a point, and one ungraded piece per size ("Separar
// tamanhos").
//
// The operations follow the piece-operation frame (piece_frame.h): results are assembled with
// fromNodes, so they are counter-clockwise (y up), renumbered v1…/a1… and no longer follow the
// drawing. A refusal returns false with its message in *err (when err is not null) and writes
// no output; input pieces are never changed. Lengths are millimetres, angles radians
// (counter-clockwise with y up). Results keep the input's id and name; the caller names and
// numbers any further piece (the second part of a cut, the pieces per size).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace pattern::pieceops {

// Cuts the piece along the straight line from the contour point `first` to `second`.
// firstPart runs from `first` round the contour (in its direction) to `second`, secondPart the
// rest; each is closed by a straight, sewn cut edge on the piece's allowance. Both keep every
// mark and the grain line (refitted inside each part when it falls outside).
[[nodiscard]] bool cut(const PatternPiece& in, core::Vec2 first, core::Vec2 second,
                       PatternPiece& firstPart, PatternPiece& secondPart, std::string* err);

// Joins piece b to piece a: b is turned and moved so that its side edgeB lies on a's side edgeA
// (the two sides start together at a's side's start), and both sides disappear from the joined
// contour. When the sides differ in length a straight step edge is left between the end of b's
// side and the end of a's. lengthDifference (when not null) receives |length A - length B| even
// when a later check refuses. The result is piece a (its id, name, marks, grain line …) with
// b's contour, notches, texts and grading attached. Refused when b would come to overlap a.
[[nodiscard]] bool join(const PatternPiece& a, std::size_t edgeA, const PatternPiece& b,
                        std::size_t edgeB, PatternPiece& out, double* lengthDifference,
                        std::string* err);

// The name the drafting canvas gives the second part of a cut of a piece named `name`:
// "<name> (2)".
std::string secondPartName(const std::string& name);

// The name of the piece joined from pieces named `a` and `b`: a's, unless one is named as the
// other's second part (the two parts of a cut joined back), which gives the name the piece had
// before the cut.
std::string joinedName(const std::string& a, const std::string& b);

// The drafting canvas's report of a join: "Moldes unidos." or, when the sides differed by more
// than 0.05 mm, the warning with `formattedDifference` (the difference in the user's unit).
std::string joinReport(double lengthDifference, const std::string& formattedDifference);

// Reflects the piece in the line through p and q, in place, grain line, fold axis and marks
// included; the contour stays counter-clockwise. Nothing changes when |q - p| < 1e-9 or a
// coordinate is not finite.
void mirror(PatternPiece& piece, core::Vec2 p, core::Vec2 q);

// Turns the piece by `angle` radians about `centre`, in place, grain line, fold axis and marks
// included. An angle of 0 still rebuilds the piece (renumbered, no longer following the
// drawing); a non-finite angle or centre changes nothing.
void rotate(PatternPiece& piece, core::Vec2 centre, double angle);

// One piece per size of `sizes` other than `baseSize`, in order: the piece as it is in that
// size, without grading, id, link to the drawing or opposite-side source, named
// "<nome> <size>".
std::vector<PatternPiece> splitSizes(const PatternPiece& in, const std::vector<std::string>& sizes,
                                     const std::string& baseSize);

} // namespace pattern::pieceops
