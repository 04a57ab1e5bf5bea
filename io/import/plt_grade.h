// Size grades in plotter files. A graded pattern is often plotted with every piece in all its
// sizes at once: a nest of outlines of nearly the same shape over one another, smallest inside,
// and a piece that does not grade drawn once per size on the same spot. The file carries no size
// names, so the nests are found geometrically; the piece builder names the sizes from the
// positions recorded here.
#pragma once

#include "io/import/raw_drawing.h"

namespace core::plt {

// Groups the closed outlines whose larger box side is at least minSize (mm) into nests: two
// outlines join when the smaller area is at least 0.55 of the larger and their boxes overlap by
// at least 0.75 of the smaller box. A nest of identical copies (same point count, area within
// 0.1 %, box corners within 0.1 mm) keeps only the copies; a nest of sizes is ordered by area,
// unless the texts inside its largest outline state one single size with a size keyword ("TAM
// M"): that is one piece of that size with its lines inside (a plotted pattern's seam line), and
// no nest.
// With at least two nests, every nest member gets its nest number (`gradeGroup`, in order of the
// nests' union-find roots) and size position (`gradeIndex`, 0 the smallest), copy nests are
// padded with copies of their first outline or cut to the size count, and `gradeCount` is set
// to that count. With fewer than two nests nothing changes.
void detectGrade(dxf::File& drawing, double minSize);

// Absolute area (mm²) of the closed polygon through the contour's points; 0 when empty.
double outlineArea(const dxf::Contour& contour);

} // namespace core::plt
