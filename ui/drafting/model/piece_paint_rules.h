// What the drafting canvas's painter decides about pieces and seam links before it paints: the
// colour of a graded size, the details line of a piece's label and where the label fits inside
// the piece, the middle of a polyline, the colour of a seam link's state and the key under which
// a piece's inner lines are cached.
//
// Screen positions are widget pixels with y down; lengths in texts are in the display unit
// (units::format). Pure functions of their arguments and of the display unit; GUI thread.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/ops/seam_link.h"
#include "pattern/records.h"

namespace drafting {

// "#rrggbb" of size index i of the draft's size list against the base index: the base in grey
// (#e6e6e6 on a dark palette, #2a2a2a on the light one), smaller sizes in the cool colours
// #4aa3ff, #2bb3a0, #7fd36b, #6b7cff, #3ed0d0 (the k-th for k = (base − i − 1) mod 5), larger
// sizes in the warm colours #e8b93c, #e8774a, #d14f8a, #9b6bff, #e05050 (k = (i − base − 1)
// mod 5). With no base (−1) every size is a larger one.
QString sizeColourName(int i, int base, bool darkPalette);

// The second line of a piece's label: "margem %1" or "sem margem", then " · costura %1" (the
// summed length of the sides) when showPerimeter, " · desligado do desenho" for a linked piece
// whose region is lost, and " · %1×%2" (quantity, " par") for more than one copy or a pair.
QString pieceDetailsText(const pattern::PatternPiece& piece, bool showPerimeter);

enum class LabelLayout {
    TwoLines, // name and details
    NameOnly,
    Upright, // the name turned by −90°; box is the turned text's box (its height the name's width)
    Fallback, // the name alone on the label point, even where it spills out
};

struct LabelPlacement
{
    LabelLayout layout = LabelLayout::Fallback;
    QRectF box;
};

// Where the label goes, trying boxes beside the grain line from A to B in three passes (both
// lines, the name only, the name upright) and taking the first whose 15 test points (a 5 × 3
// lattice over the box, corners included) lie inside the seam polygon; else a name-sized box on
// labelAt. twoLines and nameOnly are the box sizes of the first two passes; the upright pass
// uses nameOnly turned. All positions in widget pixels.
LabelPlacement placeLabel(const std::vector<core::Vec2>& seamOnScreen, QPointF grainA,
                          QPointF grainB, QSizeF twoLines, QSizeF nameOnly, QPointF labelAt);

// The point at half the arc length (the first point when every segment is shorter than
// 1e-12); never called with an empty polyline.
core::Vec2 polylineMidpoint(const std::vector<core::Vec2>& points);

// The canvas colour entry of a seam link: 52 (orange) when its status is not ok or, active, its
// destination is off its target by more than 0.5 mm; 51 (grey) when it is inactive; 53 (teal)
// when it is active and within 0.5 mm.
int linkColourEntry(const pattern::LinkStatus& status, bool active);

// The key of a piece's cached inner lines: (drawing hash OR 1) XOR (piece hash × 1099511628211),
// so that both a change of the drawing and one of the piece make the lines be computed again.
std::uint64_t innerLinesKey(std::uint64_t drawingHash, std::uint64_t pieceHash);

} // namespace drafting
