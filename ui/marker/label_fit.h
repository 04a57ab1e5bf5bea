// Where a piece's label goes so that it stays inside its piece on the canvas. The label is drawn
// where the canvas puts it (centred above the anchor, or turned to read upwards beside it on a
// tall piece) when it fits there; otherwise centred on the anchor, then smaller, then with its
// first line only, and where nothing fits, its first line at the smallest size clipped to the
// piece. A label running off a narrow piece (a binding, a sleeve) stood on the fabric or on the
// neighbours, where its dark letters vanished on the dark themes.
//
// Widget pixels and marker millimetres: the outline and the anchor are marker points, `scale`
// the view's pixels per millimetre, `height` the label text height in pixels (the label height
// times the scale). Screen y grows downwards like marker y, so a block above the anchor has
// negative y offsets. Pure functions, GUI thread or any other.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"

struct LabelPlacement
{
    std::vector<std::string> lines; // empty: no label
    double fontScale = 1;           // of the text height (the first line's pixel size)
    bool centred = false;           // the block's middle on the anchor
    bool clipped = false;           // drawn clipped to the outline: nothing smaller fits
};

// The width and height in pixels of lines drawn at fontScale times the text height.
using LabelMeasure = std::function<QSizeF(const std::vector<std::string>& lines, double fontScale)>;

// The smallest first-line pixel size a label is shrunk to.
inline constexpr double kSmallestLabelPixels = 6;

// The block of a label of `size` pixels relative to the anchor, for text height `height`: above
// it (a gap of 0.45 x height), or for a tall piece turned to read upwards and starting 0.8 x
// height above it; or centred on it.
QRectF labelBlock(QSizeF size, double height, bool tall, bool centred);

// Whether the rectangle (marker millimetres) lies inside the closed outline: no edge of the
// outline enters it and its centre is inside.
bool rectInsideOutline(const QRectF& rect, const std::vector<core::Vec2>& outline);

// The placement of `lines` (the piece's fitted label lines, the first naming the piece) for a
// piece whose outline and anchor are given in marker millimetres; nothing for empty lines. The
// gaps of labelBlock scale with the font: a block at fontScale f uses f x height.
LabelPlacement placeLabel(const std::vector<core::Vec2>& outline, core::Vec2 anchor, double scale,
                          double height, bool tall, const std::vector<std::string>& lines,
                          const LabelMeasure& measure);
