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

namespace {

// The pieces of a row broken into lines no wider than `wrap` mm (at least one piece a line; no
// breaking for wrap <= 0): the index of each line's first piece.
std::vector<size_t> lineStarts(const std::vector<double>& widths, double wrap)
{
    std::vector<size_t> starts{0};
    double used = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (wrap > 0 && used > 0 && used + widths[i] > wrap) {
            starts.push_back(i);
            used = 0;
        }
        used += widths[i];
    }
    return starts;
}

struct Arrangement
{
    int columns = 1;
    double wrap = 0; // mm; 0: rows in one line
    double scale = 0;
};

} // namespace

Layout layoutRows(const std::vector<PreviewRow>& rows, const std::vector<int>& colourIndices,
                  QSize size, const QFontMetricsF& small)
{
    // Each piece's box and the width it takes in its row (its box and the gap after it), mm.
    std::vector<std::vector<core::geom::Bounds>> boxes(rows.size());
    std::vector<std::vector<double>> widths(rows.size());
    double widestRow = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        double w = 0;
        for (const PreviewPiece& p : rows[r].pieces) {
            boxes[r].push_back(core::geom::bbox(p.outline));
            widths[r].push_back(boxWidth(boxes[r].back()) + kGapMm);
            w += widths[r].back();
        }
        widestRow = std::max(widestRow, w);
    }
    // The height of each line of a row (its tallest piece), mm.
    const auto lineHeights = [&](size_t r, const std::vector<size_t>& starts) {
        std::vector<double> heights;
        for (size_t k = 0; k < starts.size(); ++k) {
            const size_t end = k + 1 < starts.size() ? starts[k + 1] : boxes[r].size();
            double h = 0;
            for (size_t i = starts[k]; i < end; ++i)
                h = std::max(h, boxHeight(boxes[r][i]));
            heights.push_back(h);
        }
        return heights;
    };
    const int total = static_cast<int>(rows.size());
    const auto rowsPerColumn = [total](int columns) { return (total + columns - 1) / columns; };
    const double areaH = std::max(0.0, size.height() - kAreaTop - kAreaBottom);
    const auto scaleOf = [&](int columns, double wrap) {
        const double columnW = static_cast<double>(size.width()) / columns;
        const double areaW = std::max(0.0, columnW - kAreaLeft - kAreaRight);
        const int per = rowsPerColumn(columns);
        double s = 1e300;
        for (int c = 0; c < columns; ++c) {
            double height = 0;
            double width = 0;
            for (int r = c * per; r < std::min(total, (c + 1) * per); ++r) {
                const auto rr = static_cast<size_t>(r);
                const std::vector<size_t> starts = lineStarts(widths[rr], wrap);
                for (const double h : lineHeights(rr, starts))
                    height += h + kGapMm;
                for (size_t k = 0; k < starts.size(); ++k) {
                    const size_t end = k + 1 < starts.size() ? starts[k + 1] : widths[rr].size();
                    double w = 0;
                    for (size_t i = starts[k]; i < end; ++i)
                        w += widths[rr][i];
                    width = std::max(width, w);
                }
            }
            if (height > 0)
                s = std::min({s, areaH / std::max(height, 1.0), areaW / std::max(width, 1.0)});
        }
        return s == 1e300 ? 0.0 : s;
    };
    // One column of one-line rows; where that leaves most of the area empty (many sizes of
    // small pieces, or one long row of a file without sizes), the rows in a few columns or
    // broken into lines, whichever draws the pieces largest, when that is at least a fifth
    // larger.
    Arrangement best{1, 0, scaleOf(1, 0)};
    const double single = best.scale;
    for (int columns = 1; columns <= std::min(4, total); ++columns)
        for (int lines = 1; lines <= 12; ++lines) {
            if (columns == 1 && lines == 1)
                continue;
            const double wrap = lines == 1 ? 0.0 : widestRow / lines;
            const double s = scaleOf(columns, wrap);
            if (s >= 1.2 * single && s > best.scale)
                best = {columns, wrap, s};
        }

    Layout out;
    const double s = best.scale;
    out.scale = s;
    const double columnW = static_cast<double>(size.width()) / best.columns;
    const int per = rowsPerColumn(best.columns);
    double y = kAreaTop;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int column = static_cast<int>(r) / per;
        if (static_cast<int>(r) % per == 0)
            y = kAreaTop;
        const double left = column * columnW;
        const std::vector<size_t> starts = lineStarts(widths[r], best.wrap);
        const std::vector<double> heights = lineHeights(r, starts);
        // The row's band: its lines with the gaps between them.
        double band = 0;
        for (size_t k = 0; k < heights.size(); ++k)
            band += s * heights[k] + (k + 1 < heights.size() ? s * kGapMm : 0.0);
        PlacedRow placed;
        placed.sizeBox = QRectF(left + 14, y + band / 2 - 13, 54, 26);
        placed.colour = rowColour(r < colourIndices.size() ? colourIndices[r] : -1);
        for (size_t k = 0; k < starts.size(); ++k) {
            const size_t end = k + 1 < starts.size() ? starts[k + 1] : rows[r].pieces.size();
            const double t = s * heights[k];
            double x = left + kAreaLeft;
            for (size_t i = starts[k]; i < end; ++i) {
                const PreviewPiece& p = rows[r].pieces[i];
                const core::geom::Bounds& b = boxes[r][i];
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
                x += s * widths[r][i];
            }
            y += t + s * kGapMm;
        }
        out.rows.push_back(std::move(placed));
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

        // The size colour, darkened on a light background as far as the pale sizes need to
        // show their outline (yellow and pink vanished on white).
        QColor fill = row.colour;
        fill.setAlpha(70);
        const QColor ink = theme::readableOn(row.colour, pal[theme::FieldBg], 2.5);
        QPen outlinePen(ink, 1.4);
        QPen internalPen(theme::readableOn(row.colour.lighter(115), pal[theme::FieldBg], 1.8), 1,
                         Qt::DashLine);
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
