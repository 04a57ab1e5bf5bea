// Edits of a draft's pieces that the drafting tools make: a notch put on an edge and a piece
// moved rigidly (the walking tool's "Pique nos dois" and "Encostar molde").
//
// Each works on the draft in place and leaves it as it was when the piece it names does not
// exist (false). The caller records the edit as one undo step. Lengths are millimetres.
#pragma once

#include <cstddef>
#include <string>

#include "pattern/draft.h"
#include "pattern/ops/piece_frame.h"

namespace pattern::pieceops {

// Appends a copy of `notch` to the piece's notches on its edge at index `edge`, `offset` mm from
// the edge's start: its edge id (empty for an index past the edges) and position are set, the
// rest is the copy's.
bool addNotchOnEdge(Draft& draft, const std::string& pieceId, std::size_t edge, double offset,
                    PieceNotch notch);

// Moves the piece by the rigid motion (turned about the origin, then shifted), so that it no
// longer follows the drawing from where it was: its offset from the drawing is cleared.
bool placePiece(Draft& draft, const std::string& pieceId, const RigidMove& move);

} // namespace pattern::pieceops
