/*
 * Paints one outline and its inner lines, fitted into the widget. The paint handler reads the
 * public fields afresh on each paint and derives a single scale and offset from the contour's
 * bounds. The contour and the inner lines pass through the same lambda, so they stay aligned.
 */
#include "ui/marker/mold_preview.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

#include "core/geometry/geom.h"

MoldPreview::MoldPreview(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(200);
}

void MoldPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), QColor(245, 246, 248));
    painter.setPen(QColor(200, 204, 210));
    painter.drawRect(0, 0, w - 1, h - 1);
    if (contour.size() < 3)
        return;

    // The drawing sits in the band from 16 pixels below the top to 34 above the bottom.
    const core::geom::Bounds b = core::geom::bbox(contour);
    const double bw = b.maxX - b.minX;
    const double bh = b.maxY - b.minY;
    // The smaller ratio fits both directions without distortion: in a 332 by 250 widget, a 600 by
    // 400 contour gets min(200/400, 300/600) = 0.5. The floor of 1.0 avoids dividing by zero for a
    // flat contour.
    const double s = std::min((h - 32 - 18) / std::max(bh, 1.0), (w - 32) / std::max(bw, 1.0));
    const double ox = (w - bw * s) * 0.5 - s * b.minX;
    const double oy = (h - 32 - 18 - bh * s) * 0.5 + 16 - s * b.minY;
    const auto toScreen = [&](const std::vector<core::Vec2>& line) {
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(line.size()));
        for (const core::Vec2& p : line)
            poly << QPointF(s * p.x + ox, s * p.y + oy);
        return poly;
    };

    const QColor ink = colour.darker(260);
    painter.setBrush(colour);
    painter.setPen(QPen(ink, 1.2, Qt::SolidLine));
    painter.drawPolygon(toScreen(contour), Qt::OddEvenFill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 1, Qt::DashLine));
    for (const std::vector<core::Vec2>& line : internals)
        painter.drawPolyline(toScreen(line));
    painter.setPen(QColor(60, 64, 70));
    painter.drawText(QRect(0, h - 22, w, 18), Qt::AlignCenter, caption);
}
