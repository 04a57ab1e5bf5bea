// Edits of a draft's pieces that the drafting tools make: the finishing of a side (its own
// allowance or a fold, a hem, a text), a notch put on an edge and a piece moved rigidly (the
// walking tool's "Pique nos dois" and "Encostar molde").
//
// Each works on the draft in place and leaves it as it was when the piece it names does not
// exist, or has no side of that index where one is named (false). The caller records the edit
// as one undo step. Lengths are millimetres.
#pragma once

#include <cstddef>
#include <string>

#include "pattern/draft.h"
#include "pattern/ops/piece_frame.h"

namespace pattern::pieceops {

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
