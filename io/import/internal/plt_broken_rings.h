// The closed paths a plot draws with a broken line ("LT" with a pattern), sorted once the solid
// outlines are known: a line of the piece whose solid outline lies around it (the seam line of a
// pattern plot); dropped where it crosses a solid outline and lies in none; else an outline of
// its own (a plot drawn all dashed). The marker's frame lies around every piece and is no
// outline of one.
//
// Millimetres. Any thread, one call per drawing.
#pragma once

#include "io/import/raw_drawing.h"

#include <vector>

namespace core::plt {

// The rings sorted: the lines of pieces, and how many became outlines or were dropped.
struct BrokenRings
{
    std::vector<dxf::Contour> lines;
    int outlines = 0;
    int crossing = 0;
};

// Sorts the rings (each ending on its first point): the lines are handed back, the outlines
// added to `contours`.
BrokenRings sortBrokenRings(std::vector<dxf::Contour> rings, std::vector<dxf::Contour>& contours);

} // namespace core::plt
