// The photo view in the middle of the digitize dialog: the rectified photo fitted to the widget,
// the outlines and notches of the dialog's digitize::Result over it and each piece's number on
// a label inside the piece; presses on the photo are handed to the dialog as photo pixels.
//
// The preview shows what it is pointed at and owns nothing: the dialog sets the image, the
// result and the click handler once and calls update() after every change. Photo pixels have
// x to the right and y downwards. Nothing is cached: the label points are computed again on
// every paint. GUI thread only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QWidget>

#include <functional>

#include "digitize/records.h"

namespace digitize {

// How a picture of `image` pixels is fitted into a widget of `widget` pixels: uniformly scaled
// by the smaller of the two ratios (small pictures are enlarged too) and centred. Widget
// position = photo pixel · scale + offset. An empty image gives scale 0.
struct PhotoFit
{
    double scale = 0.0;
    QPointF offset;

    static PhotoFit of(QSize image, QSize widget);
    QPointF toWidget(QPointF photo) const { return photo * scale + offset; }
    QPointF toPhoto(QPointF widget) const { return (widget - offset) / scale; }
};

// Where a piece's number goes, in photo pixels: of the 23 × 23 inner points of the outline's
// bounding box (rows outer, columns inner) that lie inside it (odd-even rule), the first one
// farthest from its edges (the closing edge included); the box's centre when none lies inside.
QPointF labelPoint(const QPolygonF& outline);

} // namespace digitize

class PhotoPreview : public QWidget
{
    Q_OBJECT

  public:
    // Photo point in image pixels, the pressed button, the global position in whole pixels.
    using ClickHandler = std::function<void(QPointF, Qt::MouseButton, QPoint)>;

    explicit PhotoPreview(QWidget* parent = nullptr); // at least 520 × 320

    // What is shown; both pointers must outlive the preview (or be reset). Either may be null.
    void setImage(const QImage* image) { image_ = image; }
    void setResult(const digitize::Result* result) { result_ = result; }
    void setClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }

    // The invitation shown while there is no photo.
    static QString emptyText();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool hasImage() const { return image_ && !image_->isNull(); }

    const QImage* image_ = nullptr;
    const digitize::Result* result_ = nullptr;
    ClickHandler clickHandler_;
};
