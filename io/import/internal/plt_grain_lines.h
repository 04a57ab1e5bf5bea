// The grain lines of a plot: its grain arrows, or else its long straight lines, on layer "FIO".
//
// Millimetres. Any thread, one call per drawing.
#pragma once

#include "io/import/raw_drawing.h"

namespace core::plt {

// Grain lines. A plot that draws grain arrows (a straight two-point shaft of any length with a
// head of two barbs at an end, one on each side, running back beside it at 10 to 60 degrees and
// at most 0.35 of its length) has its grain in them: the shafts go to layer "FIO", their barbs
// are removed, and every other line stays a line of its piece, however long and straight. In a
// plot without such arrows, straight two-point open lines of 40 mm or more go to layer "FIO";
// then the short two-point strokes with an end within 1 mm of a grain line's end (the barbs of
// its arrow) are removed, and the grain lines that had barbs move before all other open lines,
// which keep their order.
void markGrainLines(dxf::File& drawing);

} // namespace core::plt
