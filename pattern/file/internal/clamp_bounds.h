// The lenient read's first pass over a pattern file's JSON: every finite number beyond the
// coordinate bounds in a place where the reader refuses one (drawing points, curve controls,
// dimensions, and a piece's grain line, vertices, curve controls, marks, opposite-side axis,
// fold, inner point, displacement and grading offsets) is brought to the bound, so that the
// reader then takes the file. For pattern/file only.
#pragma once

#include <QJsonObject>

#include <vector>

#include "pattern/file/draft_file.h"

namespace pattern::detail {

// Changes `root` in place and appends one entry per number it changed, in file order: the
// drawing's points, lines and dimensions, then the pieces in order. A grading offset goes to
// the largest offset its point takes (gradingOffsetRange of the point's position in the file,
// itself clamped first; a point the entry does not name counts as at 0); anything else to
// ±kMaxCoordinate. Numbers within the bounds, and values that are not numbers, are left as
// they are: the reader judges them as always.
void clampToBounds(QJsonObject& root, std::vector<ClampedValue>& clamped);

} // namespace pattern::detail
