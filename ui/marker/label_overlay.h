// The transparent widget over the marker canvas that paints what GL does not: a pin on every
// fixed piece, the label of every piece, the info card in the top right corner and the tool's
// selection box. It takes no mouse input and has no background, so the canvas below gets every
// event and shows through. The canvas asks it to repaint after every GL frame and when the hover
// piece changes. GUI thread only.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class CanvasWidget;
class Document;

class LabelOverlay : public QWidget
{
    Q_OBJECT

  public:
    explicit LabelOverlay(CanvasWidget* canvas);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CanvasWidget* canvas_;
};

// Where the pin of a fixed piece whose box covers `box` (widget pixels) is drawn: 14 pixels
// inside the top-left corner, or the centre when that is nearer, but never less than 9 pixels
// inside.
QPointF pinCentre(const QRectF& box);

// The text lines of the info card: the hovered piece when `hover` is one, else the whole marker;
// none for a marker without pieces. Lengths in the display unit, numbers in the default locale.
QStringList infoCardLines(const Document& d, int hover);

// The turn of a piece as the info card and the move tool show it: the angle (degrees) plus 180
// when turned half a turn, in 0..360, with no decimals when whole and one otherwise.
QString turnText(double angle, bool rot180);
