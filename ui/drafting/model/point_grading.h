// The grading of one contour point of a pattern piece as the drafting canvas reads and writes
// it: the offsets (ΔX right +, ΔY up +, in mm from the base size) of the point in every other
// size, and the edits of the grading box (paste, invert, fill by increment, a typed cell).
//
// A point is addressed by its vertex index; its entry in the piece's grading list is the one
// that names the vertex's id (the last such entry, as the pattern model reads them). An entry
// never holds the base size, never an offset of 1e-9 mm or shorter, and is never empty.
// Pure functions; GUI thread.
#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace drafting {

using PointGrading = std::map<std::string, core::Vec2>;

// The point's offsets; empty for an index out of range or a point without grading.
PointGrading pointGradingOf(const pattern::PatternPiece& piece, int vertex);

// Writes the point's offsets, without the base size and the offsets of 1e-9 mm or shorter:
// the point's entry is replaced, or appended at the end of the list; an empty result removes
// the point's entries (the others keep their order). False for an index out of range.
bool writePointGrading(pattern::PatternPiece& piece, int vertex, const PointGrading& grading,
                       const std::string& baseSize);

// Axis 0 ΔX, 1 ΔY, 2 both.
// The clipboard pasted over the point for every size of the list (a size missing from the
// clipboard pastes 0); sizes of the point that are not in the list stay.
PointGrading pastedGrading(PointGrading current, const PointGrading& clipboard,
                           const std::vector<std::string>& sizes, int axis);
// Every offset with the axis's components negated.
PointGrading negatedGrading(PointGrading current, int axis);
// For the size at index j the value (j − base) × increment on the axis; the other component
// stays.
PointGrading gradingByIncrement(PointGrading current, const std::vector<std::string>& sizes,
                                int baseIndex, int axis, double increment);

// A table cell's number: trimmed, commas read as points; an empty text is 0. False when the
// text is not a number.
bool parseGradingCell(const QString& text, double* value);

// The size names joined by single spaces.
QString joinSizeNames(const std::vector<std::string>& sizes);

} // namespace drafting
