/*
 * Paints the polygon in white on a black canvas and turns each pixel that is not black into a set
 * bit, so QPainter's fill rules decide what is inside.
 */
#include "digitize/internal/stencil.h"

#include <QPainter>
#include <QPen>

namespace digitize::internal {

BitMask stencil(const QPolygonF& polygon, int w, int h, double penWidth)
{
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        // The block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // QPainter's pixel (i, j) is the square from (i, j) to (i + 1, j + 1).
        painter.translate(0.5, 0.5);
        if (penWidth > 0.0) {
            QPen pen(Qt::white, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(pen);
        } else {
            // QPainter's default pen is black and would darken the rim of the white fill.
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(Qt::white);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    BitMask mask(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qRed(row[x]) != 0)
                mask.set(static_cast<std::size_t>(w) * y + x);
    }
    return mask;
}

} // namespace digitize::internal
