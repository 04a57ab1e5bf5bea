// Seam links stay on the seams they were made on when pieces are rebuilt.
//
// The piece operations (pattern/ops) and relinking rebuild a piece and renumber its edges: after
// a fold is opened or a dart added, "a4" names another edge, or none at all. A rebuilt piece
// therefore carries, per edge, the edges of the operation's inputs it was made from
// (PatternPiece::edgeSources): the two halves of a darted side both come from that side, the
// mirrored half of an opened fold from the given half (run the other way), a dart leg or a cut
// edge from nothing. followEdgeLineage then rewrites the sides of every seam link that name an
// edge of a rebuilt piece by the edges made from it, and clears the records.
//
// Sides that lost every edge made from them (an allowance turned into the contour, the joined
// side of two joined pieces) are dropped from their link while the link keeps other sides; a
// link left without any is kept on an edge id that names no edge of its piece, so that it no
// longer validates and says so ("um lado de origem de “X” não existe mais") instead of following
// whatever edge now has the old number.
//
// Pure record manipulation on the caller's thread; no geometry.
#pragma once

#include <cstddef>
#include <vector>

#include "pattern/draft.h"
#include "pattern/records.h"

namespace pattern {

// The input edges that edge `edge` of the piece was made from: its record while the piece carries
// one, else the edge itself ({piece id, edge id}).
std::vector<EdgeSource> edgeSourcesOf(const PatternPiece& piece, std::size_t edge);

// Appends the sources not yet in `to`.
void addEdgeSources(std::vector<EdgeSource>& to, const std::vector<EdgeSource>& from);

// Rewrites the seam links that name edges of the pieces carrying a record, then clears every
// record. A source counts when it names the piece itself or a piece that is no longer in the
// draft (the operation replaced it); a source naming another piece of the draft belongs to a
// copy (an opposite side, a piece per size) and moves no link. An origin side becomes the edges
// made from it, each run in the side's direction; the destination becomes the edges made from
// its sides on one piece, in contour order. True when some link changed.
bool followEdgeLineage(Draft& draft);

} // namespace pattern
