// Edits of a draft's pieces that the drafting tools make: pieces replaced by what a piece
// operation made of them, pieces of the drawing's closed regions
// (a region clicked, a rectangle or a circle drawn as a piece), the finishing of a side (its own
// allowance or a fold, a hem, a text), a notch put on an edge and a piece moved rigidly (the
// walking tool's "Pique nos dois" and "Encostar molde").
//
// Each works on the draft in place and leaves it as it was when the piece it names does not
// exist, or has no side of that index where one is named (false). The caller records the edit
// as one undo step. Lengths are millimetres.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/faces.h"
#include "pattern/ops/piece_frame.h"

namespace pattern::pieceops {

// The piece with that id becomes `result`, which takes its id.
bool replacePiece(Draft& draft, const std::string& pieceId, PatternPiece result);
// The pieces `ids` (those the draft has) go and `pieces` come in their order with fresh ids:
// the first new id, empty when `pieces` is.
std::string replacePieces(Draft& draft, const std::vector<std::string>& ids,
                          std::vector<PatternPiece> pieces);

// A piece of the closed region with that seam allowance, following the drawing through the
// point `inside` it; no id or name yet.
PatternPiece regionPiece(const Face& region, core::Vec2 inside, double allowance);
// The smallest closed region of the drawing's lines (at 0.01 mm) holding `inside` becomes such
// a piece, added with a fresh id: that id, empty when no region holds the point.
std::string addRegionPiece(Draft& draft, core::Vec2 inside, double allowance);
// The lines of a rectangle from `corner` (sides signed) or of a circle (addRectangle and
// addCircle of line_construction.h); with a piece allowance, the region they close around the
// rectangle's centre or the circle's centre also becomes a piece (addRegionPiece), its id in
// *pieceId. False, with nothing added, when no line was.
bool addRectangleShape(Draft& draft, core::Vec2 corner, double width, double height,
                       std::optional<double> pieceAllowance, std::string* pieceId);
bool addCircleShape(Draft& draft, core::Vec2 centre, double radius,
                    std::optional<double> pieceAllowance, std::string* pieceId);

// Whether the draft has that piece with a side (edge) of that index.
bool hasSide(const Draft& draft, const std::string& pieceId, int side);

// The side gets its own seam allowance and is sewn; as a fold it is not sewn and takes the
// piece's allowance. Either way a hem it had goes.
bool setSideAllowance(Draft& draft, const std::string& pieceId, int side, double allowance,
                      bool fold);
// The side becomes a sewn hem `width` from the seam line to the cut, folded `folds` times (the
// second fold turning `turnUnder` under), with a notch at each fold when `notchAtFolds`.
bool setHem(Draft& draft, const std::string& pieceId, int side, double width, int folds,
            double turnUnder, bool notchAtFolds);
// Appends a copy of `text` to the piece's texts, on the side (its edge id is set).
bool addTextOnSide(Draft& draft, const std::string& pieceId, int side, PieceText text);

// Appends a copy of `notch` to the piece's notches on its edge at index `edge`, `offset` mm from
// the edge's start: its edge id (empty for an index past the edges) and position are set, the
// rest is the copy's.
bool addNotchOnEdge(Draft& draft, const std::string& pieceId, std::size_t edge, double offset,
                    PieceNotch notch);

// Moves the piece by the rigid motion (turned about the origin, then shifted), so that it no
// longer follows the drawing from where it was: its offset from the drawing is cleared.
bool placePiece(Draft& draft, const std::string& pieceId, const RigidMove& move);

} // namespace pattern::pieceops
