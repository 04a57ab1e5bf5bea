#include "marker/print/report_page.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "marker/document.h"
#include "marker/piece/label_fit.h"
#include "marker/print/marker_report.h"
#include "marker/print/print_options.h"
#include "marker/print/report_header.h"
#include "marker/size_colors.h"

namespace {

// The fixed-pitch font of the report lines, sized for a sheet w device units wide.
QFont reportFont(const QPaintDevice* device, const QStringList& lines, double w, bool landscape)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QString own = font.family();
    font.setStyleHint(QFont::TypeWriter);
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Consolas"), own});
    // 9 points on the full sheet width (297 or 210 mm), one point being 0.3528 mm.
    const double sheet = landscape ? 297 : 210;
    int pixels = std::max(static_cast<int>(std::lround(w / sheet * 0.3528 * 9)), 6);
    font.setPixelSize(pixels);
    double widest = 0;
    const QFontMetricsF metrics(font, device);
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest > w) {
        pixels = std::max(static_cast<int>(w * pixels / widest), 5);
        font.setPixelSize(pixels);
    }
    return font;
}

bool pieceBesideFabric(const MarkerPiece& p, double fabricWidth)
{
    return p.bounds.maxX < 0 || p.bounds.minY > fabricWidth || p.bounds.maxY < 0;
}

struct PageMap
{
    QPointF origin;
    double scale = 1;   // device units per millimetre of the marker
    double paperMm = 1; // device units per millimetre of the sheet
    QPointF operator()(core::Vec2 p) const
    {
        return {origin.x() + scale * p.x, origin.y() + scale * p.y};
    }
};

// A label that fits nowhere in its piece, written whole beside it once every piece is drawn.
struct Callout
{
    const MarkerPiece* piece = nullptr;
    QString text;
    QFont font;
};

// The boxes of the labels written so far, on the page: a label beside its piece keeps clear
// of them.
using LabelBoxes = std::vector<QRectF>;

// The label fitted into its piece by the canvas's rule: centred on the anchor where it fits,
// else above it, turned along a tall piece, smaller; where none of these fits, turned along the
// piece's long axis; and where that does not fit either, left to a callout beside the piece.
// `font` is the label font at the label height; its pixel size is the text height.
void drawLabel(QPainter& painter, const MarkerPiece& p, const QString& text, const PageMap& map,
               const QFont& font, LabelBoxes& taken, std::vector<Callout>& callouts)
{
    const double px = font.pixelSize();
    const auto fontAt = [&](double f) {
        QFont scaled = font;
        scaled.setPixelSize(std::max(static_cast<int>(f * px), 1));
        return scaled;
    };
    const auto measure = [&](const std::vector<std::string>& lines, double f) {
        const QFontMetricsF m(fontAt(f), painter.device());
        return LabelSize{m.horizontalAdvance(QString::fromStdString(lines.front())), m.height()};
    };
    // Lengths on the paper: the device units of one millimetre of the sheet.
    const double paperMm = map.paperMm;
    const LabelRules rules{1.5 * paperMm, 0.3 * paperMm, true, false};
    const core::Vec2 anchor = p.mapPoint(p.labelAnchor);
    const std::vector<std::string> lines{text.toStdString()};
    const LabelPlacement place =
        placeLabel(p.outline, anchor, map.scale, px, p.tall, lines, measure, rules);
    if (place.lines.empty())
        return;
    const QPointF at = map(anchor);
    if (!place.clipped) {
        const QFont shown = fontAt(place.fontScale);
        const QFontMetricsF metrics(shown, painter.device());
        const LabelSize size = measure(place.lines, place.fontScale);
        const LabelFrame frame = labelFrame(size, place.fontScale * px, p.tall, place.centred);
        const core::geom::Bounds block =
            labelBlock(size, place.fontScale * px, p.tall, place.centred);
        taken.emplace_back(at + QPointF(block.minX, block.minY),
                           QSizeF(block.maxX - block.minX, block.maxY - block.minY));
        painter.save();
        painter.translate(at);
        painter.rotate(frame.turn);
        painter.translate(frame.shift.x, frame.shift.y);
        painter.setFont(shown);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(-size.width / 2, frame.top + metrics.ascent()), text);
        painter.restore();
        return;
    }
    if (const std::optional<TurnedLabel> turned =
            placeLabelTurned(p.outline, anchor, map.scale, px, lines, measure, rules)) {
        const QFont shown = fontAt(turned->fontScale);
        const QFontMetricsF metrics(shown, painter.device());
        const LabelSize size = measure(lines, turned->fontScale);
        QTransform onPage;
        onPage.translate(at.x(), at.y());
        onPage.rotate(turned->turn);
        const QRectF block(-size.width / 2, -size.height / 2, size.width, size.height);
        taken.push_back(onPage.mapRect(block));
        painter.save();
        painter.setTransform(onPage, true);
        painter.setFont(shown);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(block.left(), block.top() + metrics.ascent()), text);
        painter.restore();
        return;
    }
    callouts.push_back({&p, text, fontAt(place.fontScale)});
}

// The point of the box nearest to p (p itself when inside).
QPointF nearestOn(const QRectF& box, QPointF p)
{
    return {std::clamp(p.x(), box.left(), box.right()), std::clamp(p.y(), box.top(), box.bottom())};
}

// Whether the segment from a to b passes through the box (Liang-Barsky).
bool segmentMeets(QPointF a, QPointF b, const QRectF& box)
{
    double t0 = 0, t1 = 1;
    const double d[2] = {b.x() - a.x(), b.y() - a.y()};
    const double lo[2] = {box.left() - a.x(), box.top() - a.y()};
    const double hi[2] = {box.right() - a.x(), box.bottom() - a.y()};
    for (int k = 0; k < 2; ++k) {
        if (std::abs(d[k]) < 1e-12) {
            if (lo[k] > 0 || hi[k] < 0)
                return false;
            continue;
        }
        double e0 = lo[k] / d[k], e1 = hi[k] / d[k];
        if (e0 > e1)
            std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Where a callout's box goes: just outside its piece's box in one of 16 directions from the
// anchor, as near as it can be, inside the frame, clear of the labels already written and, if
// it can be, of its own piece, with a leader that crosses no other label. A box that finds no
// clear place goes above the piece anyway, kept inside the frame: written over a neighbour, but
// whole.
QRectF calloutBox(QPointF at, const QRectF& piece, QSizeF size, double gap, const QRectF& frame,
                  const LabelBoxes& taken)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kRings = 10;
    // Up, down, right, left first, then the diagonals, then the directions between.
    static const double kDirections[] = {-90,   90,     0,    180,   -45,   -135,   45,   135,
                                         -67.5, -112.5, 67.5, 112.5, -22.5, -157.5, 22.5, 157.5};
    const auto boxAt = [&](double degrees, int ring) {
        const QPointF d(std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180));
        // Where the ray from the anchor leaves the piece's box, then the gap and the rings.
        double leave = 0;
        if (std::abs(d.x()) > 1e-9)
            leave = std::max(leave, ((d.x() > 0 ? piece.right() : piece.left()) - at.x()) / d.x());
        if (std::abs(d.y()) > 1e-9) {
            const double t = ((d.y() > 0 ? piece.bottom() : piece.top()) - at.y()) / d.y();
            leave = std::abs(d.x()) > 1e-9 ? std::min(leave, t) : t;
        }
        leave = std::max(leave, 0.0);
        const double reach =
            std::min(std::abs(d.x()) > 1e-9 ? size.width() / 2 / std::abs(d.x()) : 1e18,
                     std::abs(d.y()) > 1e-9 ? size.height() / 2 / std::abs(d.y()) : 1e18);
        const QPointF centre = at + d * (leave + gap + ring * size.height() + reach);
        return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    };
    std::optional<QRectF> best;
    int bestCost = 0;
    for (int ring = 0; ring < kRings; ++ring) {
        for (const double degrees : kDirections) {
            const QRectF box = boxAt(degrees, ring);
            if (!frame.contains(box) ||
                std::any_of(taken.begin(), taken.end(),
                            [&](const QRectF& t) { return t.intersects(box); }))
                continue;
            const QPointF end = nearestOn(box, at);
            const int crossed =
                static_cast<int>(std::count_if(taken.begin(), taken.end(), [&](const QRectF& t) {
                    return segmentMeets(at, end, t);
                }));
            const int cost = ring + (box.intersects(piece) ? 3 : 0) + 2 * crossed;
            if (!best || cost < bestCost) {
                best = box;
                bestCost = cost;
            }
        }
        if (best && bestCost <= ring)
            break;
    }
    if (best)
        return *best;
    QRectF above = boxAt(-90, 0);
    above.moveLeft(std::clamp(above.left(), frame.left(), frame.right() - size.width()));
    above.moveTop(std::clamp(above.top(), frame.top(), frame.bottom() - size.height()));
    return above;
}

// The labels that fit nowhere in their pieces, each written whole on a white ground beside its
// piece with a leader from the piece's label point. The leaders go first, so that a ground
// covers any leader that passes under it and every text reads whole.
void drawCallouts(QPainter& painter, const std::vector<Callout>& callouts, const PageMap& map,
                  const QRectF& frame, double pen, LabelBoxes& taken)
{
    const double pad = 0.3 * map.paperMm;
    struct Placed
    {
        QPointF at;
        QRectF box;
    };
    std::vector<Placed> placed;
    for (const Callout& c : callouts) {
        const MarkerPiece& p = *c.piece;
        const QPointF at = map(p.mapPoint(p.labelAnchor));
        const QRectF piece(map({p.bounds.minX, p.bounds.minY}),
                           map({p.bounds.maxX, p.bounds.maxY}));
        const QFontMetricsF metrics(c.font, painter.device());
        const QSizeF size(metrics.horizontalAdvance(c.text) + 2 * pad, metrics.height() + 2 * pad);
        placed.push_back({at, calloutBox(at, piece, size, map.paperMm, frame, taken)});
        taken.push_back(placed.back().box);
    }
    painter.save();
    painter.setPen(QPen(QColor(60, 60, 60), 0.7 * pen));
    for (const Placed& c : placed)
        painter.drawLine(c.at, nearestOn(c.box, c.at));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    for (const Placed& c : placed)
        painter.drawEllipse(c.at, 0.35 * map.paperMm, 0.35 * map.paperMm);
    for (size_t k = 0; k < placed.size(); ++k) {
        const QFontMetricsF metrics(callouts[k].font, painter.device());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRect(placed[k].box);
        painter.setFont(callouts[k].font);
        painter.setPen(Qt::black);
        painter.drawText(
            QPointF(placed[k].box.left() + pad, placed[k].box.top() + pad + metrics.ascent()),
            callouts[k].text);
    }
    painter.restore();
}

void drawPiece(QPainter& painter, const MarkerPiece& p, const Document& d, const PrintOptions& o,
               const PageMap& map, double pen, const QFont& labelFont, LabelBoxes& taken,
               std::vector<Callout>& callouts)
{
    const QColor colour = sizeColour(d, p.size);
    if (o.filled)
        painter.setBrush(o.colors ? colour : QColor(225, 225, 225));
    else
        painter.setBrush(Qt::NoBrush);
    // Cut lines read apart from the marks inside them: the outline twice the base width, the
    // internal lines thin and lighter, and only their parts within the outline (lines that a
    // file carries past it would seem to stand off the piece, or outside the fabric frame).
    const QColor ink = o.colors ? colour.darker(220) : QColor(Qt::black);
    const QColor internalInk = o.colors ? colour.darker(160) : QColor(100, 100, 100);
    painter.setPen(QPen(ink, 2 * pen));
    QPolygonF outline;
    for (const core::Vec2& v : p.outline)
        outline << map(v);
    painter.drawPolygon(outline, Qt::OddEvenFill);

    if (o.internals) {
        painter.setPen(QPen(internalInk, 0.7 * pen));
        for (const std::vector<core::Vec2>& line : p.shownInternals()) {
            QPolygonF poly;
            for (const core::Vec2& v : line)
                poly << map(p.mapPoint(v));
            painter.drawPolyline(poly);
        }
    }
    if (o.grain && p.grainArrow.size() >= 2) {
        painter.setPen(QPen(Qt::black, 0.7 * pen));
        for (size_t i = 0; i + 1 < p.grainArrow.size(); i += 2)
            painter.drawLine(map(p.mapPoint(p.grainArrow[i])),
                             map(p.mapPoint(p.grainArrow[i + 1])));
    }

    QStringList texts;
    if (o.modelName && !p.model.empty())
        texts << QString::fromStdString(p.model);
    if (o.pieceName)
        texts << QString::fromStdString(p.piece);
    if (o.pieceSize && !p.size.empty())
        texts << QString::fromStdString(p.size);
    if (!texts.isEmpty() && labelFont.pixelSize() >= 3)
        drawLabel(painter, p, texts.join(QLatin1Char(' ')), map, labelFont, taken, callouts);
}

} // namespace

QPageLayout reportPageLayout(bool landscape)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
}

void paintMarkerReport(QPainter& painter, const QRectF& rect, const Document& d,
                       const PrintJobInfo& info, const PrintOptions& o)
{
    const double w = rect.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // One millimetre of the printable sheet, 277 or 190 mm wide.
    const double unit = w / (o.landscape ? 277 : 190);
    const double top = drawReportHeader(painter, rect, unit, o);
    QRectF r = rect;
    r.setTop(top);
    const double h = r.height();

    const QStringList lines = buildMarkerReport(d, info, o);
    const QFont font = reportFont(painter.device(), lines, w, o.landscape);
    const QFontMetricsF metrics(font, painter.device());
    const double lh = metrics.height() * 1.1;

    const double fabricWidth = d.fabricWidth();
    double used = 0;
    for (const MarkerPiece& p : d.pieces())
        if (p.bounds.minY < fabricWidth && p.bounds.maxY > 0)
            used = std::max(used, p.bounds.maxX);
    const double drawn = std::max(100.0, used);
    // Pieces hanging over the far selvage are drawn whole: the drawing makes room for them, so
    // that they never run into the report lines.
    double bottom = fabricWidth;
    for (const MarkerPiece& p : d.pieces())
        if (!pieceBesideFabric(p, fabricWidth))
            bottom = std::max(bottom, p.bounds.maxY);
    const auto n = static_cast<double>(lines.size());
    const double scale = std::min(std::max(h - (n + 2) * lh, 0.25 * h) / bottom, w / drawn);
    const PageMap map{r.topLeft(), scale, unit};

    const double pen = std::max(w / 2500, 0.5);
    painter.setPen(QPen(Qt::black, 1.6 * pen));
    painter.setBrush(Qt::NoBrush);
    const QRectF frame(r.topLeft(), QSizeF(drawn * scale, fabricWidth * scale));
    painter.drawRect(frame);

    QFont labelFont = painter.font();
    labelFont.setPixelSize(std::max(static_cast<int>(scale * o.textMm), 3));
    LabelBoxes taken;
    std::vector<Callout> callouts;
    for (const MarkerPiece& p : d.pieces())
        if (!pieceBesideFabric(p, fabricWidth))
            drawPiece(painter, p, d, o, map, pen, labelFont, taken, callouts);
    drawCallouts(painter, callouts, map, frame, pen, taken);

    painter.setPen(QPen(Qt::black, pen));
    const double ruleY = r.top() + bottom * scale + 0.8 * lh;
    painter.drawLine(
        QPointF(r.left(), ruleY),
        QPointF(r.left() + std::min(std::max(0.6 * w, 0.65 * drawn * scale), w), ruleY));

    painter.setFont(font);
    double lineTop = ruleY + 0.3 * lh;
    for (const QString& line : lines) {
        painter.drawText(QPointF(r.left(), lineTop + metrics.ascent()), line);
        lineTop += lh;
    }
    painter.restore();
}

bool paintMarkerReportPage(QPaintDevice* device, const Document& d, const PrintJobInfo& info,
                           const PrintOptions& o)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    paintMarkerReport(painter, QRectF(0, 0, device->width(), device->height()), d, info, o);
    return painter.end();
}

bool writeMarkerReportPdf(const QString& path, const Document& d, const PrintJobInfo& info,
                          const PrintOptions& o)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(info.markerName);
        writer.setCreator(QStringLiteral("Talvora"));
        writer.setPageLayout(reportPageLayout(o.landscape));
        painted = paintMarkerReportPage(&writer, d, info, o);
    }
    if (!painted || file.size() <= 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
