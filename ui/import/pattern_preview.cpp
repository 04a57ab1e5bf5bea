#include "ui/import/pattern_preview.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

#include "core/geometry/geom.h"
#include "marker/size_colors.h"
#include "ui/foundation/theme.h"
#include "ui/import/internal/preview_layout.h"

namespace preview_detail {

namespace {

// Width and height of a box in mm; an empty box (no points) measures 0.
double boxWidth(const core::geom::Bounds& b)
{
    return b.empty() ? 0.0 : b.maxX - b.minX;
}

double boxHeight(const core::geom::Bounds& b)
{
    return b.empty() ? 0.0 : b.maxY - b.minY;
}

} // namespace

QColor rowColour(int colourIndex)
{
    return sizeColourAt(colourIndex);
}

QString pieceLabel(const PreviewPiece& piece, QSizeF box, const QFontMetricsF& small)
{
    QString text = piece.name;
    if (piece.count > 1)
        text += QStringLiteral(" ×%1").arg(piece.count);
    if (box.width() > small.horizontalAdvance(text) + 6 && box.height() > small.height() + 2)
        return text;
    // Numbered pieces of plotter files ("PEÇA 12") still show their number in a narrow box.
    if (piece.name.startsWith(QStringLiteral("PEÇA ")) && box.width() > 14 &&
        box.height() > small.height())
        return piece.name.mid(5);
    return {};
}

Layout layoutRows(const std::vector<PreviewRow>& rows, const std::vector<int>& colourIndices,
                  QSize size, const QFontMetricsF& small)
{
    Layout out;
    // Row heights and widths in mm.
    std::vector<double> heights;
    double total = 0;
    double widest = 0;
    for (const PreviewRow& row : rows) {
        double h = 0;
        double w = 0;
        for (const PreviewPiece& p : row.pieces) {
            const core::geom::Bounds b = core::geom::bbox(p.outline);
            h = std::max(h, boxHeight(b));
            w += boxWidth(b) + kGapMm;
        }
        heights.push_back(h);
        total += h + kGapMm;
        widest = std::max(widest, w);
    }
    const double areaW = std::max(0.0, size.width() - kAreaLeft - kAreaRight);
    const double areaH = std::max(0.0, size.height() - kAreaTop - kAreaBottom);
    const double s = std::min(areaH / std::max(total, 1.0), areaW / std::max(widest, 1.0));
    out.scale = s;

    double y = kAreaTop;
    for (size_t r = 0; r < rows.size(); ++r) {
        const double t = s * heights[r];
        PlacedRow placed;
        placed.sizeBox = QRectF(14, y + t / 2 - 13, 54, 26);
        placed.colour = rowColour(r < colourIndices.size() ? colourIndices[r] : -1);
        double x = kAreaLeft;
        for (const PreviewPiece& p : rows[r].pieces) {
            const core::geom::Bounds b = core::geom::bbox(p.outline);
            const double top = y + (t - s * boxHeight(b)) / 2;
            auto map = [&](core::Vec2 v) {
                return QPointF(x + s * (v.x - b.minX), top + s * (v.y - b.minY));
            };
            PlacedPiece piece;
            for (core::Vec2 v : p.outline)
                piece.outline << map(v);
            for (const auto& line : p.internalLines) {
                QPolygonF mapped;
                for (core::Vec2 v : line)
                    mapped << map(v);
                piece.internalLines.push_back(std::move(mapped));
            }
            piece.box = QRectF(x, top, s * boxWidth(b), s * boxHeight(b));
            piece.label = pieceLabel(p, piece.box.size(), small);
            placed.pieces.push_back(std::move(piece));
            x += s * (boxWidth(b) + kGapMm);
        }
        out.rows.push_back(std::move(placed));
        y += t + s * kGapMm;
    }
    return out;
}

} // namespace preview_detail

PatternPreview::PatternPreview(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(420, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PatternPreview::setRows(std::vector<PreviewRow> rows, std::vector<int> colourIndices)
{
    rows_ = std::move(rows);
    colourIndices_ = std::move(colourIndices);
    update();
}

void PatternPreview::paintEvent(QPaintEvent* /*event*/)
{
    using namespace preview_detail;
    const theme::Palette& pal = theme::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), pal[theme::FieldBg]);
    p.setPen(pal[theme::ControlBorder]);
    p.setBrush(Qt::NoBrush);
    // The rectangle shrunk by a pixel at the right and bottom, on pixel centres so that the
    // antialiased line stays one pixel wide.
    p.drawRect(QRectF(rect().adjusted(0, 0, -1, -1)).translated(0.5, 0.5));

    if (rows_.empty()) {
        p.setPen(pal[theme::DimText]);
        p.drawText(rect(), Qt::AlignCenter,
                   QStringLiteral("Nenhum molde encontrado nos arquivos."));
        return;
    }

    QFont small = font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
    const Layout layout = layoutRows(rows_, colourIndices_, size(), QFontMetricsF(small, this));

    QFont bold = font();
    bold.setWeight(QFont::Bold);
    for (size_t r = 0; r < layout.rows.size(); ++r) {
        const PlacedRow& row = layout.rows[r];
        p.setPen(Qt::NoPen);
        p.setBrush(row.colour);
        p.drawRoundedRect(row.sizeBox, 6, 6);
        p.setFont(bold);
        p.setPen(QColor(20, 20, 20));
        p.drawText(row.sizeBox, Qt::AlignCenter, rows_[r].label);

        QColor fill = row.colour;
        fill.setAlpha(70);
        QPen outlinePen(row.colour, 1.4);
        QPen internalPen(row.colour.lighter(115), 1, Qt::DashLine);
        p.setFont(small);
        for (const PlacedPiece& piece : row.pieces) {
            p.setPen(outlinePen);
            p.setBrush(fill);
            p.drawPolygon(piece.outline, Qt::OddEvenFill);
            p.setPen(internalPen);
            p.setBrush(Qt::NoBrush);
            for (const QPolygonF& line : piece.internalLines)
                p.drawPolyline(line);
            if (!piece.label.isEmpty()) {
                p.setPen(pal[theme::Text]);
                p.drawText(piece.box, Qt::AlignCenter, piece.label);
            }
        }
    }

    // Scale bar: 100 mm.
    const double barY = height() - 22;
    const double barEnd = kAreaLeft + 100 * layout.scale;
    p.setPen(QPen(pal[theme::DimText], 1.5));
    p.drawLine(QPointF(kAreaLeft, barY), QPointF(barEnd, barY));
    p.drawLine(QPointF(kAreaLeft, barY - 4), QPointF(kAreaLeft, barY + 4));
    p.drawLine(QPointF(barEnd, barY - 4), QPointF(barEnd, barY + 4));
    p.setFont(small);
    p.drawText(QPointF(barEnd + 8, barY + 4),
               QStringLiteral("10 cm · fio no comprimento do tecido (→)"));
}
