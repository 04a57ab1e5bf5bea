// The hatching and dimension lines that crowd around the small marks of a plot.
//
// Millimetres. Any thread, one call per drawing.
#pragma once

#include "io/import/raw_drawing.h"

namespace core::plt {

// Removes the open lines of 16 mm or more (grain lines excepted) whose box, grown by 3 mm,
// meets the boxes of more than two small elements (open lines and contours under 16 mm): the
// hatching and dimension lines that crowd around small marks.
void dropCrowdedLines(dxf::File& drawing);

} // namespace core::plt
