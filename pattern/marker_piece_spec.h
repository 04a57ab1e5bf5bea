// One pattern piece as a marker or the plotter export of a draft takes it: in one size, turned
// so that its grain runs along +x and centred on its bounding box. A plain value record made by
// the pattern-making page (never a reference into the draft).
#pragma once

#include "core/geometry/line_kind.h"
#include "core/geometry/vec2.h"

#include <string>
#include <vector>

struct MarkerPieceSpec
{
    std::string name;                                // the piece's name (UTF-8); may be empty
    std::vector<core::Vec2> outline;                 // cut outline, mm, closed implicitly
    std::vector<std::vector<core::Vec2>> innerLines; // open polylines in the same frame
    // The kinds of the inner lines, side by side (core/geometry/line_kind.h): the seam line of a
    // piece with seam allowance is of kind Seam; the other lines have no entry (unknown kind).
    std::vector<core::LineKind> innerKinds;
    // The line down the middle of a piece opened on its fold, same frame; empty when none. Kept
    // apart from innerLines so that the marker can tell it (send_to_marker::markerLines).
    std::vector<core::Vec2> centreLine;
    int count = 1;       // copies per garment: quantity (at least 1), doubled for pairs
    bool paired = false; // cut in mirrored pairs
    bool turn180 = true; // the marker may turn it half a turn
};
