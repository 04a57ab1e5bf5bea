// A traced or imported piece on its way into a draft: the outline and inner lines that photo
// digitizing and polyline import hand to the pattern-making workspace, which turns them into
// draft lines and a pattern piece.
//
// Millimetres, y up. `points` is a closed polygon with the first point not repeated at the end;
// its orientation is whatever the source gave. Inner lines are open polylines inside the piece:
// drawn lines and short notch strokes that start on the outline.
#pragma once

#include "core/geometry/vec2.h"

#include <string>
#include <vector>

namespace pattern {

struct PieceOutline
{
    std::string name;               // may be empty
    int quantity = 1;               // pieces to cut; the import takes max(1, quantity)
    bool pair = false;              // cut as a mirrored pair: `quantity` of each side
    std::vector<core::Vec2> points; // closed outline
    std::vector<std::vector<core::Vec2>> innerLines; // open polylines
};

} // namespace pattern
