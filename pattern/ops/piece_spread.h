// Opening a pattern piece like a fan ("Abrir em leque"), moving it, and the rigid motion of the
// walking tool ("Caminhar molde").
//
// spread follows the piece-operation frame (piece_frame.h): its result is counter-clockwise
// (y up), renumbered v1…/a1… and no longer follows the drawing; a refusal returns false with its
// message in *error (when not null) and leaves `out` untouched. Lengths are millimetres, angles
// radians, counter-clockwise with y up.
#pragma once

#include <string>

#include "core/geometry/vec2.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/records.h"

namespace pattern::pieceops {

// Slash and spread: the piece is cut along the straight line from the contour point `hinge` to
// the contour point `end`, and one side turns about the hinge by |angle|, in the direction that
// adds area for a positive angle (the wedge opens at `end`) and takes it away for a negative one
// (the wedge closes). The opening at `end` is 2·|end − hinge|·sin(|angle|/2) wide. A non-finite
// angle is refused like a zero one.
[[nodiscard]] bool spread(const PatternPiece& piece, core::Vec2 hinge, core::Vec2 end, double angle,
                          PatternPiece& out, std::string* error);

// Moves the piece by `offset`, in place: vertices, edge controls, grain line, fold axis, marks,
// and deslocamento (so a linked piece keeps the distance it was moved). Notches, texts, grading
// offsets and pontoInterno (a point of the drawing) stay as they are. A non-finite offset
// changes nothing.
void translate(PatternPiece& piece, core::Vec2 offset);

// The motion that puts the point of path b at startB + direction·distance on the point of path a
// at startA + distance, with b's direction of travel along a's. direction is +1 or -1; walking
// backwards, b's tangent is taken just before the point, so that at a corner the segment by
// which the walk arrives is used. Positions wrap round the perimeters.
RigidMove walkTransform(const ContourPath& a, double startA, const ContourPath& b, double startB,
                        double distance, int direction);

} // namespace pattern::pieceops
