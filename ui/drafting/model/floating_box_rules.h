// Where the drafting canvas's floating boxes (coordinates, piece options, grading) stand: a
// box is kept inside the canvas, never above 20 px from its top, and its place is remembered as
// a fraction of the canvas size, so that it comes back at the same relative place after the
// canvas was resized. The grading box's size grip keeps the box at least 200 × 120.
//
// Widget pixels, y down. Pure functions; GUI thread.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QVariant>

namespace drafting {

// x within 0 … max(canvas width − box width, 0), y within 20 … max(canvas height − box height,
// 20).
QPoint clampBoxPosition(QPoint position, QSize canvas, QSize box);

// The place of a box: (int(canvas width × fx), int(canvas height × fy)) for a stored QPointF
// fraction, else the top right corner (10 px from the right, 30 from the top); clamped.
QPoint boxPlace(QSize canvas, QSize box, const QVariant& stored);

// The fraction a box's position is stored as: x / w, y / h, a side below 2 px counting as 1.
QPointF boxFraction(QPoint position, QSize canvas);

// The size the grip gives: `wanted` grown to the box's minimum size hint, bounded by `room` (the
// canvas from the box's top left corner), then grown to at least 200 × 120.
QSize gripBoxSize(QSize wanted, QSize minimumHint, QSize room);

} // namespace drafting
