// ISO Faca cutter files: the whole marker on one line of "*"-ended words in tenths of a
// millimetre, with M14 to lower the knife, M15 to raise it and M19 to cut a notch. For each
// piece in cutting order ("N1", "N2", ...) its internal lines and then its outline, cut in one
// pass that makes a short in-and-out cut at every notch; the end word carries the marker
// length. Also the notches of a piece, which the caller counts for its status message.
//
// A marker point (x, y) is the word "X" lround(10 x scaleX) "Y" lround(10 y' scaleY) "*" with
// y' = fabric width - y when flipY, else y. Points are written where they lie, never pulled to
// the fabric's edge: a piece moved to fit would be cut reshaped. The caller passes the pieces on
// the fabric (to 0.01 mm, whose points round to 0 at its edges). Numbers never follow the
// locale. Pure; any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/geometry/vec2.h"
#include "io/export/output_options.h"
#include "marker/piece/marker_piece.h"

namespace core::iso {

// The whole file, without any line feed. Of the contents only contour and internals are read.
// Internal lines are cut as far as they lie within their piece (placedInternals); notch marks
// are cut from the outline, never as lines.
std::string writeFaca(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                      const FacaOptions& f, const PltContents& c);

// Whether an internal line of the piece (own coordinates) has a notch mark's shape: exactly two
// points, 0.5 to 15 mm long, the nearer end within 0.6 mm of the piece's own contour. Lines of a
// known kind go by their kind instead (isNotchMark).
bool isNotch(const MarkerPiece& piece, const std::vector<Vec2>& line);

// The notches of a piece in marker coordinates, from its notch marks (isNotchMark): (a, b) with
// a the end nearer the placed outline (the first end when both are as near) and b the inner
// end.
std::vector<std::pair<Vec2, Vec2>> notchSegments(const MarkerPiece& piece);

// One notch as the knife cuts it, in marker coordinates: in from `at`, the outline point nearest
// the mark (where a mark crosses the outline, the crossing), to `inner`, the notch depth deep
// into the piece along the mark (square to the outline for a mark that runs along it).
struct NotchCut
{
    Vec2 at;
    Vec2 inner;
};

// The notch cuts of a piece, in mark order, and the marks that give none.
struct NotchCuts
{
    std::vector<NotchCut> cuts;
    // The internal lines of the piece that are marks farther from the outline than the notch
    // depth: a notch marked again on the seam line inside, a drill mark. The knife never goes
    // to them.
    std::vector<size_t> offOutline;
};

// The cuts of the piece's notch marks (notchSegments) with notches `depth` mm deep, or as deep
// as each mark is long (its part inside the outline, for a mark across it) when depth is 0 or
// less. A mark cuts when its nearer end lies within the notch depth of the outline; a mark whose
// cut would repeat one made already (the same notch marked twice) adds none.
NotchCuts notchCuts(const MarkerPiece& piece, double depth);

} // namespace core::iso
