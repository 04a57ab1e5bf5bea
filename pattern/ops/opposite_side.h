// Opposite-side pieces: the mirror image of a source piece, the other half of a left/right pair
// ("Lado oposto"). The opposite piece names its source in ladoOpostoDe and keeps the x of the
// vertical mirror axis in eixoLadoOposto; syncOppositePieces rebuilds it from its source after
// every edit (the last step of the canvas's order, see pattern/relink.h), so it follows every
// change of the source, and releases it into an ordinary piece when the user edited it directly
// or its source is gone.
//
// Direct edits are told apart by oppositeFingerprint, which lives only in memory: an opposite
// piece read from a file has none, so its first synchronisation regenerates it. Moving an
// opposite piece (its deslocamento with it) is not an edit: it stays where it was put.
//
// These build on pattern::pieceops (mirror, translate), so they live here rather than in the
// model. Lengths in millimetres, y up. They run on the caller's thread.
#pragma once

#include <string>
#include <vector>

#include "pattern/draft.h"
#include "pattern/records.h"

namespace pattern {

// The source mirrored across the vertical line 20 mm right of its right-most point (curves
// included), so that the two stand 40 mm apart: a new piece with an empty id (the draft gives it
// one), ladoOpostoDe = the source's id, no displacement, not linked, not a pair, and its
// fingerprint recorded.
PatternPiece makeOppositePiece(const PatternPiece& source);

// The values a direct edit of an opposite piece would change: contour, edges with their
// allowances, corners and hems, notches, texts, grading, allowance and grain line, positions
// taken relative to the piece's deslocamento.
std::vector<double> oppositeFingerprint(const PatternPiece& piece);

// Regenerates every opposite piece from its source, in the piece's place in the list, keeping
// its id, name, quantity, fabric, inner point, axis and displacement. Releases (clears
// ladoOpostoDe and the fingerprint) a piece whose source is missing, is itself or is an
// opposite side, or that was edited since it was last generated. Returns the names of the
// pieces released, in piece order.
std::vector<std::string> syncOppositePieces(Draft& draft);

} // namespace pattern
