// Drawn icons. The program carries no icon images: every toolbar and menu icon is painted at run
// time from a square design box of 24 units ((0,0) top left, y downwards), with an ink pen for
// the object and an accent pen for what the command does, both taken from the current theme
// palette at every paint. Nothing is cached, so an icon follows a theme switch at its next
// repaint and stays sharp at every size and device pixel ratio.
//
// GUI thread only: painting reads the current palette without locks.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <functional>

#include "ui/canvas/icon_ids.h"

class QPainter;

namespace icons {

// The names of the icon list (icon_ids.h) in id order ("New", "Open", ...), under which one
// image per icon is written; SeamLinks, after the list, has none.
const QStringList& names();

// An icon of the set, drawn in a design box of 24.
QIcon make(Id id);

// An icon around any painting function that draws in a square design box of designSize.
QIcon fromPainter(std::function<void(QPainter&)> fn, double designSize);

// Draws icon id in design units with the icon pens; an id outside the set draws nothing.
void draw(QPainter& p, Id id);

// Helpers of the drawings, with the pen in force. An arrowhead at tip pointing in direction
// angle (radians, x to the right, y downwards): two strokes of length at angle + pi -/+ 0.6.
void arrowHead(QPainter& p, QPointF tip, double angle, double length = 3.5);

// The closed outline of a pattern piece inside rect.
void pieceShape(QPainter& p, const QRectF& rect);

} // namespace icons

// The icon engine of drawn icons: paints its function afresh for every pixmap, centred in the
// largest square of the requested size.
class DrawnIcon : public QIconEngine
{
  public:
    DrawnIcon(std::function<void(QPainter&)> painter, double designSize);
    ~DrawnIcon() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override; // "talvora-desenhado"
    QIconEngine* clone() const override;
    // size x scale rounded, at least 1 x 1, with device pixel ratio scale; the disabled mode
    // gives the application style's greyed version.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;

  private:
    std::function<void(QPainter&)> painter_;
    double designSize_;
};
