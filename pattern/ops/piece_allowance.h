// Moving a pattern piece between its seam-line and cut-line forms, and opening and closing it on
// a fold.
//
// A piece normally stores its seam line as its contour and derives the cut line from its seam
// allowance (seam_allowance.h). removeAllowance ("Converter em costura") takes a contour that
// already includes an allowance, moves it inwards by that allowance and gives the piece that
// allowance; allowanceToContour ("Margem em contorno") makes the cut line the contour with no
// allowance. unfold ("Abrir na dobra") mirrors a half piece across one of its straight sides
// into the whole piece and remembers the fold; closeFold ("Fechar na dobra") cuts it back.
//
// The operations follow the piece-operation frame (piece_frame.h): results are
// counter-clockwise (y up), renumbered v1…/a1… and no longer follow the drawing. A refusal
// returns false with its message in *err (when err is not null) and leaves `out` unwritten; the
// input piece is never changed. Lengths are millimetres.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/records.h"

namespace pattern::pieceops {

// Moves every edge in by `allowance` (corners where the moved edges meet, or halfway between
// their ends at parallel edges and very sharp corners) and sets the piece's allowance to it;
// every edge takes the piece's allowance. Notch and text positions scale with their edge's
// length; grading offsets and marks are kept.
[[nodiscard]] bool removeAllowance(const PatternPiece& in, double allowance, PatternPiece& out,
                                   std::string* err);

// The cut line (curves at 0.2) becomes the contour, with straight default edges and allowance
// 0; grading is dropped. Notches and texts are placed again at the nearest point of the new
// contour, and every hem fold mark becomes a notch on it.
[[nodiscard]] bool allowanceToContour(const PatternPiece& in, PatternPiece& out, std::string* err);

// Opens the half piece on its straight side `edge`: the piece and its mirror image in that side
// become one piece; the fold axis is kept in dobraA (the side's start) and dobraB (its end).
[[nodiscard]] bool unfold(const PatternPiece& in, std::size_t edge, PatternPiece& out,
                          std::string* err);

// Cuts a piece opened on a fold back to the half from dobraB round to dobraA; the fold edge is
// not sewn.
[[nodiscard]] bool closeFold(const PatternPiece& in, PatternPiece& out, std::string* err);

// Indices of the straight edges that are folds ("O lado vira dobra": not sewn), in edge order:
// the sides a piece cut on the fold is kept on.
std::vector<std::size_t> foldEdges(const PatternPiece& piece);

// The piece opened on its first fold edge (foldEdges) that unfold accepts, as it is cut from
// open fabric; false, with `out` unwritten, when it has none.
[[nodiscard]] bool openOnFold(const PatternPiece& in, PatternPiece& out);

// Unit direction in which the node's edge leaves it towards `next` (the next node's position):
// towards the first control point of a curve that has one apart from its start.
core::Vec2 startTangent(const ContourNode& node, core::Vec2 next);

} // namespace pattern::pieceops
