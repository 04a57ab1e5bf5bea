// Shaping a pattern piece: a dart cut into a side ("Criar pence"), a dart moved round its apex
// ("Transferir pence"), a dart inside the piece drawn as marks ("Pence interna"), knife and box
// pleats ("Prega faca", "Prega macho") and a series of notches along a side ("Piques em série").
//
// The operations follow the piece-operation frame (piece_frame.h): results are assembled with
// fromNodes, so they are counter-clockwise (y up) and renumbered v1…/a1…. A refusal returns
// false with its message in *err (when err is not null) and leaves `out` as it was; the input
// piece is never changed. Lengths are millimetres; the inner dart's angle is in degrees.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace pattern::pieceops {

// A dart whose opening of width `opening` is centred on the contour point `at` (measured along
// the edge) and whose straight legs meet at `apex`. Notches inside the opening are removed;
// links to the drawing are kept on the edges, but the piece no longer follows the drawing.
[[nodiscard]] bool addDart(const PatternPiece& in, core::Vec2 at, core::Vec2 apex, double opening,
                           PatternPiece& out, std::string* err);

// Moves the dart whose apex is vertex `apexVertex` to the contour point `target`: the part of the
// piece between the new place and the old dart turns about the apex by the dart's angle, which
// closes the old dart and opens one of the same angle at `target`. When the old legs differ in
// length a short straight edge is left where the old dart was.
[[nodiscard]] bool moveDart(const PatternPiece& in, std::size_t apexVertex, core::Vec2 target,
                            PatternPiece& out, std::string* err);

// Adds a closed diamond dart of the given width and length, its length along `angleDegrees`,
// centred at `centre`, as marks with four drill holes; the contour is not changed. In place;
// nothing is added on a refusal.
[[nodiscard]] bool addInnerDart(PatternPiece& piece, core::Vec2 centre, double width, double length,
                                double angleDegrees, std::string* err);

// A pleat along the line between the contour points `first` and `second`: the side of the piece
// from `second` round to `first` moves away from the line by 2·depth (knife) or 4·depth (box),
// the gap is closed by two straight edges with pleat notches, and fold lines are marked across
// the opening. A non-finite depth is refused like a zero one.
[[nodiscard]] bool addPleat(const PatternPiece& in, core::Vec2 first, core::Vec2 second,
                            double depth, bool box, PatternPiece& out, std::string* err);

// Appends copies of `model` along edge `edge`: every `spacing` mm from the edge's start while
// below its length - 1 when spacing > 0.5, else `count` notches evenly spaced. In place; returns
// the number added (0 for an edge out of range).
int addNotchSeries(PatternPiece& piece, std::size_t edge, int count, double spacing,
                   const PieceNotch& model);

// 17 points round the circle, the first repeated at the end.
std::vector<core::Vec2> circlePolygon(core::Vec2 centre, double radius);

} // namespace pattern::pieceops
