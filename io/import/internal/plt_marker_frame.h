// The marker's frame of a plot: the largest nearly rectangular contour outside any size nest
// that holds at least 80 % (and two) of the other contours.
//
// Millimetres. Any thread, one call per drawing.
#pragma once

#include "io/import/raw_drawing.h"

#include <vector>

namespace core::plt {

// The index of the contour that is the marker's frame; -1 when there is none.
int markerFrame(const std::vector<dxf::Contour>& contours);

// Removes the marker frame, the largest nearly rectangular contour outside any size nest that
// holds at least 80 % (and two) of the other contours, and returns its height in mm (the fabric
// width, as markers run along X); 0 when there is none.
double takeMarkerFrame(dxf::File& drawing);

} // namespace core::plt
