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
#include <optional>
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

// A grading value the pattern file cannot hold: the offset, or the point graded by it, lies
// beyond the coordinate bounds (pattern/limits.h).
struct GradingExcess
{
    std::string size;
    int axis = 0;       // 0 ΔX, 1 ΔY
    double value = 0.0; // the offset, mm
    double limit = 0.0; // the largest offset of the value's sign the point takes on that axis, mm
};

// The first value of `next` (sizes in name order, ΔX before ΔY), other than the base size's,
// that differs from the point's value in `current` (a missing size is 0) and that the point at
// `at` (its stored position, mm) cannot be graded by; none when every changed value fits. Values
// that do not change are not judged, so that a value an older file brought in never blocks an
// edit of the point's other values.
std::optional<GradingExcess> gradingExcess(core::Vec2 at, const PointGrading& current,
                                           const PointGrading& next, const std::string& baseSize);

// The refusal the canvas shows, in the display unit, in the words of a typed length beyond the
// bounds: "Medida grande demais: %1. A maior aceita é %2." with %1 the text the user typed, or,
// for a value no one typed (a paste, an inversion, a rule), "ΔX de G: 2.000.000,00 cm"; %2 the
// excess's limit (units::formatLimit, without its sign).
QString gradingRefusal(const GradingExcess& excess, const QString& typed = QString());

// The size names joined by single spaces.
QString joinSizeNames(const std::vector<std::string>& sizes);

} // namespace drafting
