// The piece builder: one raw drawing, in the file's own units and axes, becomes the pieces a
// marker takes. Each outline is scaled to millimetres, centred on its box and turned so that its
// grain runs along X (the fabric length), with a name, a size, a style, a quantity per garment
// and its internal lines; the result also says which unit was applied and tells, in Portuguese
// report lines, every decision taken (unit, sizes, grain, copies, frames, noise, unused lines).
//
// buildPieces is a pure function of the drawing, the file's base name and the options: it never
// fails (an unusable drawing gives no pieces and report lines that say why) and may run on any
// thread, several calls at a time.
#pragma once

#include "core/geometry/geom.h"
#include "io/import/import_records.h"
#include "io/import/raw_drawing.h"

#include <string>
#include <vector>

namespace core::importer {

// One usable closed contour while the builder works on it.
struct PieceCandidate
{
    std::vector<Vec2> points; // millimetres, y flipped when asked
    geom::Bounds bounds;
    double area = 0.0; // mm², absolute
    dxf::Contour source;
    bool nested = false; // lies inside a larger candidate
};

// baseName: the file name without folder and last extension, UTF-8.
ImportResult buildPieces(const dxf::File& drawing, const std::string& baseName,
                         const ImportOptions& options);

// x in fixed notation with `decimals` decimals and a decimal comma (485 with 1 gives "485,0"),
// whatever the locale.
std::string formatDecimal(double x, int decimals);

// Keeps a point only when it lies more than `tolerance` from the last kept one, then drops
// closing points that repeat the first one (while at least four are kept).
std::vector<Vec2> dropClosePoints(const std::vector<Vec2>& points, double tolerance);

// inner lies within outer: its box within outerBounds, no proper crossing of edges, and its
// first vertex inside outer (even-odd).
bool liesInside(const std::vector<Vec2>& outer, const geom::Bounds& outerBounds,
                const std::vector<Vec2>& inner);

// The polyline in millimetres (y negated when flipY); a closed contour of three or more points
// that does not end on its first point gets it appended.
std::vector<Vec2> scaledPolyline(const dxf::Contour& line, double mmPerUnit, bool flipY);

// p lies closer than 0.6 mm to some edge of the closed outline.
bool nearOutline(const std::vector<Vec2>& outline, Vec2 p);

// p lies in the box, bounds included.
bool boxContains(const geom::Bounds& box, Vec2 p);

// The boxes share a point, touching included.
bool boxesOverlap(const geom::Bounds& a, const geom::Bounds& b);

} // namespace core::importer
