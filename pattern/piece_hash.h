// The two hashes of a pattern piece, read from one list of its fields so that they cannot
// drift apart:
// - the geometry hash changes with everything its outline, cut line, notch and hem marks and
//   texts are built from: the allowance, the vertices, every number of the edges, the notches
//   and the texts, and with the drawing line each edge came from (which drawing lines show
//   inside the piece). It keys the derived geometry the drafting canvas keeps per piece.
// - the piece's share of the draft fingerprint ("unsaved changes") reads the same fields, bar
//   the edges' drawing lines, and adds what the user names and sets on the piece: id and name,
//   quantity, pair, grain line, position, the link to the drawing, fold and opposite-side
//   settings, inner marks and grading.
// Ids, links and caches the user never edits (vertex ids, a notch's seam link, the fabric
// number, the inner point, the fold line, the size copies, the lineage) are read by neither.
// See pattern/content_hash.h for how each value enters.
#pragma once

#include <cstdint>

#include "pattern/content_hash.h"
#include "pattern/records.h"

namespace pattern {

enum class PieceHashFields {
    Geometry,    // what the derived geometry is built from
    Fingerprint, // what the user changes on the piece
};

// Feeds the piece's fields of the given set into `h`, always in the same order.
void hashPieceFields(ContentHasher& h, const PatternPiece& piece, PieceHashFields fields);

// The geometry hash of the piece, values quantised to 1e-6 mm.
std::uint64_t pieceGeometryHash(const PatternPiece& piece);

} // namespace pattern
