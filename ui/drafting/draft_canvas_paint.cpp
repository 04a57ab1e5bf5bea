// The scene: every layer of the canvas in one pass, in widget pixels (the painter maps each model
// point itself, so pen widths, marks and texts keep their size on screen while the drawing
// zooms), in the colours of the current theme. Also the small routines the other layers share:
// the cursor tag and the screen polylines of model geometry.
#include "ui/drafting/draft_canvas.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

#include "core/units/units.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/tools/dimension_tool.h"
#include "ui/foundation/theme.h"

using drafting::paint::colour;
using drafting::paint::pen;
using drafting::paint::setFontSize;

namespace {

// Closed boxes that share a point (touching counts), unlike QRectF::intersects, which needs an
// overlap of some area and so would drop horizontal and vertical lines.
bool boxesTouch(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && a.right() >= b.left() && a.top() <= b.bottom() &&
           a.bottom() >= b.top();
}

// The grid step in mm: the first of the table whose spacing on screen is at least 12 px.
double gridStep(double scale)
{
    // At scale 0.5, a step of 20 gives 10 px and is too tight, so 50 with 25 px is chosen.
    for (double step :
         {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0})
        if (step * scale >= 12)
            return step;
    // Reached only below 0.0012 px per mm, where even the largest step falls short of 12 px.
    return 10000;
}

// The ruler step in display units: the first of the table whose spacing is at least 60 px.
double rulerStep(double mmPerUnit, double scale)
{
    // In centimetres at 1 px per mm, 5 units give 50 px and are too close, so the step is 10
    // units, or 100 px.
    for (double v : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0})
        if (v * mmPerUnit * scale >= 60)
            return v;
    return 1000;
}

} // namespace

void DraftCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintScene(painter, size());
}

// The order of the calls is the stacking order: a later layer covers the earlier ones. The rulers
// and the hint box come last so that the drawing passes beneath them. Moving a call changes what
// hides what.
void DraftCanvas::paintScene(QPainter& painter, QSize size)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The tool layers receive a pointer to this text during the pass, so the text of the previous
    // frame has to be gone before the first of them runs.
    caption_.clear();
    painter.fillRect(QRect(QPoint(0, 0), size), colour(theme::DraftBg));
    paintGrid(painter, size);
    paintOrigin(painter, size);
    paintPieces(painter);
    currentTool_->paintUnderLines(*this, painter);
    paintLines(painter, size);
    paintHoveredAndSelectedLines(painter);
    paintSelectedSide(painter);
    paintToolLayer(painter, Layer::UnderPoints);
    paintPoints(painter, size);
    paintToolLayer(painter, Layer::OverPoints);
    paintSeamLinks(painter);
    paintToolLayer(painter, Layer::OverLinks);
    paintMultiSelection(painter);
    paintBand(painter);
    paintToolPreviews(painter);
    paintCoordGuides(painter);
    paintDimensions(painter);
    paintToolLayer(painter, Layer::OverDimensions);
    paintCursorTag(painter, size);
    paintSnapMarker(painter);
    paintRulers(painter, size);
    paintHintBox(painter, size);
}

// Called at four depths of the scene. The tool is told the layer, so it can place parts of its
// drawing below the points and others above the dimensions.
void DraftCanvas::paintToolLayer(QPainter& painter, Layer layer)
{
    currentTool_->paintLayer(*this, painter, layer, &caption_);
}

void DraftCanvas::paintGrid(QPainter& painter, QSize size)
{
    const double s = view_.scale;
    // Widget y grows downwards and model y upwards, so the bottom left corner of the widget is the
    // smallest visible model position and the top right corner the largest.
    const core::Vec2 lo = toModel(QPointF(0, size.height()));
    const core::Vec2 hi = toModel(QPointF(size.width(), 0));
    // One pixel lines stay sharp without antialiasing. It is switched on again at the end, as the
    // layers painted next count on it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    auto pass = [&](double g, int entry) {
        // Lines closer than 4 px would merge into a solid tone. The fine grid can get this tight
        // only when gridStep() has run out of steps.
        if (g * s < 4)
            return;
        QVector<QLineF> lines;
        // Starts at the multiple at or before the left edge: for lo.x = -37 and g = 10 that is k =
        // -4, or x = -40. Multiplying k by g, and not adding g each time, keeps rounding errors
        // from piling up.
        for (double k = std::floor(lo.x / g); k * g <= hi.x; ++k)
            lines.append(QLineF(toScreen({k * g, lo.y}), toScreen({k * g, hi.y})));
        for (double k = std::floor(lo.y / g); k * g <= hi.y; ++k)
            lines.append(QLineF(toScreen({lo.x, k * g}), toScreen({hi.x, k * g})));
        painter.setPen(pen(entry, 1));
        painter.drawLines(lines);
    };
    const double step = gridStep(s);
    pass(step, theme::DraftFineGrid);
    // Painted after the fine grid, so that every tenth line covers the fine one at the same place.
    pass(step * 10, theme::DraftCoarseGrid);
    painter.setPen(pen(theme::DraftAxes, 1));
    painter.drawLine(toScreen({lo.x, 0}), toScreen({hi.x, 0}));
    painter.drawLine(toScreen({0, lo.y}), toScreen({0, hi.y}));
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void DraftCanvas::paintOrigin(QPainter& painter, QSize size)
{
    const QPointF o = toScreen({0, 0});
    // The margin of 40 px keeps the 12 px arms of the cross in view while the origin itself is
    // just outside the widget.
    if (!(o.x() > -40 && o.x() < size.width() + 40 && o.y() > -40 && o.y() < size.height() + 40))
        return;
    painter.setPen(pen(theme::DraftPointMark, 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(o.x() - 12, o.y()), QPointF(o.x() + 12, o.y()));
    painter.drawLine(QPointF(o.x(), o.y() - 12), QPointF(o.x(), o.y() + 12));
    painter.drawEllipse(o, 4, 4);
    setFontSize(painter, 8.5);
    painter.drawText(QPointF(o.x() + 7, o.y() - 7), tr("origem 0;0"));
}

// Keeps every line as a polyline in model coordinates, so panning and zooming reuse it and need
// only the mapping to pixels. Whatever changes the lines of the draft must set linePathsDirty_, or
// paintLines() goes on drawing the old shapes.
void DraftCanvas::rebuildLinePaths()
{
    linePaths_.clear();
    linePaths_.reserve(draft().lines.size());
    std::vector<core::Vec2> points;
    for (const pattern::DraftLine& line : draft().lines) {
        points.clear();
        // The tolerance is fixed in model units and independent of the zoom. At 10 px per mm, 0.05
        // mm is half a pixel.
        draft().lineToPolyline(line, points, 0.05);
        LinePath path;
        path.polyline.reserve(static_cast<qsizetype>(points.size()));
        for (core::Vec2 p : points)
            path.polyline.append(QPointF(p.x, p.y));
        // Also in model coordinates, for comparison with the visible model area in paintLines().
        path.bounds = path.polyline.boundingRect();
        path.auxiliary = line.auxiliar;
        linePaths_.push_back(std::move(path));
    }
    linePathsDirty_ = false;
}

void DraftCanvas::paintLines(QPainter& painter, QSize size)
{
    if (linePathsDirty_)
        rebuildLinePaths();
    const QPen plain = pen(theme::DraftMeasureText, 1);
    const QPen auxiliary = pen(theme::DraftInkGrey, 1, Qt::DashLine);
    painter.setPen(plain);
    painter.setBrush(Qt::NoBrush);
    const core::Vec2 lo = toModel(QPointF(0, size.height()));
    const core::Vec2 hi = toModel(QPointF(size.width(), 0));
    // Built from the smallest to the largest model corner, so top() is the lower y here and
    // boxesTouch() sees both boxes the same way round. The extra 1 mm on each side keeps lines
    // that run along the edge.
    const QRectF visible(QPointF(lo.x - 1, lo.y - 1), QPointF(hi.x + 1, hi.y + 1));
    const double s = view_.scale;
    const QPointF o = toScreen({0, 0});
    QPolygonF screen;
    for (const LinePath& path : linePaths_) {
        if (!boxesTouch(path.bounds, visible))
            continue;
        // The same polygon is reused for all lines, which avoids an allocation for each one.
        screen.resize(path.polyline.size());
        // The mapping of toScreen() written out, with y turned over. With s = 2 and the origin at
        // (100, 300), the model point (10, 20) goes to (120, 260).
        for (qsizetype i = 0; i < path.polyline.size(); ++i)
            screen[i] = QPointF(o.x() + s * path.polyline[i].x(), o.y() - s * path.polyline[i].y());
        if (path.auxiliary) {
            // The plain pen is put back right after, so a plain line can rely on it being set and
            // needs no pen change of its own.
            painter.setPen(auxiliary);
            painter.drawPolyline(screen);
            painter.setPen(plain);
        } else {
            painter.drawPolyline(screen);
        }
    }
}

void DraftCanvas::paintHoveredAndSelectedLines(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    if (const pattern::DraftLine* hovered = draft().findLine(hoverLine_);
        hovered && hoverLine_ != sel_.line) {
        painter.setPen(pen(theme::DraftInkLight, 2));
        painter.drawPath(linePath(*hovered));
    }
    const pattern::DraftLine* line = draft().findLine(sel_.line);
    if (!line)
        return;
    painter.setPen(pen(theme::DraftInk, 2.6));
    painter.drawPath(linePath(*line));
    // Only a curve has control points to show; a straight line is finished here.
    if (line->tipo != pattern::LineKind::Curva)
        return;
    const QPointF a = toScreen(draft().pointPos(line->a));
    const QPointF b = toScreen(draft().pointPos(line->b));
    const QPointF c1 = toScreen(line->c1);
    const QPointF c2 = toScreen(line->c2);
    painter.setPen(pen(theme::DraftInk, 1, Qt::DashLine));
    painter.drawLine(a, c1);
    painter.drawLine(b, c2);
    painter.setPen(pen(theme::DraftInk, 1.4));
    // Filling the handles with the background colour hides the dashed arm that runs to their
    // centre.
    painter.setBrush(colour(theme::DraftBg));
    painter.drawEllipse(c1, 4.5, 4.5);
    painter.drawEllipse(c2, 4.5, 4.5);
    painter.setBrush(Qt::NoBrush);
}

void DraftCanvas::paintPoints(QPainter& painter, QSize size)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen(theme::DraftInkSlate, 1));
    painter.setBrush(Qt::NoBrush);
    // Points up to 5 px outside the widget are kept, so a square that is cut by the edge does not
    // vanish early.
    const QRectF target(-5, -5, size.width() + 10, size.height() + 10);
    for (const pattern::DraftPoint& p : draft().points) {
        const QPointF at = toScreen(p.pos);
        if (at.x() >= target.left() && at.x() <= target.right() && at.y() >= target.top() &&
            at.y() <= target.bottom())
            painter.drawRect(QRectF(at.x() - 2, at.y() - 2, 4, 4));
    }
    // Drawn after all the other points, so that a close neighbour cannot cover the selected one.
    if (draft().findPoint(sel_.point)) {
        const QPointF at = toScreen(draft().pointPos(sel_.point));
        painter.setPen(pen(theme::DraftInk, 2));
        painter.setBrush(colour(theme::DraftInk));
        painter.drawRect(QRectF(at.x() - 3.5, at.y() - 3.5, 7, 7));
        painter.setBrush(Qt::NoBrush);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void DraftCanvas::paintMultiSelection(QPainter& painter)
{
    if (sel_.lineIds.empty() && sel_.pointIds.empty())
        return;
    painter.setPen(pen(theme::DraftInk, 2.6));
    painter.setBrush(Qt::NoBrush);
    // 0.3 px expressed in model units: at scale 2 it is 0.15 mm. The curve thus stays smooth at
    // high zoom, and the lower limit avoids dividing by a zero scale.
    const double tolerance = 0.3 / std::max(0.001, view_.scale);
    std::vector<core::Vec2> points;
    for (int id : sel_.lineIds) {
        // The selection may hold ids that are no longer in the draft. They are skipped here, and
        // likewise for the points below.
        if (const pattern::DraftLine* line = draft().findLine(id)) {
            points.clear();
            draft().lineToPolyline(*line, points, tolerance);
            painter.drawPolyline(toScreenPolygon(points));
        }
    }
    painter.setBrush(colour(theme::DraftInk));
    for (int id : sel_.pointIds)
        if (draft().findPoint(id))
            painter.drawEllipse(toScreen(draft().pointPos(id)), 3.5, 3.5);
    painter.setBrush(Qt::NoBrush);
}

void DraftCanvas::paintBand(QPainter& painter)
{
    if (!bandActive_)
        return;
    // A band dragged from right to left is green, the other direction has the normal ink colour.
    const int entry = bandStart_.x() > bandEnd_.x() ? theme::DraftInkGreen : theme::DraftInk;
    QColor fill = colour(entry);
    fill.setAlpha(30);
    painter.setPen(pen(entry, 1, Qt::DashLine));
    painter.setBrush(fill);
    // The drag may end above or to the left of its start, which would give a rectangle of negative
    // size without normalized().
    painter.drawRect(QRectF(bandStart_, bandEnd_).normalized());
    painter.setBrush(Qt::NoBrush);
}

void DraftCanvas::paintDimensions(QPainter& painter)
{
    // An index into draft().dimensions. It is -1, which matches no dimension, while the mouse is
    // outside.
    const int highlighted = mouseInside_ ? currentTool_->pickedDimension(*this) : -1;
    for (size_t i = 0; i < draft().dimensions.size(); ++i) {
        const pattern::Dimension& d = draft().dimensions[i];
        drafting::paintDimension(painter, *this, draft().dimensionEnd(d, 0),
                                 draft().dimensionEnd(d, 1), d.afastamento,
                                 static_cast<int>(i) == highlighted);
    }
}

void DraftCanvas::paintSnapMarker(QPainter& painter)
{
    if (snapHit_.kind == pattern::SnapKind::None)
        return;
    // During a drag of a point or a handle the marker stays, even when the mouse has left the
    // canvas. -1 in both fields means that nothing is being dragged.
    if (!mouseInside_ && dragPointId_ == -1 && dragHandleLine_ == -1)
        return;
    const QPointF c = toScreen(cursorPos_);
    const double x = c.x(), y = c.y();
    painter.setPen(pen(theme::DraftMarked, 1.8));
    painter.setBrush(Qt::NoBrush);
    switch (snapHit_.kind) {
    case pattern::SnapKind::End:
        painter.drawRect(QRectF(x - 6, y - 6, 12, 12));
        break;
    case pattern::SnapKind::Intersection:
        painter.drawLine(QPointF(x - 6, y - 6), QPointF(x + 6, y + 6));
        painter.drawLine(QPointF(x + 6, y - 6), QPointF(x - 6, y + 6));
        break;
    case pattern::SnapKind::Midpoint: {
        const QPointF triangle[] = {{x, y - 6}, {x + 6, y + 4.8}, {x - 6, y + 4.8}};
        painter.drawPolygon(triangle, 3);
        break;
    }
    case pattern::SnapKind::Perpendicular:
        painter.drawLine(QPointF(x + 6, y + 6), QPointF(x - 6, y + 6));
        painter.drawLine(QPointF(x, y - 6), QPointF(x, y + 6));
        break;
    case pattern::SnapKind::Tangent:
        painter.drawEllipse(c, 4.8, 4.8);
        painter.drawLine(QPointF(x - 8.4, y - 4.8), QPointF(x + 8.4, y - 4.8));
        break;
    case pattern::SnapKind::Grid:
        painter.drawLine(QPointF(x - 4.2, y), QPointF(x + 4.2, y));
        painter.drawLine(QPointF(x, y - 4.2), QPointF(x, y + 4.2));
        break;
    // Kinds without a shape of their own still go on to the name written below.
    default:
        break;
    }
    if (currentTool_->tagShowsLength())
        return;
    setFontSize(painter, 8.5);
    painter.drawText(QPointF(x + 9, y + 16), tr(pattern::snapKindName(snapHit_.kind)));
}

void DraftCanvas::paintRulers(QPainter& painter, QSize size)
{
    const double w = size.width(), h = size.height();
    const double s = view_.scale;
    const QPointF o = toScreen({0, 0});
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, 0, w, 20), colour(theme::DraftRulerBg));
    painter.fillRect(QRectF(0, 0, 20, h), colour(theme::DraftRulerBg));
    // From here on k, v and m are in display units; multiplying by u gives mm, and by s pixels.
    const double u = units::mmPerUnit();
    const double v = rulerStep(u, s);
    // Five small ticks to a labelled one: with a step of 10 units there is a tick every 2.
    const double m = v / 5;
    setFontSize(painter, 7.5);
    const QPen tick = pen(theme::DraftRulerTick, 1);
    const QPen number = pen(theme::DraftRulerLabel, 1);
    // The product i * m may miss a multiple of v by a rounding error on either side.
    // std::remainder measures to the nearest multiple, so 9.9999999 passes as 10, where fmod would
    // return almost a full step.
    auto major = [&](double k) { return std::abs(std::remainder(k, v)) < 0.01 * m; };
    auto label = [&](double k) {
        // Rounding to a whole number of small ticks clears the same error from the printed number.
        double value = std::round(k / m) * m;
        if (std::abs(value) < 0.001 * m)
            value = 0; // never a negative zero
        return QLocale().toString(value, 'g', 6);
    };
    // Begins at the tick at or before x = 20, where the vertical ruler ends. With o.x = 120, s =
    // 1, u = 10 and m = 2, i starts at -5, so k = -10 and x = 20.
    for (double i = std::floor((20 - o.x()) / s / u / m); i * m <= (w - o.x()) / s / u; ++i) {
        const double k = i * m;
        const double x = k * u * s + o.x();
        const bool big = major(k);
        painter.setPen(tick);
        painter.drawLine(QPointF(x, 20), QPointF(x, big ? 11 : 16));
        if (big) {
            painter.setPen(number);
            painter.drawText(QPointF(x + 2, 9), label(k));
        }
    }
    // Runs from the bottom of the widget upwards, because the values grow in that direction. Hence
    // the subtraction in y below.
    for (double i = std::floor((o.y() - h) / s / u / m); i * m <= (o.y() - 20) / s / u; ++i) {
        const double k = i * m;
        const double y = o.y() - k * u * s;
        const bool big = major(k);
        painter.setPen(tick);
        painter.drawLine(QPointF(20, y), QPointF(big ? 11 : 16, y));
        if (big) {
            painter.setPen(number);
            // The label is turned to read from bottom to top. save() and restore() confine the
            // shift and rotation to this one text.
            painter.save();
            painter.translate(9, y - 2);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), label(k));
            painter.restore();
        }
    }
    // Painted after both rulers, to cover the ticks and labels that run into the corner before the
    // unit name is written there.
    painter.fillRect(QRectF(0, 0, 20, 20), colour(theme::DraftRulerBg));
    painter.setPen(number);
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, units::unitName(units::current()));
    if (mouseInside_) {
        // The same position at which paintSnapMarker() draws, so the marks on the rulers and the
        // snap marker agree.
        const QPointF c = toScreen(cursorPos_);
        painter.setPen(pen(theme::DraftMarked, 1));
        painter.drawLine(QPointF(c.x(), 0), QPointF(c.x(), 20));
        painter.drawLine(QPointF(0, c.y()), QPointF(20, c.y()));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void DraftCanvas::paintHintBox(QPainter& painter, QSize size)
{
    const QString text = hintText();
    if (text.isEmpty())
        return;
    setFontSize(painter, 9);
    const QFontMetrics metrics(painter.font());
    // Measures the text wrapped to the width less 40 px; the box below is then sized from the
    // result.
    const QRect bound =
        metrics.boundingRect(QRect(0, 0, size.width() - 40, 200), Qt::TextWordWrap, text);
    // The left edge at 28 clears the 20 px ruler, and the box ends 10 px above the bottom. With a
    // height of 600 and text 14 px high it runs from 566 to 590. The added 16 and 10 px are the
    // margins that drawText() takes off again.
    const QRectF box(28, size.height() - (bound.height() + 10) - 10, bound.width() + 16,
                     bound.height() + 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(theme::OverlayPanel));
    painter.drawRoundedRect(box, 4, 4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(colour(theme::OverlayText));
    painter.drawText(box.adjusted(8, 5, -8, -5), Qt::TextWordWrap, text);
}

void DraftCanvas::drawTag(QPainter& painter, QPointF at, const QString& text,
                          const QColor& textColour, QSize size)
{
    setFontSize(painter, 9);
    const QFontMetricsF metrics(painter.font());
    QRectF box = metrics.boundingRect(text).adjusted(-5, -3, 5, 3);
    // The tag normally stands to the upper right of the position, clear of the cursor.
    box.moveTopLeft(QPointF(at.x() + 14, at.y() - 22));
    // Near the right edge it moves to the other side. In a widget 800 px wide, a tag 60 px wide
    // for x = 780 would end at 854, so its right edge is set to 766.
    if (box.right() > size.width() - 2)
        box.moveRight(at.x() - 14);
    // Near the top it goes below the position for the same reason. The two tests are independent,
    // so in the top right corner both apply.
    if (box.top() < 2)
        box.moveTop(at.y() + 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(theme::OverlayPanel));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(textColour);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.setBrush(Qt::NoBrush);
}

QPolygonF DraftCanvas::toScreenPolygon(const std::vector<core::Vec2>& polyline) const
{
    return screenPolygon(polyline);
}

// The path is in widget pixels and holds for the current view only; it must be built again after a
// pan or zoom. A curve goes in as a true cubic with c1 and c2 as its control points, so it needs
// no tolerance, unlike the polylines of paintLines().
QPainterPath DraftCanvas::linePath(const pattern::DraftLine& line) const
{
    QPainterPath path(toScreen(draft().pointPos(line.a)));
    const QPointF end = toScreen(draft().pointPos(line.b));
    if (line.tipo == pattern::LineKind::Curva)
        path.cubicTo(toScreen(line.c1), toScreen(line.c2), end);
    else
        path.lineTo(end);
    return path;
}
