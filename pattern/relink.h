// Pieces that follow the drawing: a piece linked to the drawing (ligado) was made from a closed
// region of the drawing lines; relinking finds that region again after the lines changed and
// rebuilds the piece from it, carrying over everything the pattern maker set on the piece
// (edge ids, allowances, corners, hems, notches, texts, grading, grain line, quantity …). A
// piece whose region is gone keeps its shape and is marked `detached` ("desligado do
// desenho") until a region shares one of its lines again.
//
// After every edit the drafting canvas keeps the derived pieces in step, in this order:
//   1. relinkPieces, when Draft::geometryHash differs from the one seen last;
//   2. the seam links (applyLinks with tolerance 0.05);
//   3. relinkPieces again, when applying the links changed the geometry hash;
//   4. syncOppositePieces (pattern/ops/opposite_side.h), when some piece has a ladoOpostoDe.
// Linked pieces are thus rebuilt before the links and the opposite sides look at them. The seam
// link solver calls relinkPieces itself after it reshaped drawing lines.
//
// These functions need nothing of the piece operations, so they live in the model (pattern)
// and the seam-link solver in pattern/ops can call them. Lengths in millimetres, y up; a
// piece's coordinates are drawing coordinates plus its deslocamento. They change the draft in
// place, on the caller's thread.
#pragma once

#include <string>

#include "pattern/draft.h"

namespace pattern {

// Rebuilds every linked piece from the drawing region that shares most of its lines (the one
// holding its pontoInterno on a tie), or marks it detached when there is none or, for a piece
// that is not detached yet, when that region's area is outside 0.55 to 1.8 times the piece's.
// A rebuilt piece identical to the old one is not written back. The seam links on a rebuilt
// piece follow its edges, a new edge along an old one (a divided line) included
// (pattern/edge_lineage.h). True when some piece was replaced or newly marked detached. Without
// linked pieces no faces are computed.
bool relinkPieces(Draft& draft);

// Turns the contour of a free (or detached) piece into drawing lines where the piece lies (one
// line or curve per edge, points shared by consecutive edges) and links the piece to them. False
// with a message when the piece already follows the drawing, when drawing lines lie under it, or
// when relinking cannot find it in the new lines; false without a message for an unknown id or
// a piece of fewer than three vertices. A failure after the lines were added leaves them in the
// draft: callers run this on a copy of the draft and keep the copy only on success. `message`
// may be null.
[[nodiscard]] bool linkPieceToLines(Draft& draft, const std::string& pieceId, std::string* message);

} // namespace pattern
