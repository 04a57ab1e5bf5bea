// The live picture of the camera capture dialog: the latest frame (reduced to at most 1600 px
// wide) fitted to the widget like the photo preview, with the board's outline over it, green
// when the last board search found the board and orange when not; a text while there is no
// picture. The outline is in pixels of the full-resolution frame. GUI thread only.
#pragma once

#include <QImage>
#include <QPolygonF>
#include <QSize>
#include <QString>
#include <QWidget>

class CameraView : public QWidget
{
    Q_OBJECT

  public:
    explicit CameraView(QWidget* parent = nullptr); // at least 640 × 380

    // The frame at full size: the view keeps it, or for frames wider than 1600 px a copy
    // scaled to 1600 px wide, and remembers the full size. A null image clears the picture.
    void setFrame(const QImage& frame);
    const QImage& image() const { return image_; }
    QSize frameSize() const { return frameSize_; }

    // The board's corners in pixels of the full frame (drawn only when there are four).
    void setBoard(const QPolygonF& outline, bool found);
    const QPolygonF& boardOutline() const { return boardOutline_; }
    bool boardFound() const { return boardFound_; }

    // What the view reads while it has no picture.
    void setText(const QString& text);
    const QString& text() const { return text_; }

    static constexpr int kMaxShownWidth = 1600;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
    QSize frameSize_;
    QPolygonF boardOutline_;
    bool boardFound_ = false;
    QString text_;
};
