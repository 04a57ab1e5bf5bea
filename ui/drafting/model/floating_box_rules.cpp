/*
 * Does the pixel arithmetic for the floating boxes: boxFraction turns a position into a fraction
 * of the canvas, and boxPlace turns it back, cutting to whole pixels and clamping.
 */
#include "ui/drafting/model/floating_box_rules.h"

#include <algorithm>

namespace drafting {

namespace {

constexpr int kTopMargin = 20; // the canvas's ruler

} // namespace

QPoint clampBoxPosition(QPoint position, QSize canvas, QSize box)
{
    // std::clamp needs low ≤ high, so the upper bounds are raised to 0 and 20; an oversized box
    // lands there.
    return {
        std::clamp(position.x(), 0, std::max(canvas.width() - box.width(), 0)),
        std::clamp(position.y(), kTopMargin, std::max(canvas.height() - box.height(), kTopMargin))};
}

QPoint boxPlace(QSize canvas, QSize box, const QVariant& stored)
{
    QPoint at(canvas.width() - box.width() - 10, 30);
    if (stored.isValid() && stored.canConvert<QPointF>()) {
        const QPointF f = stored.toPointF();
        at = {static_cast<int>(canvas.width() * f.x()), static_cast<int>(canvas.height() * f.y())};
    }
    return clampBoxPosition(at, canvas, box);
}

QPointF boxFraction(QPoint position, QSize canvas)
{
    const double w = canvas.width() < 2 ? 1 : canvas.width();
    const double h = canvas.height() < 2 ? 1 : canvas.height();
    return {position.x() / w, position.y() / h};
}

QSize gripBoxSize(QSize wanted, QSize minimumHint, QSize room)
{
    // The fixed minimum comes last and so beats the room: a room of 150 × 90 still gives 200 ×
    // 120.
    return wanted.expandedTo(minimumHint).boundedTo(room).expandedTo(QSize(200, 120));
}

} // namespace drafting
