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
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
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
    Fallback, // nothing fits: the name at the smallest size on the label point, cut to the piece
};

// How the painter measures a label's text at font scale f (1: the 9.5 pt bold name and the 8.5 pt
// details): the advance of a text in the name's or the details' font, and the height of a line of
// either. Widget pixels.
struct LabelMetrics
{
    std::function<double(const QString& text, double f)> nameAdvance;
    std::function<double(const QString& text, double f)> detailsAdvance;
    std::function<double(double f)> nameHeight;
    std::function<double(double f)> detailsHeight;
};

struct LabelPlacement
{
    LabelLayout layout = LabelLayout::Fallback;
    QRectF box;
    double fontScale = 1; // of both fonts
    QStringList name;     // the name's lines: the name whole, or wrapped at its words
    bool clipped = false; // the fallback: drawn cut to the seam polygon
};

// Where the label of a piece goes so that it stays on the piece, by the marker canvas's rule:
// where it stands, else smaller, else with fewer lines, and where nothing fits at the smallest
// size (a first line 6 px high), centred on labelAt and cut to the piece. At each font scale,
// from the whole size down, the boxes tried are: beside the grain line from A to B in three
// passes (name and details, the name only, the name upright), the name wrapped at its words to
// the room beside the grain line and across the piece, then the same boxes centred on labelAt.
// A box fits when its 15 test points (a 5 × 3 lattice over it, corners included) lie inside the
// seam polygon; beside the grain line it keeps 8 px from it. All positions in widget pixels.
LabelPlacement placeLabel(const std::vector<core::Vec2>& seamOnScreen, QPointF grainA,
                          QPointF grainB, const QString& name, const QString& details,
                          QPointF labelAt, const LabelMetrics& metrics);

// The name broken into lines no wider than `width` where it can be: at spaces and after "/" and
// "-"; a word wider than `width` keeps a line of its own. One line when the name fits whole.
QStringList wrapLabelName(const QString& name, double width,
                          const std::function<double(const QString&)>& advance);

// The point at half the arc length (the first point when every segment is shorter than
// 1e-12); never called with an empty polyline.
core::Vec2 polylineMidpoint(const std::vector<core::Vec2>& points);

// The canvas colour entry of a seam link: 52 (orange) when its status is not ok or, active, its
// destination is off its target by more than 0.5 mm; 51 (grey) when it is inactive; 53 (teal)
// when it is active and within 0.5 mm.
int linkColourEntry(const pattern::LinkStatus& status, bool active);

// The status of each seam link of a draft, kept while the draft's fingerprint stays the same:
// the status of a graded link measures it in every size, too much to do again for every painted
// frame. One draft at a time; GUI thread.
class LinkStatusCache
{
  public:
    // pattern::linkStatus of the link, computed again when `fingerprint` (the draft's) differs
    // from the last one asked with.
    const pattern::LinkStatus& get(const pattern::Draft& draft, std::uint64_t fingerprint,
                                   const pattern::SeamLink& link);

  private:
    std::uint64_t fingerprint_ = 0;
    std::unordered_map<std::string, pattern::LinkStatus> statuses_; // by link id
};

// The key of a piece's cached inner lines: (drawing hash OR 1) XOR (piece hash × 1099511628211),
// so that both a change of the drawing and one of the piece make the lines be computed again.
std::uint64_t innerLinesKey(std::uint64_t drawingHash, std::uint64_t pieceHash);

} // namespace drafting
