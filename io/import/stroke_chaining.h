// Chaining of loose strokes into outlines. Foreign pattern files often draw a piece's outline as
// many open lines whose ends touch; chaining joins them end to start into closed contours and
// keeps what stays open as open lines. It is deterministic: a chain always takes the touching
// stroke of lowest index, so the result does not depend on hash order.
//
// Two variants share the walk. The DXF one joins only strokes of the same layer and block-instance
// path and counts what it made in the drawing; the plotter one joins strokes of the same layer,
// never through a point where three or more stroke ends meet, and counts nothing.
//
// Tolerances are in the drawing's units. The strokes are read, never changed; results are
// appended to the target's contours and open lines, in the order of the strokes that start them.
// Near linear in the number of strokes (a hash grid of end points).
#pragma once

#include "io/import/raw_drawing.h"

#include <map>
#include <utility>
#include <vector>

namespace core::dxf {

// DXF variant: closed chains (at least four points, ends at most closeTolerance apart, the
// repeated end dropped) go to target.contours and count in chainedContours; the rest go to
// target.openLines and count in blockOpenLines (inside a block instance) or looseOpenLines.
void chainOpenPaths(const std::vector<Contour>& strokes, double tolerance, double closeTolerance,
                    File& target);

} // namespace core::dxf

namespace core::plt {

// How many stroke ends lie at each point, keyed by endPointKey.
using EndCounts = std::map<std::pair<long long, long long>, int>;

// The key of a point in tenths of a millimetre: (round(x · 10), round(y · 10)), halves away from
// zero; values beyond ±4e18 (and NaN, as the lower bound) are clamped so that any point has a key.
std::pair<long long, long long> endPointKey(Vec2 p);

// Plotter variant: as the DXF one, but block paths are not compared, no chain runs through a
// point whose key counts more than two ends in endCounts, and no counter is touched.
void chainStrokes(const std::vector<dxf::Contour>& strokes, double tolerance,
                  const EndCounts& endCounts, double closeTolerance, dxf::File& target);

} // namespace core::plt
