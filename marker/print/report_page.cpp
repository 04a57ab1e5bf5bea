#include "marker/print/report_page.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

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

// The label fitted into its piece by the canvas's rule: centred on the anchor where it fits,
// else above it, turned along a tall piece, smaller, and at the smallest size clipped to the
// outline. `font` is the label font at the label height; its pixel size is the text height.
void drawLabel(QPainter& painter, const MarkerPiece& p, const QString& text, const PageMap& map,
               const QFont& font)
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
    const LabelPlacement place = placeLabel(p.outline, p.mapPoint(p.labelAnchor), map.scale, px,
                                            p.tall, {text.toStdString()}, measure, rules);
    if (place.lines.empty())
        return;
    const QFont shown = fontAt(place.fontScale);
    const QFontMetricsF metrics(shown, painter.device());
    const LabelSize size = measure(place.lines, place.fontScale);
    painter.save();
    if (place.clipped) {
        QPolygonF outline;
        for (const core::Vec2& v : p.outline)
            outline << map(v);
        QPainterPath clip;
        clip.addPolygon(outline);
        painter.setClipPath(clip);
    }
    const LabelFrame frame = labelFrame(size, place.fontScale * px, p.tall, place.centred);
    painter.translate(map(p.mapPoint(p.labelAnchor)));
    painter.rotate(frame.turn);
    painter.translate(frame.shift.x, frame.shift.y);
    painter.setFont(shown);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(-size.width / 2, frame.top + metrics.ascent()), text);
    painter.restore();
}

void drawPiece(QPainter& painter, const MarkerPiece& p, const Document& d, const PrintOptions& o,
               const PageMap& map, double pen, const QFont& labelFont)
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
        drawLabel(painter, p, texts.join(QLatin1Char(' ')), map, labelFont);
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
    const auto n = static_cast<double>(lines.size());
    const double scale = std::min(std::max(h - (n + 2) * lh, 0.25 * h) / fabricWidth, w / drawn);
    const PageMap map{r.topLeft(), scale, unit};

    const double pen = std::max(w / 2500, 0.5);
    painter.setPen(QPen(Qt::black, 1.6 * pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(r.topLeft(), QSizeF(drawn * scale, fabricWidth * scale)));

    QFont labelFont = painter.font();
    labelFont.setPixelSize(std::max(static_cast<int>(scale * o.textMm), 3));
    for (const MarkerPiece& p : d.pieces())
        if (!pieceBesideFabric(p, fabricWidth))
            drawPiece(painter, p, d, o, map, pen, labelFont);

    painter.setPen(QPen(Qt::black, pen));
    const double ruleY = r.top() + fabricWidth * scale + 0.8 * lh;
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
