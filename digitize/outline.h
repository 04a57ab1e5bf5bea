// From pixels to a clean piece outline: traceBoundary follows the boundary of a bit-mask
// region pixel by pixel, and the outline chain (cleanOutline) turns that staircase into the
// outline of a pattern piece: it cuts out the small notches snipped into the paper edge
// (optionally recording them), finds the corners, sharpens them to the meeting point of the
// adjoining edges, simplifies within the user's precision and removes the dents and crowded
// points that simplification leaves near corners.
//
// Outlines are in pixels of the rectified photo, x to the right and y downwards, closed
// implicitly; indices are taken modulo the point count. Every length scales with pxPerCm, so
// the chain behaves alike at every resolution. A traced boundary runs clockwise on the screen,
// which is orientation +1 here.
#pragma once

#include "digitize/image_ops.h"
#include "digitize/records.h"

#include <QPointF>
#include <QPolygonF>

#include <utility>
#include <vector>

namespace digitize {

// One bit per outline point, set at corners.
using CornerFlags = std::vector<bool>;

// A run of points from `first` forwards to `last` on a closed outline (may pass index 0).
struct Run
{
    int first = 0;
    int last = 0;
    friend bool operator==(const Run&, const Run&) = default;
};

// Boundary of the 8-connected region of the W × H mask holding the start pixel, which must be
// the region's topmost pixel (leftmost of those). Stops when the trace returns to the start, or
// after max(64, 16 × (W + H)) points, which ends a runaway trace.
QPolygonF traceBoundary(const BitMask& mask, int W, int H, int startX, int startY);

// The same with the point limit given: for a mask that covers only part of an image, the
// limit of the whole image.
QPolygonF traceBoundary(const BitMask& mask, int W, int H, int startX, int startY,
                        long long pointLimit);

// The outline chain; notch cuts are appended to `notches` when it is given.
QPolygonF cleanOutline(const QPolygonF& outline, double pxPerCm, double precisionCm,
                       std::vector<Notch>* notches);

// The steps of the chain, in the order cleanOutline runs them.
QPolygonF cutNotchBumps(const QPolygonF& outline, double pxPerCm, std::vector<Notch>* notches);
CornerFlags findCorners(const QPolygonF& outline, double pxPerCm);
void mergeCloseCorners(QPolygonF& outline, CornerFlags& flags, double pxPerCm, double distanceCm);
QPolygonF sharpenCorners(const QPolygonF& outline, const CornerFlags& flags, double pxPerCm);
QPolygonF douglasPeucker(const QPolygonF& outline, double tolerancePx, const CornerFlags* forced);
QPolygonF removeDents(const QPolygonF& outline, double pxPerCm, double factor);
QPolygonF dropNearCorners(const QPolygonF& outline, const std::vector<QPointF>& corners,
                          double pxPerCm, double radiusCm);

// Runs of set flags on a closed outline, joining runs separated by at most `gap` clear flags.
// Empty when no flag is clear or none is set.
std::vector<Run> flagRuns(const std::vector<bool>& flags, int gap);

// Total-least-squares line: centroid and unit direction.
std::pair<QPointF, QPointF> fitLine(const std::vector<QPointF>& points);

// +1 when the shoelace sum is 0 or more (also for an empty outline), else -1.
int orientation(const QPolygonF& outline);

} // namespace digitize
