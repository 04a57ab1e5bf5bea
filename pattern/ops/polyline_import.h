// Bringing traced and imported piece outlines (pattern::PieceOutline, from photo digitizing and
// from plotter files) into a draft ("Importar moldes"): each outline is fitted with lines and
// curves (pattern/polyline_fit.h) and drawn, its inner polylines become auxiliary lines or, when
// they are short strokes from the outline inwards, notches, and a piece linked to the drawing is
// made from the region the outline encloses, cut as many times and in pairs as the outline says.
//
// It builds on the contour path of pattern::pieceops to place the notches, so it lives here
// rather than in the model. Millimetres, y up. Runs on the caller's thread.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/piece_outline.h"

namespace pattern {

// What an import made; importPolylines adds to these and never resets them.
struct ImportStats
{
    int pieces = 0;
    int straightLines = 0;
    int curves = 0;
    int notches = 0;
    int innerLines = 0;
    std::vector<std::string> notClosed; // names of the outlines that gave no piece
    std::vector<std::string> paired;    // names of the pieces made cut as mirrored pairs
};

// Draws the outlines side by side, 40 mm apart, the first one's box starting at origin.x, every
// one's lowest point on origin.y, and returns the ids of the pieces made, in order. An outline
// of fewer than three points, one with a coordinate that is not finite, or one whose region
// does not come out within 5 % of its own area (existing lines cut it, say) gives no piece and
// its name goes to notClosed. Such an outline's lines stay in the drawing as plain lines and
// nothing done for earlier outlines is undone, so callers run the import on a copy of the
// draft and keep the copy as one undo step. Points within 0.01 mm of existing ones are reused.
// Nothing is reported as an error; `stats` may be null.
std::vector<std::string> importPolylines(Draft& draft, const std::vector<PieceOutline>& outlines,
                                         core::Vec2 origin, ImportStats* stats);

} // namespace pattern
