// The transparent widget over the marker canvas that paints what GL does not: a pin on every
// fixed piece, the label of every piece, the info card in the top right corner and the tool's
// selection box. It takes no mouse input and has no background, so the canvas below gets every
// event and shows through. The canvas asks it to repaint after every GL frame and when the hover
// piece changes. GUI thread only.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "ui/canvas/canvas_view.h"
#include "ui/marker/animated_piece.h"

class Document;
struct MarkerPiece;
class QPainter;

// What the overlay paints from: the canvas's state at the moment of the repaint. The document
// and the animated pieces are the canvas's own, read during the paint only.
struct OverlayScene
{
    const Document* document = nullptr;
    CanvasView view;
    QFont font;       // the canvas's font, the base of every text
    double width = 0; // widget pixels; the info card sits at the right edge
    int hoverPiece = -1;
    double labelHeight = 0; // mm, 0 = no labels
    bool liveMode = false;  // no info card
    const std::vector<AnimatedPiece>* animated = nullptr;
    QRectF rubberBand; // widget pixels, empty for none
    bool crossing = false;
};

class LabelOverlay : public QWidget
{
    Q_OBJECT

  public:
    // A child of `canvas` that paints the scene `scene` gives at each repaint.
    LabelOverlay(QWidget* canvas, std::function<OverlayScene()> scene);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<OverlayScene()> scene_;
};

// The overlay's pass in widget pixels: pins of fixed pieces, piece labels, the info card, then
// the tool's selection box on top.
void paintOverlay(QPainter& painter, const OverlayScene& scene);

// Where the pin of a fixed piece whose box covers `box` (widget pixels) is drawn: 14 pixels
// inside the top-left corner, or the centre when that is nearer, but never less than 9 pixels
// inside.
QPointF pinCentre(const QRectF& box);

// Where the pin of a fixed piece is drawn under `view` (widget pixels): pinCentre's spot of its
// box when that lies on the piece with room for the pin, else the first point with that room
// on the way from there to the label anchor, else the anchor. On a shaped piece the box corner
// is often empty fabric or a neighbour, and the pin seemed to fix the wrong piece.
QPointF pinPosition(const MarkerPiece& piece, const CanvasView& view);

// The text lines of the info card: the hovered piece when `hover` is one, else the whole marker,
// whose placed count is followed by the warning of pieces off the fabric or overlapping when
// there are any (marker_figures::fabricWarning); none for a marker without pieces. Lengths in the
// display unit, numbers in the default locale.
QStringList infoCardLines(const Document& d, int hover);

// Where the info card of those lines lies on a canvas `width` pixels wide whose font is `font`:
// 10 pixels from the top and right edges, as wide as the longest line plus 24 and one line
// height per line plus 16 (the regular card font, pixel size 12). Empty without lines.
QRectF infoCardRect(const QStringList& lines, const QFont& font, double width);

// The turn of a piece as the info card and the move tool show it: the angle (degrees) plus 180
// when turned half a turn, in 0..360, with no decimals when whole and one otherwise.
QString turnText(double angle, bool rot180);
