// Where the piece commands of the drafting canvas put what they make: the box of a selection of
// pieces, the place of a new opposite side that would crowd its neighbours, the pieces of one
// size each laid to the right of everything, and where imported outlines start.
//
// Millimetres, y up; piece boxes are those of their outlines. Pure functions; GUI thread.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/draft.h"

namespace drafting {

// The box of the outlines (tolerance 0.5) of the pieces with those ids; ids that name no piece
// add nothing; the empty box (0, 0, −1, −1) when nothing is left.
core::geom::Bounds piecesBounds(const pattern::Draft& draft, const std::vector<std::string>& ids);

// A new opposite side of `sourceId` that would stand within 20 mm across, overlapping in height,
// of a piece of the draft other than its source moves right, 40 mm past the right-most piece of
// the draft (the source included). True when it moved.
bool moveOppositeClear(const pattern::Draft& draft, const std::string& sourceId,
                       pattern::PatternPiece& opposite);

// One ungraded piece per size other than the base for each listed piece (ids that name no piece
// are skipped), in order, laid left to right 60 mm apart from 60 mm past the right-most piece of
// the draft, each with its bottom at the bottom of the piece it comes from.
std::vector<pattern::PatternPiece> piecesPerSize(const pattern::Draft& draft,
                                                 const std::vector<std::string>& ids);

// Where imported outlines start: 100 mm right of the drawing's lines at their lowest y, or the
// origin for an empty drawing or one smaller than 1 mm both ways.
core::Vec2 importOrigin(const pattern::Draft& draft);

} // namespace drafting
