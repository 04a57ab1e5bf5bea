/*
 * Turns an icon id into a QIcon whose picture is computed by code. make() wraps draw() in a
 * function, and fromPainter() puts that function into a new DrawnIcon, which the QIcon then owns.
 * Each request for a picture ends in scaledPixmap(), which maps the design box onto an empty
 * pixmap and runs the function. draw() picks the strokes by id and builds its pens from the theme
 * palette at that moment, so the icon itself holds no colours.
 */
#include "ui/foundation/icons.h"

#include "ui/foundation/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace icons {
namespace {

constexpr double kPi = std::numbers::pi;

// colour is an index into the theme palette, looked up at each call. The width is in design units
// and grows with the painter's scale: 1.7 in a box of 24 becomes 3.4 pixels in an icon of 48.
QPen pen(int colour, double width, Qt::PenStyle style = Qt::SolidLine,
         Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin)
{
    QPen q(theme::palette()[colour], width, style, cap, join);
    return q;
}

QPen ink()
{
    return pen(theme::IconInk, 1.7);
}

QPen accent()
{
    return pen(theme::Accent, 1.7);
}

// A 1-unit dashed line in the colour of the pen in force.
QPen thinDashed(const QPainter& p)
{
    // Takes its colour from the painter, so the pen set just before decides it: Notch gets accent
    // dashes, CoordPoint ink ones.
    return QPen(p.pen().color(), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
}

QPen dashedAccent(double width = 1.0)
{
    QPen q = accent();
    // Qt measures dashes in pen widths, so a wider pen also gives longer dashes and gaps.
    q.setWidthF(width);
    q.setStyle(Qt::DashLine);
    return q;
}

void line(QPainter& p, double x1, double y1, double x2, double y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void polyline(QPainter& p, std::initializer_list<QPointF> pts)
{
    // Leaves the outline open; a caller that wants it closed repeats the first point at the end,
    // as MoveDart and Pleat do.
    p.drawPolyline(pts.begin(), static_cast<int>(pts.size()));
}

void polygon(QPainter& p, std::initializer_list<QPointF> pts)
{
    // Joins the last point to the first and fills with the brush in force, which draw() clears at
    // its start.
    p.drawPolygon(pts.begin(), static_cast<int>(pts.size()));
}

void rect(QPainter& p, double x, double y, double w, double h)
{
    p.drawRect(QRectF(x, y, w, h));
}

void rounded(QPainter& p, double x, double y, double w, double h, double r)
{
    p.drawRoundedRect(QRectF(x, y, w, h), r, r);
}

void circle(QPainter& p, double cx, double cy, double r)
{
    p.drawEllipse(QPointF(cx, cy), r, r);
}

// Runs fn with the painter turned by degrees about the middle of the design box, (12, 12)
// becoming the origin.
template <typename Fn> void rotated(QPainter& p, double degrees, Fn fn)
{
    // The save and restore also bring back the pen, so a pen set inside fn does not outlive the
    // call.
    p.save();
    p.translate(12, 12);
    p.rotate(degrees);
    fn();
    p.restore();
}

// The two handle squares of the line and curve tools.
void endSquares(QPainter& p, double size, QPointF a, QPointF b)
{
    // a and b are the top left corners, not the centres. To centre a square of 4 on the line end
    // (5, 19), the caller passes (3, 17).
    p.drawRect(QRectF(a, QSizeF(size, size)));
    p.drawRect(QRectF(b, QSizeF(size, size)));
}

// Draws a bar and an arrow that runs towards it, in direction a (radians, y downwards). (v, u) is
// the unit vector of the direction and (-u, v) the one across it. For a = 0 the bar goes from (20,
// 20) to (20, 4) and the shaft from (5, 12) to (18, 12), 2 units short of the bar.
void push(QPainter& p, double a)
{
    const double u = std::sin(a);
    const double v = std::cos(a);
    p.setPen(ink());
    line(p, 12 + 8 * v - 8 * u, 12 + 8 * u + 8 * v, 12 + 8 * v + 8 * u, 12 + 8 * u - 8 * v);
    p.setPen(accent());
    const QPointF end(12 + 6 * v, 12 + 6 * u);
    p.drawLine(QPointF(12 - 7 * v, 12 - 7 * u), end);
    arrowHead(p, end, a);
}

} // namespace

const QStringList& names()
{
    // Built once, at the first call. Each entry of TALVORA_ICONS becomes one string, so the order
    // of that macro is the order of the list.
    static const QStringList list = {
#define TALVORA_ICON_NAME(NAME) QStringLiteral(#NAME),
        TALVORA_ICONS(TALVORA_ICON_NAME)
#undef TALVORA_ICON_NAME
    };
    return list;
}

void arrowHead(QPainter& p, QPointF tip, double angle, double length)
{
    // Both strokes start at the tip and run backwards. For a tip at (12, 15) with angle pi / 2 and
    // length 3.5 they end near (10, 12.1) and (14, 12.1), so the head points down.
    for (double side : {-0.6, 0.6}) {
        const double a = angle + kPi + side;
        p.drawLine(tip, tip + QPointF(std::cos(a), std::sin(a)) * length);
    }
}

void pieceShape(QPainter& p, const QRectF& r)
{
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    // The corners are fractions of the rectangle, so one outline fits any size. In (4.5, 6, 7, 6)
    // they are (4.5, 6.9), (9.4, 6), (11.5, 8.7), (9.75, 12) and (4.5, 12).
    polygon(p, {{x, y + 0.15 * h},
                {x + 0.7 * w, y},
                {x + w, y + 0.45 * h},
                {x + 0.75 * w, y + h},
                {x, y + h}});
}

void draw(QPainter& p, Id id)
{
    // Without this, a brush left by the caller would fill the outlines. Each drawing sets its own
    // pen before its first stroke, so the caller's pen does not matter, but pen and brush are not
    // put back at the end.
    p.setBrush(Qt::NoBrush);
    switch (id) {
    case Id::New:
        p.setPen(ink());
        polygon(p, {{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}});
        polyline(p, {{14, 3}, {14, 8}, {19, 8}});
        p.setPen(accent());
        line(p, 12.5, 11, 12.5, 18);
        line(p, 9, 14.5, 16, 14.5);
        break;
    case Id::Open:
        p.setPen(ink());
        polyline(p, {{3, 19}, {3, 5}, {9, 5}, {11, 7}, {19, 7}, {19, 10}});
        p.setPen(accent());
        polygon(p, {{3, 19}, {6.5, 10.5}, {21.5, 10.5}, {18, 19}});
        break;
    case Id::Save:
        p.setPen(ink());
        rounded(p, 4, 4, 16, 16, 2);
        rect(p, 8, 4, 8, 5);
        p.setPen(accent());
        rect(p, 7.5, 13, 9, 7);
        break;
    case Id::Import:
        p.setPen(ink());
        polyline(p, {{4, 14}, {4, 20}, {20, 20}, {20, 14}});
        p.setPen(accent());
        line(p, 12, 3, 12, 15);
        // y grows downwards, so pi / 2 points down and a negative angle such as Export's -pi / 4
        // points up.
        arrowHead(p, {12, 15}, kPi / 2);
        break;
    case Id::AutoNest:
        p.setPen(ink());
        rect(p, 3, 4, 18, 16);
        pieceShape(p, {4.5, 6, 7, 6});
        pieceShape(p, {4.5, 13, 7, 5.5});
        p.setPen(accent());
        polyline(p, {{17, 6}, {13.5, 12.5}, {17.5, 12.5}, {14, 18.5}});
        break;
    case Id::Export:
        p.setPen(ink());
        polyline(p, {{13, 4}, {4, 4}, {4, 20}, {20, 20}, {20, 11}});
        pieceShape(p, {7, 10, 8, 7});
        p.setPen(accent());
        line(p, 12.5, 11.5, 21, 3);
        arrowHead(p, {21, 3}, -kPi / 4);
        break;
    case Id::Print:
        p.setPen(ink());
        rect(p, 7, 3, 10, 5);
        rounded(p, 3, 8, 18, 8, 1.5);
        p.setPen(accent());
        rect(p, 7, 13, 10, 8);
        line(p, 9, 16, 15, 16);
        line(p, 9, 18.5, 13, 18.5);
        break;
    case Id::Properties:
        p.setPen(ink());
        for (double y : {6.0, 12.0, 18.0})
            line(p, 4, y, 20, y);
        p.setPen(accent());
        // The knobs are filled so that they cover the ink lines drawn before them; the order of
        // lines first, circles second matters here.
        p.setBrush(theme::palette()[theme::RaisedBg]);
        circle(p, 9, 6, 2.3);
        circle(p, 16, 12, 2.3);
        circle(p, 7, 18, 2.3);
        p.setBrush(Qt::NoBrush);
        break;
    case Id::SplitFabric:
        p.setPen(ink());
        // The ellipse spans x = 3 to 8, so its top and bottom lie at x = 5.5, where the two edge
        // lines begin.
        p.drawEllipse(QRectF(3, 4, 5, 16));
        line(p, 5.5, 4, 20, 4);
        line(p, 5.5, 20, 20, 20);
        p.setPen(accent());
        line(p, 8, 12, 21, 12);
        line(p, 20, 4, 20, 20);
        break;
    case Id::Park:
        p.setPen(ink());
        rect(p, 3, 3, 13, 13);
        pieceShape(p, {5, 6, 7, 6});
        p.setPen(accent());
        line(p, 13, 19.5, 21, 19.5);
        line(p, 19.5, 13, 19.5, 19.5);
        arrowHead(p, {21, 19.5}, 0);
        break;
    case Id::Restore: {
        p.setPen(ink());
        line(p, 5, 7, 19, 7);
        polyline(p, {{7, 7}, {8, 21}, {16, 21}, {17, 7}});
        polyline(p, {{10, 7}, {10, 4}, {14, 4}, {14, 7}});
        p.setPen(accent());
        QPainterPath path({14.5, 17});
        // The last control point lies straight to the right of the end, so the curve arrives
        // heading left, and the arrowhead's angle stays close to pi.
        path.cubicTo({14.5, 12}, {10, 11}, {9.5, 11});
        p.drawPath(path);
        arrowHead(p, {9.5, 11}, kPi - 0.1, 3);
        break;
    }
    case Id::Fit:
        p.setPen(ink());
        for (double sx : {-1.0, 1.0}) {
            for (double sy : {-1.0, 1.0}) {
                // sx and sy choose the corner and also turn its two strokes inwards. For -1 and -1
                // the corner is (4, 4), with strokes to (9, 4) and (4, 9).
                const double cx = 12 + 8 * sx;
                const double cy = 12 + 8 * sy;
                polyline(p, {{cx - 5 * sx, cy}, {cx, cy}, {cx, cy - 5 * sy}});
            }
        }
        p.setPen(accent());
        rect(p, 8.5, 8.5, 7, 7);
        break;
    case Id::Magnet: {
        p.setPen(ink());
        QPainterPath path({6, 4});
        path.lineTo(6, 13);
        // Qt counts arc angles in degrees, counter-clockwise from the right. The arc begins at (6,
        // 13), where the left leg ended, passes the bottom at (12, 19) and stops at (18, 13), so
        // the right leg joins without a gap.
        path.arcTo(QRectF(6, 7, 12, 12), 180, 180);
        path.lineTo(18, 4);
        p.drawPath(path);
        p.setPen(accent());
        line(p, 4, 6, 8, 6);
        line(p, 16, 6, 20, 6);
        break;
    }
    case Id::Undo:
    case Id::Redo: {
        // Redo is Undo mirrored about x = 12.
        const double m = id == Id::Undo ? 1 : -1;
        // For Redo, x(5) is 12 - (5 - 12) = 19. Only coordinates go through this function, so the
        // arrowhead's angle has to be swapped separately below.
        const auto x = [m](double v) { return 12 + m * (v - 12); };
        p.setPen(ink());
        QPainterPath path({x(5), 10});
        path.lineTo(x(15), 10);
        path.cubicTo({x(21), 10}, {x(21), 19}, {x(15), 19});
        path.lineTo(x(9), 19);
        p.drawPath(path);
        arrowHead(p, {x(5), 10}, id == Id::Undo ? kPi : 0);
        break;
    }
    case Id::Rotate: {
        p.setPen(ink());
        QPainterPath path;
        const QRectF box(4, 4, 16, 16);
        // Moves to the start of the arc without drawing; arcTo alone would add a line from the
        // path's origin at (0, 0).
        path.arcMoveTo(box, 200);
        path.arcTo(box, 200, -270);
        p.drawPath(path);
        p.setPen(accent());
        // The sweep of -270 degrees runs clockwise from 200 to -70 degrees and ends near (14.7,
        // 19.5). The direction of travel there is 160 degrees in painter angles, which is 2.79
        // radians; a change of start or sweep needs a new angle.
        arrowHead(p, path.currentPosition(), 2.79);
        break;
    }
    case Id::Mirror:
        p.setPen(pen(theme::IconInk, 1.4, Qt::DashLine, Qt::RoundCap, Qt::BevelJoin));
        line(p, 12, 3, 12, 21);
        p.setPen(ink());
        polygon(p, {{9.5, 6}, {9.5, 18}, {3, 18}});
        p.setPen(accent());
        polygon(p, {{14.5, 6}, {14.5, 18}, {21, 18}});
        break;
    case Id::PushLeft:
        push(p, kPi);
        break;
    case Id::PushRight:
        push(p, 0);
        break;
    case Id::PushUp:
        push(p, -kPi / 2);
        break;
    case Id::PushDown:
        push(p, kPi / 2);
        break;
    case Id::Remove:
        p.setPen(ink());
        rect(p, 3, 3, 13, 13);
        p.setPen(pen(theme::CutAway, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        line(p, 14, 14, 21, 21);
        line(p, 21, 14, 14, 21);
        break;
    // A valid id without strokes: its icon is a fully transparent pixmap of the requested size.
    case Id::Unused:
        break;
    case Id::Widths:
        p.setPen(ink());
        // The three bars differ in top and height but share the bottom edge y = 21.
        rect(p, 3, 9, 5, 12);
        rect(p, 9.5, 7, 5, 14);
        p.setPen(accent());
        rect(p, 16, 5, 5, 16);
        line(p, 18.5, 2, 18.5, 4);
        p.setPen(ink());
        line(p, 4, 4, 13, 4);
        arrowHead(p, {4, 4}, kPi, 2.5);
        arrowHead(p, {13, 4}, 0, 2.5);
        break;
    case Id::Queue:
        p.setPen(ink());
        for (double y : {4.0, 10.0, 16.0})
            rounded(p, 9, y, 12, 4, 1);
        p.setPen(accent());
        polygon(p, {{3, 4}, {7.5, 6}, {3, 8}});
        line(p, 4, 13, 6, 13);
        line(p, 4, 19, 6, 19);
        break;
    case Id::Select:
        p.setPen(ink());
        polygon(p, {{6, 3}, {6, 19}, {10, 15}, {13, 21}, {15.5, 20}, {12.5, 14}, {18, 14}});
        break;
    case Id::Line:
        p.setPen(ink());
        line(p, 5, 19, 19, 5);
        p.setPen(accent());
        endSquares(p, 4, {3, 17}, {17, 3});
        break;
    case Id::Curve: {
        p.setPen(ink());
        QPainterPath path({5, 19});
        // The control points lie above the start and below the end, which bends the stroke into an
        // S between the two handle squares.
        path.cubicTo({5, 7}, {19, 17}, {19, 5});
        p.drawPath(path);
        p.setPen(accent());
        endSquares(p, 4, {3, 17}, {17, 3});
        break;
    }
    case Id::Measure:
        rotated(p, -35, [&p] {
            p.setPen(ink());
            rect(p, -10, -3.5, 20, 7);
            p.setPen(accent());
            // Ticks go inwards from the upper edge at y = -3.5, alternately 3 and 4 units long.
            // The test is != 0 and not == 1 because the remainder of a negative odd number is -1
            // in C++.
            for (int x : {-7, -4, -1, 2, 5, 8})
                line(p, x, -3.5, x, x % 2 != 0 ? -0.5 : 0.5);
        });
        break;
    case Id::Piece: {
        p.setPen(ink());
        QPainterPath path({7, 6});
        path.lineTo(17, 6);
        path.cubicTo({17, 11}, {15, 13}, {17, 18});
        path.lineTo(7, 18);
        path.closeSubpath();
        p.drawPath(path);
        p.setPen(dashedAccent());
        rect(p, 3.5, 2.5, 17, 19);
        break;
    }
    case Id::Notch:
        p.setPen(ink());
        line(p, 3, 8, 9.5, 8);
        line(p, 14.5, 8, 21, 8);
        p.setPen(accent());
        // The V starts and ends exactly where the two ink lines stop, at x = 9.5 and 14.5, so the
        // edge reads as one stroke.
        polyline(p, {{9.5, 8}, {12, 15}, {14.5, 8}});
        p.setPen(thinDashed(p));
        line(p, 3, 19, 21, 19);
        break;
    case Id::Rect:
        p.setPen(ink());
        rect(p, 4, 6, 16, 12);
        p.setPen(accent());
        endSquares(p, 3, {2.5, 4.5}, {18.5, 16.5});
        break;
    case Id::Parallel:
        p.setPen(ink());
        line(p, 4, 18, 16, 6);
        p.setPen(accent());
        line(p, 8, 20, 20, 8);
        break;
    case Id::PointOn:
        p.setPen(ink());
        line(p, 3, 17, 21, 7);
        p.setPen(accent());
        circle(p, 12, 12, 2.6);
        line(p, 12, 4, 12, 7.5);
        break;
    case Id::Perp:
        p.setPen(ink());
        line(p, 3, 19, 21, 19);
        p.setPen(accent());
        line(p, 10, 4, 10, 19);
        polyline(p, {{10, 15}, {14, 15}, {14, 19}});
        break;
    case Id::Arc: {
        p.setPen(ink());
        QPainterPath path({4, 18});
        // The box has its centre at (12, 18), and the negative sweep goes clockwise from (4, 18)
        // over the top at (12, 6) to (20, 18). Its lower half reaches y = 30, outside the design
        // box, but nothing is drawn there.
        path.arcTo(QRectF(4, 6, 16, 24), 180, -180);
        p.drawPath(path);
        p.setPen(accent());
        endSquares(p, 3, {2.5, 16.5}, {18.5, 16.5});
        break;
    }
    case Id::Trim:
        p.setPen(ink());
        line(p, 12, 3, 12, 21);
        line(p, 3, 12, 12, 12);
        p.setPen(pen(theme::CutAway, 1.7, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        line(p, 12, 12, 21, 12);
        break;
    case Id::Extend:
        p.setPen(ink());
        line(p, 20, 3, 20, 21);
        line(p, 3, 12, 11, 12);
        p.setPen(accent());
        line(p, 11, 12, 19, 12);
        line(p, 15, 9, 19, 12);
        line(p, 15, 15, 19, 12);
        break;
    case Id::Corner: {
        p.setPen(ink());
        line(p, 4, 12, 4, 20);
        line(p, 12, 4, 20, 4);
        p.setPen(accent());
        QPainterPath path({4, 12});
        // The control point (4, 4) is where the two ink lines would meet if extended, so the curve
        // runs smoothly into both.
        path.quadTo({4, 4}, {12, 4});
        p.drawPath(path);
        break;
    }
    case Id::CoordPoint:
        p.setPen(ink());
        line(p, 3, 18, 9, 18);
        line(p, 6, 15, 6, 21);
        // Has to come before the accent pen is set, or the dashes would take the accent colour.
        p.setPen(thinDashed(p));
        line(p, 6, 18, 18, 6);
        p.setPen(accent());
        circle(p, 18, 6, 2.8);
        break;
    case Id::Circle:
        p.setPen(ink());
        circle(p, 12, 12, 8);
        p.setPen(accent());
        line(p, 12, 12, 18, 7);
        circle(p, 12, 12, 1.5);
        break;
    case Id::SendMarker:
        p.setPen(ink());
        pieceShape(p, {3, 3, 8, 8});
        rect(p, 3, 15, 18, 6);
        p.setPen(accent());
        line(p, 11, 7, 18, 7);
        line(p, 18, 7, 18, 13);
        arrowHead(p, {18, 13}, kPi / 2);
        break;
    case Id::MoldList:
        p.setPen(ink());
        for (double d : {0.0, 7.0, 14.0}) {
            rect(p, 3, 3 + d, 5, 5);
            line(p, 11, 5.5 + d, 21, 5.5 + d);
        }
        break;
    case Id::SplitPiece:
        p.setPen(ink());
        pieceShape(p, {3, 4, 18, 16});
        p.setPen(dashedAccent(1.7));
        line(p, 8, 2, 16, 22);
        break;
    case Id::JoinPieces:
        p.setPen(ink());
        pieceShape(p, {2, 6, 9, 12});
        pieceShape(p, {13, 6, 9, 12});
        p.setPen(accent());
        line(p, 9, 12, 15, 12);
        arrowHead(p, {11.5, 12}, 0);
        break;
    case Id::Spread:
        p.setPen(ink());
        line(p, 12, 3, 4, 21);
        line(p, 12, 3, 20, 21);
        line(p, 4, 21, 20, 21);
        p.setPen(accent());
        line(p, 12, 3, 10, 21);
        line(p, 12, 3, 14, 21);
        break;
    case Id::MoveDart:
        p.setPen(ink());
        polyline(p, {{3, 4}, {9, 4}, {12, 12}, {15, 4}, {21, 4}, {21, 21}, {3, 21}, {3, 4}});
        p.setPen(accent());
        line(p, 12, 12, 21, 15);
        // The angle is the slope of the line, rounded: atan2(3, 9) is about 0.32. Grade (-0.7) and
        // Pleat (-0.45) follow their lines in the same way, so moving such a line means adjusting
        // its angle.
        arrowHead(p, {21, 15}, 0.3);
        break;
    case Id::WalkPiece:
        p.setPen(ink());
        pieceShape(p, {2, 4, 9, 16});
        p.setPen(accent());
        polygon(p, {{11, 6}, {20, 4}, {22, 18}, {12, 20}});
        line(p, 15, 23, 19, 23);
        arrowHead(p, {19, 23}, 0);
        break;
    case Id::CompareLen:
        p.setPen(ink());
        line(p, 3, 7, 21, 7);
        line(p, 3, 4, 3, 10);
        line(p, 21, 4, 21, 10);
        p.setPen(accent());
        line(p, 3, 17, 17, 17);
        line(p, 3, 14, 3, 20);
        line(p, 17, 14, 17, 20);
        break;
    case Id::Grade:
        p.setPen(ink());
        polygon(p, {{6, 8}, {14, 8}, {14, 18}, {6, 18}});
        p.setPen(accent());
        polygon(p, {{4, 5}, {17, 5}, {17, 21}, {4, 21}});
        line(p, 14, 8, 20, 3);
        arrowHead(p, {20, 3}, -0.7);
        break;
    case Id::Sizes:
        p.setPen(ink());
        polygon(p, {{3, 12}, {9, 5}, {21, 5}, {21, 19}, {9, 19}});
        circle(p, 8.5, 12, 1.6);
        p.setPen(accent());
        line(p, 12, 10, 18, 10);
        line(p, 12, 14, 18, 14);
        break;
    case Id::ShowSizes:
        p.setPen(ink());
        // The three squares have the same centre, (12, 12), with half sides of 4, 7 and 10.
        rect(p, 8, 8, 8, 8);
        p.setPen(accent());
        rect(p, 5, 5, 14, 14);
        rect(p, 2, 2, 20, 20);
        break;
    case Id::SeamTool:
        p.setPen(ink());
        rect(p, 6, 6, 12, 12);
        p.setPen(accent());
        rect(p, 3, 3, 18, 18);
        break;
    case Id::HemTool:
        p.setPen(ink());
        polyline(p, {{4, 3}, {4, 15}, {20, 15}, {20, 3}});
        p.setPen(accent());
        line(p, 4, 18, 20, 18);
        line(p, 4, 21, 20, 21);
        break;
    case Id::TextNotch:
        p.setPen(ink());
        line(p, 3, 20, 21, 20);
        p.setPen(accent());
        // The letters use the painter's current font, which is not set here, so their shape
        // depends on the font and not only on the design.
        p.drawText(QRectF(2, 3, 20, 15), Qt::AlignCenter, QStringLiteral("Aa"));
        break;
    case Id::ShowMenu:
        p.setPen(ink());
        p.drawEllipse(QPointF(12, 12), 8, 5);
        p.setPen(accent());
        circle(p, 12, 12, 2.5);
        break;
    case Id::Opposite:
        p.setPen(ink());
        polygon(p, {{3, 5}, {9, 4}, {10, 20}, {3, 20}});
        p.setPen(accent());
        // Each x is 24 minus that of the ink polygon, which mirrors the shape about the dashed
        // axis at x = 12.
        polygon(p, {{21, 5}, {15, 4}, {14, 20}, {21, 20}});
        p.setPen(dashedAccent());
        line(p, 12, 2, 12, 22);
        break;
    case Id::Pleat:
        p.setPen(ink());
        polyline(p, {{3, 4}, {21, 4}, {21, 21}, {3, 21}, {3, 4}});
        p.setPen(accent());
        line(p, 9, 4, 9, 21);
        line(p, 15, 4, 15, 21);
        line(p, 9, 12, 15, 9);
        arrowHead(p, {15, 9}, -0.45);
        break;
    case Id::InnerDart:
        p.setPen(ink());
        rect(p, 3, 3, 18, 18);
        p.setPen(accent());
        polygon(p, {{12, 5}, {15, 12}, {12, 19}, {9, 12}});
        line(p, 12, 5, 12, 19);
        break;
    case Id::Dimension:
        p.setPen(ink());
        line(p, 4, 8, 4, 18);
        line(p, 20, 8, 20, 18);
        p.setPen(accent());
        line(p, 4, 11, 20, 11);
        arrowHead(p, {20, 11}, 0);
        arrowHead(p, {4, 11}, kPi);
        break;
    case Id::Paste:
        p.setPen(ink());
        rect(p, 5, 5, 14, 17);
        rect(p, 9, 3, 6, 4);
        p.setPen(accent());
        line(p, 8, 12, 16, 12);
        line(p, 8, 16, 16, 16);
        break;
    case Id::Copy:
        p.setPen(ink());
        rect(p, 4, 7, 11, 13);
        p.setPen(accent());
        // Neither sheet is filled, so both outlines stay visible where they overlap.
        rect(p, 9, 3, 11, 13);
        break;
    case Id::Cut:
        p.setPen(ink());
        circle(p, 7, 18, 3);
        circle(p, 17, 18, 3);
        p.setPen(accent());
        line(p, 9, 16, 17, 3);
        line(p, 15, 16, 7, 3);
        break;
    case Id::Photo:
        p.setPen(ink());
        rounded(p, 3, 7, 18, 13, 2);
        line(p, 8, 7, 10, 4);
        line(p, 10, 4, 14, 4);
        line(p, 14, 4, 16, 7);
        p.setPen(accent());
        polygon(p, {{9, 11}, {15, 11}, {14, 17}, {10, 17}});
        break;
    case Id::SeamLinks:
        rotated(p, -35, [&p] {
            p.setPen(ink());
            // The radius is half the height of 7, which makes the ends full half circles. The two
            // links overlap from x = -1 to 1.
            rounded(p, -10, -3.5, 11, 7, 3.5);
            p.setPen(accent());
            rounded(p, -1, -3.5, 11, 7, 3.5);
        });
        break;
    }
}

QIcon make(Id id)
{
    // The function keeps only the id; the palette is read when it runs, not when the icon is made.
    return fromPainter([id](QPainter& p) { draw(p, id); }, 24);
}

QIcon fromPainter(std::function<void(QPainter&)> fn, double designSize)
{
    // QIcon takes ownership of the engine, so nobody else may delete it.
    return QIcon(new DrawnIcon(std::move(fn), designSize));
}

} // namespace icons

// designSize must be greater than 0, because scaledPixmap() divides by it.
DrawnIcon::DrawnIcon(std::function<void(QPainter&)> painter, double designSize)
    : painter_(std::move(painter)), designSize_(designSize)
{
}

DrawnIcon::~DrawnIcon() = default;

void DrawnIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // On a screen with ratio 2 a rectangle of 24 x 24 gets a pixmap of 48 x 48 pixels; with ratio
    // 1 it would be stretched and blurred. A painter without a device counts as ratio 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
}

QPixmap DrawnIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    // The size is taken as pixels here, so the scale is 1.
    return scaledPixmap(size, mode, state, 1.0);
}

QString DrawnIcon::key() const
{
    return QStringLiteral("talvora-desenhado");
}

QIconEngine* DrawnIcon::clone() const
{
    // The copy has its own function object, but whatever the function holds by reference or
    // pointer is shared and must outlive both. The caller owns the result.
    return new DrawnIcon(painter_, designSize_);
}

QPixmap DrawnIcon::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/,
                                qreal scale)
{
    // Rounded to the nearest pixel: 17 at scale 1.5 is 25.5 and gives 26. The minimum of 1 keeps
    // an empty size from producing a null pixmap, on which a painter cannot start.
    const int w = std::max(1, static_cast<int>(std::lround(size.width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height() * scale)));
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the style or returned.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        const double s = std::min(w, h);
        // Shifts in pixels first and scales afterwards; the other way round the offset would be
        // scaled too. For 16 x 32, s is 16, the shift is (0, 8) and one design unit of 24 becomes
        // 2/3 of a pixel. s is a double, so the halves are not cut off.
        p.translate((w - s) / 2, (h - s) / 2);
        p.scale(s / designSize_, s / designSize_);
        Q_ASSERT(painter_);
        painter_(p);
    }
    if (mode == QIcon::Disabled) {
        // Styles belong to QApplication. Under another kind of application object, or none, the
        // cast gives null and the disabled icon stays as drawn.
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            pm = app->style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
        }
    }
    // Set last, because a painter on a pixmap with a ratio already scales by it, and the drawing
    // would then be enlarged twice.
    pm.setDevicePixelRatio(scale);
    return pm;
}
