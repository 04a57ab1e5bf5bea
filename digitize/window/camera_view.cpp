/*
 * Paints the camera picture fitted into the widget with the board's outline over it, or a message
 * while there is no picture. The setters store their value and ask for a repaint; paintEvent()
 * does all the mapping, so a resize needs no recalculation.
 */
#include "digitize/window/camera_view.h"

#include <QPainter>

#include "digitize/window/photo_preview.h"

CameraView::CameraView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(640, 380);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CameraView::setFrame(const QImage& frame)
{
    // The size before any reduction, since outlines are given in the pixels of the full frame.
    frameSize_ = frame.size();
    image_ = frame.width() > kMaxShownWidth
                 ? frame.scaledToWidth(kMaxShownWidth, Qt::FastTransformation)
                 : frame;
    update();
}

// The outline stays over later frames until the next call replaces it.
void CameraView::setBoard(const QPolygonF& outline, bool found)
{
    boardOutline_ = outline;
    boardFound_ = found;
    update();
}

void CameraView::setText(const QString& text)
{
    text_ = text;
    update();
}

void CameraView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(24, 25, 27));
    if (image_.isNull()) {
        painter.setPen(QColor(200, 200, 200));
        painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                         text_);
        return;
    }
    const digitize::PhotoFit fit = digitize::PhotoFit::of(image_.size(), size());
    const QSizeF drawn = QSizeF(image_.size()) * fit.scale;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(fit.offset, drawn), image_);
    if (boardOutline_.size() != 4 || frameSize_.width() <= 0)
        return;
    // Scales full-frame pixels to the drawn picture: a 3840 px frame drawn 960 px wide gives 0.25,
    // so the point (1920, 1080) lands at (480, 270) plus the offset.
    const double toView = drawn.width() / frameSize_.width();
    QPolygonF mapped;
    for (const QPointF& p : boardOutline_)
        mapped << p * toView + fit.offset;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(boardFound_ ? QColor(60, 200, 110) : QColor(255, 160, 40), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(mapped);
}
