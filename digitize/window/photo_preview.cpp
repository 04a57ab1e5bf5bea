/*
 * Draws a photo scaled into the widget with piece outlines, notches and numbers over it, and turns
 * mouse presses back into photo pixels. Painting and pressing each derive the same PhotoFit from
 * the current image and widget sizes, so a press refers to the pixel drawn under it even after a
 * resize. Outlines and label points stay in photo pixels and are mapped to the widget only for
 * drawing.
 */
#include "digitize/window/photo_preview.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

#include "core/geometry/geom.h"
#include "ui/foundation/theme.h"

namespace {

const QColor kOutline(56, 199, 255);
const QColor kNotch(255, 160, 48);

core::Vec2 vec(QPointF p)
{
    return {p.x(), p.y()};
}

// Smallest distance from p to the sides of the closed outline.
double distanceToEdges(QPointF p, const QPolygonF& outline)
{
    double best = std::numeric_limits<double>::infinity();
    const qsizetype n = outline.size();
    // The modulo joins the last point to the first; an outline without points leaves the result at
    // infinity.
    for (qsizetype i = 0; i < n; ++i)
        best = std::min(
            best, core::geom::segmentDistance(vec(p), vec(outline[i]), vec(outline[(i + 1) % n])));
    return best;
}

} // namespace

namespace digitize {

PhotoFit PhotoFit::of(QSize image, QSize widget)
{
    PhotoFit fit;
    // Returns before the divisions below can meet a zero width or height.
    if (image.isEmpty())
        return fit;
    // For 2000 × 1000 in 1000 × 800 the ratios are 0.8 and 0.5; 0.5 wins and leaves 300 rows, 150
    // above and 150 below.
    fit.scale =
        std::min(double(widget.height()) / image.height(), double(widget.width()) / image.width());
    fit.offset = QPointF((widget.width() - image.width() * fit.scale) / 2.0,
                         (widget.height() - image.height() * fit.scale) / 2.0);
    return fit;
}

QPointF labelPoint(const QPolygonF& outline)
{
    const QRectF box = outline.boundingRect();
    QPointF best = box.center();
    // Below any real distance, so even an inside point lying on an edge replaces the box centre.
    double bestDistance = -1.0;
    for (int k = 1; k <= 23; ++k) {
        for (int j = 1; j <= 23; ++j) {
            // Dividing by 24 while j and k run from 1 to 23 keeps the points off the box's own
            // sides.
            const QPointF p(box.left() + box.width() * j / 24.0,
                            box.top() + box.height() * k / 24.0);
            if (!outline.containsPoint(p, Qt::OddEvenFill))
                continue;
            const double d = distanceToEdges(p, outline);
            if (d > bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
    }
    return best;
}

} // namespace digitize

using digitize::PhotoFit;

PhotoPreview::PhotoPreview(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(520, 320);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QString PhotoPreview::emptyText()
{
    return tr("Abra a foto dos moldes.\nPapel claro sobre fundo escuro, de preferência no quadro "
              "de digitalização.");
}

void PhotoPreview::mousePressEvent(QMouseEvent* event)
{
    if (!clickHandler_ || !hasImage())
        return;
    const PhotoFit fit = PhotoFit::of(image_->size(), size());
    const QPointF p = fit.toPhoto(event->position());
    // The far sides are excluded: at scale 4 and offset 100, widget x 500 maps to 100, already
    // outside a photo 100 pixels wide.
    if (p.x() < 0 || p.y() < 0 || p.x() >= image_->width() || p.y() >= image_->height())
        return;
    clickHandler_(p, event->button(), event->globalPosition().toPoint());
}

void PhotoPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const theme::Palette& colours = theme::palette();
    painter.fillRect(rect(), colours[theme::FieldBg]);
    if (!hasImage()) {
        painter.setPen(colours[theme::DimText]);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, emptyText());
        return;
    }

    const PhotoFit fit = PhotoFit::of(image_->size(), size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(fit.offset, QSizeF(image_->size()) * fit.scale), *image_);
    if (!result_)
        return;

    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = kOutline;
    fill.setAlpha(40);
    const std::size_t count = result_->outlines.size();
    for (std::size_t i = 0; i < count; ++i) {
        QPolygonF mapped;
        for (const QPointF& p : result_->outlines[i])
            mapped << fit.toWidget(p);
        painter.setPen(QPen(kOutline, 2));
        painter.setBrush(fill);
        painter.drawPolygon(mapped);
        // The notch list may be shorter than the outline list; outlines beyond its end are drawn
        // without notches.
        if (i < result_->notches.size()) {
            painter.setPen(QPen(kNotch, 2));
            painter.setBrush(Qt::NoBrush);
            // The depth is a vector in photo pixels, added before mapping so that the line scales
            // with the photo.
            for (const digitize::Notch& n : result_->notches[i])
                painter.drawLine(fit.toWidget(n.position), fit.toWidget(n.position + n.depth));
        }
    }

    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    font.setPixelSize(15);
    painter.setFont(font);
    // A second pass, so that no later outline's fill covers an earlier number.
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF at = fit.toWidget(digitize::labelPoint(result_->outlines[i]));
        // Sized in widget pixels and centred on the point, so labels keep their size at every
        // scale.
        const QRectF box(at - QPointF(13, 11), QSizeF(26, 22));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 160));
        painter.drawRoundedRect(box, 5, 5);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QString::number(i + 1));
    }
}
