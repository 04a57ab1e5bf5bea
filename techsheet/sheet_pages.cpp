/*
 * Paints a technical sheet on a paint device and holds the fonts, pens, titles and cells its pages
 * are drawn with. renderPages walks the pages; drawPage derives s, the device units per mm of
 * paper, from the content width, sends index 0 to drawFirstPage and the others to
 * drawContinuationPage, and adds the footer. Page 1 is filled from top to bottom, each block
 * telling the next where to begin. Its mould grid takes two steps: chooseMouldScale tries layouts
 * without storing them, then layoutMouldCells stores the places that drawMouldCell reads. Cell
 * sizes are in mm on paper, painter coordinates are those times s.
 */
#include "techsheet/sheet_pages.h"

#include "core/geometry/geom.h"
#include "core/units/units.h"
#include "marker/print/print_options.h"
#include "marker/print/report_header.h"
#include "pattern/piece_measures.h"
#include "techsheet/continuation_pages.h"

#include <QDate>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace techsheet {
namespace {

// Standard scales the grid rounds down to, largest first.
constexpr double kStandardDenominators[] = {2,  2.5, 3,  4,  5,  6,  8,  10, 12,
                                            15, 20,  25, 30, 40, 50, 75, 100};

// The pattern fixes the order of day, month and year whatever the default locale is.
QString todayText()
{
    return QLocale().toString(QDate::currentDate(), QStringLiteral("dd/MM/yyyy"));
}

// Measures the font the painter holds at this moment on the device it paints on, so it has to be
// called after setFont.
QFontMetricsF metricsOn(const QPainter& p)
{
    return QFontMetricsF(p.font(), p.device());
}

// One row of field cells: label, value, span in quarters.
struct FieldSpec
{
    QString label;
    QString value;
    int span;
};

// The fields block of page 1; returns the y below it.
double drawFields(QPainter& p, const QRectF& content, double y, double s, const TechSheet& sheet)
{
    using enum pattern::ModelFieldId;
    // A field without an entry comes back empty, which drawFieldCell shows as a dash.
    const auto f = [&sheet](pattern::ModelFieldId id, int span) {
        return FieldSpec{fieldLabel(id), fieldText(sheet, id), span};
    };
    const FieldSpec date{QStringLiteral("Data"), todayText(), 1};
    // The spans of a row add up to 4 quarters, which makes the rows end flush with the content's
    // right edge.
    const std::vector<std::vector<FieldSpec>> rows = {
        {f(Reference, 1), f(Description, 2), f(Collection, 1)},
        {f(Client, 1), f(PatternMaker, 1), f(MainFabric, 1), date},
        {{QStringLiteral("Grade"), sizeGridText(sheet), 3},
         {QStringLiteral("Tamanho base"), QString::fromStdString(sheet.base), 1}},
    };
    const double quarter = content.width() / 4;
    for (const auto& row : rows) {
        double x = content.left();
        for (const FieldSpec& cell : row) {
            const double w = cell.span * quarter;
            drawFieldCell(p, QRectF(x, y, w, 10.5 * s), s, cell.label, cell.value);
            x += w;
        }
        y += 10.5 * s;
    }
    return y;
}

// The drawings section of page 1; returns the y below it (y itself without drawings).
double drawDrawings(QPainter& p, const QRectF& content, double y, double s, const TechSheet& sheet)
{
    // Holds pointers to the sheet's own images, so nothing is copied; a missing drawing leaves its
    // room to the other.
    std::vector<std::pair<QString, const QImage*>> list;
    if (!sheet.frontDrawing.isNull())
        list.emplace_back(QStringLiteral("Frente"), &sheet.frontDrawing);
    if (!sheet.backDrawing.isNull())
        list.emplace_back(QStringLiteral("Costas"), &sheet.backDrawing);
    if (list.empty())
        return y;
    y += drawSectionTitle(p, content.left(), y, s, QStringLiteral("DESENHO TÉCNICO"), QString());
    const double k = static_cast<double>(list.size());
    // The boxes share the width less the 4 mm gaps: on 190 mm two drawings get (190 − 4) / 2 = 93
    // mm each, a single one gets all 190.
    const double boxW = (content.width() - (k - 1) * 4 * s) / k;
    const double boxH = 72 * s;
    double x = content.left();
    for (const auto& [label, image] : list) {
        p.save();
        const QRectF box(x, y, boxW, boxH);
        p.setPen(thinPen(colors::line, s));
        p.setBrush(Qt::white);
        p.drawRect(box);
        // The bottom margin is 8 mm instead of 4, to leave room for the 6 mm label strip.
        const QRectF inner = box.adjusted(4 * s, 4 * s, -4 * s, -8 * s);
        // Scaled up or down to touch the inner box in one direction while keeping its proportions.
        // Inside 85 × 60 mm an image of 1000 × 2000 pixels becomes 30 × 60 mm and is then centred.
        QSizeF fit = QSizeF(image->size()).scaled(inner.size(), Qt::KeepAspectRatio);
        const QRectF target(inner.center().x() - fit.width() / 2,
                            inner.center().y() - fit.height() / 2, fit.width(), fit.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, *image);
        p.setFont(sheetFont(2.8, s, true));
        p.setPen(colors::grey);
        p.drawText(QRectF(box.left(), box.bottom() - 6 * s, box.width(), 6 * s), Qt::AlignCenter,
                   label.toUpper());
        p.restore();
        x += boxW + 4 * s;
    }
    // The section title's height is already in y, so only the 72 mm box and a gap of 5 mm are
    // added.
    return y + 5 * s + 72 * s;
}

// An arrowhead at `tip` pointing along `along` (unit vector), with side offset `side`.
void arrowHead(QPainter& p, QPointF tip, QPointF along, QPointF side, double s)
{
    // Two strokes run 1.8 mm back from the tip and 0.9 mm to either side; both vectors must have
    // length 1 for these to be mm.
    p.drawLine(tip, tip - along * (1.8 * s) + side * (0.9 * s));
    p.drawLine(tip, tip - along * (1.8 * s) - side * (0.9 * s));
}

// The end marks of a dimension line, in mm: a tick to either side across the line and an
// oblique stroke through the end, reaching this far from it on both axes.
constexpr double kEndTick = 1.2;
// dimensionEnd draws with these two lengths, and dimensionEndBox, measureFitsLine, the label
// functions and layoutMouldCells reckon with them, so a change here moves the marks and their
// reserved room together.
constexpr double kEndOblique = 0.8;
// Room kept between a dimension's text and its line or end marks, in mm.
constexpr double kLabelGap = 0.4;

// The mould's length axis as the sheet measures it.
core::Vec2 lengthAxisOf(const TechSheetMould& m)
{
    // The grain's direction is handed over only if the mould has one; otherwise there are just the
    // seam line and vies to go by.
    return pattern::lengthAxis(
        m.costura, m.hasGrain ? std::optional(m.fio.b - m.fio.a) : std::nullopt, m.vies);
}

// A length axis (angle in (−90°, 90°]) lies nearer the vertical from 45° on.
bool nearerVertical(core::Vec2 axis)
{
    // The small tolerance makes an axis at 45° count as vertical even if rounding leaves y a trace
    // shorter than x.
    return std::abs(axis.y) >= std::abs(axis.x) - 1e-9;
}

// The measures written at a mould's vertical and horizontal dimension lines: its length and
// width in the base size, the length on the line along its grain; the seam line's extents
// without measures for the base size.
std::pair<QString, QString> dimensionTexts(const TechSheetMould& m, const std::string& baseSize)
{
    // The stored height is the length along the mould's axis, not an extent on the page, so it
    // moves to the horizontal line when the axis lies level. With a length of 500 mm and a width
    // of 300, a level axis gives 300 for the vertical line and 500 for the horizontal one.
    const PointBox seam = pointBounds(m.costura);
    double width = seam.maxX - seam.minX;
    double height = seam.maxY - seam.minY;
    if (const auto it = m.medidas.find(baseSize); it != m.medidas.end()) {
        const bool vertical = nearerVertical(lengthAxisOf(m));
        height = vertical ? it->second.height : it->second.width;
        width = vertical ? it->second.width : it->second.height;
    }
    return {units::format(height), units::format(width)};
}

// What to cut, written under the mould's name, in 2.4 mm normal.
QString cutLineText(const TechSheetMould& m)
{
    // drawFirstPage measures this same text to size the cell that drawMouldCell writes it in, so
    // both must take it from here.
    return QStringLiteral("Cortar %1 · tecido %2").arg(cutCountText(m)).arg(m.tecido);
}

// The measures' font: 2.5 mm bold.
QFont measureFont(double s)
{
    // Shared by the measuring in drawFirstPage and the painting in drawMouldCell; with two
    // different fonts the reserved room would not match the text.
    return sheetFont(2.5, s, true);
}

// `vertical` is the direction of the dimension line, so the tick lies across it. With y growing
// downwards the oblique stroke rises from lower left to upper right.
void dimensionEnd(QPainter& p, QPointF end, bool vertical, double s)
{
    const double t = kEndTick * s;
    const double o = kEndOblique * s;
    if (vertical)
        p.drawLine(QPointF(end.x() - t, end.y()), QPointF(end.x() + t, end.y()));
    else
        p.drawLine(QPointF(end.x(), end.y() - t), QPointF(end.x(), end.y() + t));
    p.drawLine(QPointF(end.x() - o, end.y() + o), QPointF(end.x() + o, end.y() - o));
}

} // namespace

QRectF dimensionEndBox(QPointF end, bool vertical, double s)
{
    const double across = kEndTick * s;
    const double oblique = kEndOblique * s;
    return vertical ? QRectF(end.x() - across, end.y() - oblique, 2 * across, 2 * oblique)
                    : QRectF(end.x() - oblique, end.y() - across, 2 * oblique, 2 * across);
}

// At both ends 0.8 mm of stroke and 0.4 mm of gap stay free, so a 10 mm text needs a line of at
// least 12.4 mm. Text, line and s must share a unit; layoutMouldCells passes mm with s = 1.
bool measureFitsLine(double textLength, double lineLength, double s)
{
    return textLength <= lineLength - 2 * (kEndOblique + kLabelGap) * s;
}

// Text that fits stands along the line, 1 mm to its left; otherwise it is written level, left of
// the end ticks. The box is given as it lies on the page, so for text along the line the caller
// has to turn the text and swap the sides.
DimensionLabel verticalDimensionLabel(double x, double top, double bottom, QSizeF text, double s,
                                      double ceiling)
{
    const double middle = (top + bottom) / 2;
    // Along the line the box is as wide as the text is high and as high as the text is long.
    if (measureFitsLine(text.width(), bottom - top, s))
        return {QRectF(x - 1 * s - text.height(), middle - text.width() / 2, text.height(),
                       text.width()),
                true};
    const double right = x - (kEndTick + kLabelGap) * s;
    // Centred on a short line, level text can be taller than the line and reach above its top; the
    // ceiling pushes it down, off whatever is written there.
    return {QRectF(right - text.width(), std::max(middle - text.height() / 2, ceiling),
                   text.width(), text.height()),
            false};
}

// Text longer than the line would run into the end ticks, so it starts 1.2 mm lower, 1.6 mm under
// the line instead of 0.4. layoutMouldCells adds the same 1.2 mm to the cell's height.
double horizontalDimensionLabelTop(double y, double left, double right, double textLength, double s)
{
    return measureFitsLine(textLength, right - left, s) ? y + kLabelGap * s
                                                        : y + (kEndTick + kLabelGap) * s;
}

QFont sheetFont(double hMm, double s, bool bold)
{
    QFont f = QGuiApplication::font();
    // Whole pixels and at least 4 of them: 2.5 mm at s = 11.81 is 29.5 and becomes 30. Because of
    // the rounding, text widths do not grow evenly with s and have to be measured at the s they
    // are painted with.
    f.setPixelSize(std::max(4, static_cast<int>(std::lround(hMm * s))));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QPen thinPen(const QColor& color, double s)
{
    // 0.2 mm wide, but not under 0.4 device units, so that lines do not fade away at a small s.
    QPen pen(color, std::max(0.4, 0.2 * s), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// A missing key and an empty value read the same to the caller.
QString fieldText(const TechSheet& sheet, const std::string& key)
{
    const auto it = sheet.dados.find(key);
    return it == sheet.dados.end() ? QString() : QString::fromStdString(it->second);
}

QString fieldText(const TechSheet& sheet, pattern::ModelFieldId field)
{
    return fieldText(sheet, pattern::modelKey(field));
}

QString fieldLabel(pattern::ModelFieldId field)
{
    return QString::fromUtf8(pattern::modelField(field).label);
}

QString sizeGridText(const TechSheet& sheet)
{
    // The size names come first, then the base size alone, and "sem grade" is left for a sheet
    // with neither.
    if (!sheet.tamanhos.empty()) {
        QStringList names;
        for (const std::string& size : sheet.tamanhos)
            names << QString::fromStdString(size);
        return names.join(QStringLiteral(" · "));
    }
    if (!sheet.base.empty())
        return QString::fromStdString(sheet.base);
    return QStringLiteral("sem grade");
}

QString cutCountText(const TechSheetMould& m)
{
    // A pair doubles the count: porPeca 2 gives "4 (par)". The fold note is added on its own, so
    // it can follow either form.
    QString count =
        m.par ? QStringLiteral("%1 (par)").arg(2 * m.porPeca) : QString::number(m.porPeca);
    if (m.naDobra)
        count += QStringLiteral(" na dobra");
    return count;
}

PointBox pointBounds(const std::vector<core::Vec2>& points)
{
    if (points.empty())
        return {};
    // Starting from the first point, not from zero, keeps the origin out of the box of an outline
    // that lies away from it.
    PointBox b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const core::Vec2& q : points) {
        b.minX = std::min(b.minX, q.x);
        b.minY = std::min(b.minY, q.y);
        b.maxX = std::max(b.maxX, q.x);
        b.maxY = std::max(b.maxY, q.y);
    }
    return b;
}

int pageCount(const TechSheet& sheet)
{
    // Runs the whole pagination on each call, and drawFooter calls it for every page to write the
    // total.
    return 1 + static_cast<int>(paginate(sheet).size());
}

// Returns false without a device, when painting cannot begin or end, or when a further page cannot
// be had. On a device without pages, such as an image, page 1 is painted before that happens.
bool renderPages(QPaintDevice* device, const TechSheet& sheet)
{
    QPainter p;
    if (!device || !p.begin(device))
        return false;
    const QRectF content(0, 0, device->width(), device->height());
    auto* paged = dynamic_cast<QPagedPaintDevice*>(device);
    const int n = pageCount(sheet);
    for (int i = 0; i < n; ++i) {
        // The new page is asked for ahead of the second and later pages, not after each one, so no
        // blank page trails at the end.
        if (i > 0 && (!paged || !paged->newPage())) {
            p.end();
            return false;
        }
        drawPage(p, content, sheet, i);
    }
    return p.end();
}

void drawPage(QPainter& p, const QRectF& content, const TechSheet& sheet, int index)
{
    // The scale follows from the width alone; the height only limits how much fits.
    const double s = content.width() / kContentWidthMm;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (index == 0)
        drawFirstPage(p, content, sheet, s);
    else
        drawContinuationPage(p, content, sheet, s, index - 1);
    drawFooter(p, content, s, sheet, index);
    p.restore();
}

void drawFooter(QPainter& p, const QRectF& content, double s, const TechSheet& sheet, int pageIndex)
{
    p.save();
    p.setFont(sheetFont(2.5, s, false));
    // The footer takes the last 4 mm; the mould grid of page 1 ends 6 mm above the bottom, 2 mm
    // clear of this rule.
    const double ruleY = content.bottom() - 4 * s;
    p.setPen(thinPen(colors::line, s));
    p.drawLine(QPointF(content.left(), ruleY), QPointF(content.right(), ruleY));
    QString left = QStringLiteral("Ficha técnica");
    const QString reference = fieldText(sheet, pattern::ModelFieldId::Reference);
    if (!reference.isEmpty())
        left += QStringLiteral(" · ") + reference;
    left += QStringLiteral(" · ") + todayText();
    const QString right =
        QStringLiteral("Página %1 de %2").arg(pageIndex + 1).arg(pageCount(sheet));
    const QRectF band(content.left(), ruleY, content.width(), 4 * s);
    p.setPen(colors::grey);
    p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, left);
    p.drawText(band, Qt::AlignRight | Qt::AlignVCenter, right);
    p.restore();
}

double drawSheetTitle(QPainter& p, const QRectF& content, double top, double s,
                      const TechSheet& sheet, const QString& title)
{
    p.save();
    p.setFont(sheetFont(6, s, true));
    const QFontMetricsF fm = metricsOn(p);
    p.setPen(colors::ink);
    p.drawText(QPointF(content.left(), top + fm.ascent()), title);
    const QString reference = fieldText(sheet, pattern::ModelFieldId::Reference);
    if (!reference.isEmpty()) {
        p.setPen(colors::accent);
        // Set in the title's own font and line height, so the reference sits level with the title
        // at the right edge.
        p.drawText(QRectF(content.left(), top, content.width(), fm.lineSpacing()),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Ref. %1").arg(reference));
    }
    p.restore();
    // Returns a y on the page, unlike drawSectionTitle, which returns a height.
    return top + fm.lineSpacing() + 3 * s;
}

// Returns the height it used, not a y, so the caller adds the result to its own y.
double drawSectionTitle(QPainter& p, double x, double y, double s, const QString& title,
                        const QString& subtitle)
{
    p.save();
    p.setFont(sheetFont(3.4, s, true));
    const QFontMetricsF fm = metricsOn(p);
    p.setPen(colors::ink);
    const double baseline = y + fm.ascent();
    p.drawText(QPointF(x, baseline), title);
    if (!subtitle.isEmpty()) {
        // Taken from the title's metrics before the smaller font is set. Both texts share one
        // baseline, so they line up despite their sizes.
        const double after = x + fm.horizontalAdvance(title) + 2.5 * s;
        p.setFont(sheetFont(2.7, s, false));
        p.setPen(colors::grey);
        p.drawText(QPointF(after, baseline), subtitle);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colors::accent);
    p.drawRect(QRectF(x, y + fm.lineSpacing() + 0.6 * s, 12 * s, 0.7 * s));
    p.restore();
    // The accent bar ends 1.3 mm under the text line (0.6 + 0.7), so 1.9 mm of the 3.2 stay free
    // below it.
    return fm.lineSpacing() + 3.2 * s;
}

void drawFieldCell(QPainter& p, const QRectF& cell, double s, const QString& label,
                   const QString& value)
{
    p.save();
    p.setPen(thinPen(colors::line, s));
    p.setBrush(Qt::white);
    p.drawRect(cell);
    p.setFont(sheetFont(2.3, s, true));
    p.setPen(colors::grey);
    p.drawText(cell.adjusted(1.6 * s, 1 * s, -1.6 * s, 0), Qt::AlignLeft | Qt::AlignTop,
               label.toUpper());
    p.setFont(sheetFont(3.4, s, true));
    p.setPen(colors::ink);
    // Starts under the label: in a cell of 10.5 mm the value is centred in the remaining 10.5 −
    // 4.4 − 0.6 = 5.5 mm.
    const QRectF area = cell.adjusted(1.6 * s, 4.4 * s, -1.6 * s, -0.6 * s);
    const QString shown = value.isEmpty() ? QStringLiteral("—") : value;
    // The metrics are read after the value's font is set, so the text is shortened by the width it
    // will really have.
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
               metricsOn(p).elidedText(shown, Qt::ElideRight, area.width()));
    p.restore();
}

bool lengthRunsVertically(const TechSheetMould& m)
{
    return nearerVertical(lengthAxisOf(m));
}

// Returns a copy turned so that its length axis is upright or level, whichever is nearer. The
// stored measures are not touched, as turning does not change them.
TechSheetMould uprightMould(const TechSheetMould& m)
{
    const core::Vec2 axis = lengthAxisOf(m);
    const double angle = std::atan2(axis.y, axis.x);
    const double quarter = std::acos(-1.0) / 2;
    // An axis at 80° turns by +10°, one at −80° by −10°, one at 30° by −30°. Taking the sign from
    // the angle keeps the turn at 45° or less, so a mould is not put on its head.
    const double turn = (nearerVertical(axis) ? std::copysign(quarter, angle) : 0.0) - angle;
    TechSheetMould out = m;
    // An axis already in place keeps its coordinates exactly, free of rounding from sine and
    // cosine.
    if (std::abs(turn) < 1e-12)
        return out;
    const double c = std::cos(turn);
    const double sn = std::sin(turn);
    // Turns about the origin, wherever the mould lies; drawMouldCell places it by its bounds, so
    // the shift does not show. All the lines must go through this same turn to stay on the
    // outline.
    const auto turned = [c, sn](core::Vec2 q) {
        return core::Vec2{c * q.x - sn * q.y, sn * q.x + c * q.y};
    };
    const auto turnAll = [&turned](std::vector<core::Vec2>& points) {
        for (core::Vec2& q : points)
            q = turned(q);
    };
    turnAll(out.corte);
    turnAll(out.costura);
    for (auto& line : out.linhas)
        turnAll(line);
    out.fio = {turned(m.fio.a), turned(m.fio.b)};
    out.foldAxis = {turned(m.foldAxis.a), turned(m.foldAxis.b)};
    return out;
}

// Puts the cells in rows, tallest first, and returns false at the first one that finds no room.
// With `apply` the cells placed up to then keep their places and the rest stay unplaced; without
// it the cells are not written to.
bool layoutMouldCells(std::vector<MouldCell>& cells, double scale, bool apply, double availW,
                      double availH)
{
    struct Size
    {
        double w, h;
    };
    std::vector<Size> sizes;
    std::vector<double> lefts;
    sizes.reserve(cells.size());
    lefts.reserve(cells.size());
    for (const MouldCell& c : cells) {
        const PointBox b = pointBounds(c.mould->corte);
        const PointBox seam = pointBounds(c.mould->costura);
        // In mm on paper (s = 1): a vertical measure written level needs its length and the
        // end marks' room left of its line, which stands 5 mm inside the cell.
        double left = 0, below = 0;
        // A text 8 mm long needs 8 + 1.2 + 0.4 = 9.6 mm left of the line, which has 5, so the
        // mould moves 4.6 mm to the right. A width of 0 asks for no room.
        if (c.verticalText.width() > 0 &&
            !measureFitsLine(c.verticalText.width(), (seam.maxY - seam.minY) * scale, 1))
            left = std::max(0.0, c.verticalText.width() + kEndTick + kLabelGap - 5);
        if (c.horizontalText.width() > 0 &&
            !measureFitsLine(c.horizontalText.width(), (seam.maxX - seam.minX) * scale, 1))
            below = kEndTick;
        lefts.push_back(left);
        // The 17.5 mm are 9.5 above the outline for the name and the cut line, and 8 below it: 4
        // to the dimension line, 0.4 of gap and 3.6 of text. Of the 12 mm, 9 lie left of the
        // outline.
        sizes.push_back({std::max({30.0, c.cutLineWidth, (b.maxX - b.minX) * scale + 12 + left}),
                         (b.maxY - b.minY) * scale + 17.5 + below});
    }
    // Indices are sorted in place of the cells, so `sizes` and `lefts` still match them. The
    // stable sort keeps the sheet's order among equal heights.
    std::vector<size_t> order(cells.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&sizes](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });
    // Cleared first, since the early returns below would otherwise leave places from an earlier
    // layout standing.
    if (apply) {
        for (MouldCell& c : cells)
            c.placed = false;
    }
    double x = 0, y = 0, rowH = 0;
    bool rowHasCell = false;
    for (size_t i : order) {
        const Size& z = sizes[i];
        // Written as a negated comparison so that a size that is not a number fails as well.
        if (!(z.w <= availW))
            return false;
        // x already includes the 4 mm gap. On 190 mm, cells 60 mm wide start at 0, 64 and 128; a
        // fourth at 192 would end at 252 and opens a new row 3 mm below the tallest cell of this
        // one.
        if (rowHasCell && x + z.w > availW) {
            y += rowH + 3;
            x = 0;
            rowH = 0;
        }
        if (!(y + z.h <= availH))
            return false;
        if (apply) {
            MouldCell& c = cells[i];
            c.w = z.w;
            c.h = z.h;
            c.x = x;
            c.y = y;
            c.left = lefts[i];
            c.placed = true;
        }
        x += z.w + 4;
        rowH = std::max(rowH, z.h);
        rowHasCell = true;
    }
    return true;
}

double chooseMouldScale(std::vector<MouldCell>& cells, double availW, double availH)
{
    // If the moulds do not even fit at 1:2000, that scale is returned all the same, and the final
    // layout places as many as it can.
    double lo = 1.0 / 2000;
    if (!layoutMouldCells(cells, lo, false, availW, availH))
        return lo;
    double hi = 0.5;
    // Halves the interval 40 times, to less than 1e-12. lo is a scale whose layout was tried and
    // succeeded, so it is the bound to go on with.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        if (layoutMouldCells(cells, mid, false, availW, availH))
            lo = mid;
        else
            hi = mid;
    }
    // The denominators rise, so the first match is the largest listed scale not above lo: for lo =
    // 0.21, 1/4 is too large and 1/5 is taken. Below 1:100 the scale stays unrounded.
    for (double d : kStandardDenominators) {
        if (1.0 / d <= lo)
            return 1.0 / d;
    }
    return lo;
}

QString scaleNote(double scale)
{
    const double d = 1.0 / scale;
    // 1 / scale may miss a whole number by a rounding error, so up to 0.01 counts as whole:
    // 5.0000001 is written as 5, while 2.5 keeps its decimal.
    const int decimals = std::abs(d - std::round(d)) <= 0.01 ? 0 : 1;
    return QStringLiteral("Escala 1:%1").arg(QLocale().toString(d, 'f', decimals));
}

void drawMouldCell(QPainter& p, const MouldCell& cell, double scale, double s, QPointF origin,
                   const std::string& baseSize)
{
    const TechSheetMould& m = *cell.mould;
    const PointBox frame = pointBounds(m.corte);
    // From mould coordinates in mm, y upwards, to the page, y downwards. The cut line's top left
    // corner lands 9 mm from the cell's left, plus the room kept for a level measure, and 9.5 mm
    // from its top; layoutMouldCells counts on both.
    const auto page = [&](core::Vec2 q) {
        return QPointF(origin.x() + ((q.x - frame.minX) * scale + cell.x + cell.left + 9) * s,
                       origin.y() + ((frame.maxY - q.y) * scale + cell.y + 9.5) * s);
    };
    const auto polygon = [&](const std::vector<core::Vec2>& points) {
        QPolygonF out;
        out.reserve(static_cast<qsizetype>(points.size()));
        for (core::Vec2 q : points)
            out << page(q);
        return out;
    };
    const double c = std::max(0.4, 0.18 * s);
    const auto pen = [](const QColor& color, double width) {
        return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(pen(colors::ink, 1.6 * c));
    p.setBrush(colors::mouldFill);
    p.drawPolygon(polygon(m.corte));

    p.setBrush(Qt::NoBrush);
    // Without an allowance the two outlines coincide, and the dashes would only blur the cut line.
    // Absolute areas are compared, so the direction the outlines run in does not matter.
    if (std::abs(std::abs(core::geom::signedArea(m.corte)) -
                 std::abs(core::geom::signedArea(m.costura))) > 0.01) {
        QPen dashed = pen(colors::ink, c);
        // Qt counts dashes in pen widths, so the pattern grows with the line: 4 widths drawn, 3
        // left open.
        dashed.setDashPattern({4, 3});
        p.setPen(dashed);
        p.drawPolygon(polygon(m.costura));
    }
    p.setPen(pen(colors::ink, c));
    for (const auto& line : m.linhas)
        p.drawPolyline(polygon(line));

    if (m.hasGrain) {
        const QPointF a = page(m.fio.a);
        const QPointF b = page(m.fio.b);
        p.setPen(pen(colors::accent, 1.4 * c));
        p.drawLine(a, b);
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        // Guards the division below: a grain line whose ends meet has no direction and gets no
        // arrowheads.
        if (length > 1e-6) {
            const QPointF along = d / length;
            const QPointF side(-along.y(), along.x());
            arrowHead(p, b, along, side, s);
            arrowHead(p, a, -along, side, s);
        }
    }

    const double cellLeft = origin.x() + cell.x * s;
    const double cellTop = origin.y() + cell.y * s;
    const double cellWidth = cell.w * s;
    p.setFont(sheetFont(2.9, s, true));
    p.setPen(colors::ink);
    const QString name =
        m.nome.empty() ? QStringLiteral("(sem nome)") : QString::fromStdString(m.nome);
    p.drawText(QRectF(cellLeft, cellTop, cellWidth, 4.2 * s), Qt::AlignLeft | Qt::AlignVCenter,
               metricsOn(p).elidedText(name, Qt::ElideRight, cellWidth));
    p.setFont(sheetFont(2.4, s, false));
    p.setPen(colors::grey);
    const QString cut = cutLineText(m);
    p.drawText(QRectF(cellLeft, cellTop + 4 * s, cellWidth, 3.6 * s),
               Qt::AlignLeft | Qt::AlignVCenter,
               metricsOn(p).elidedText(cut, Qt::ElideRight, cellWidth));

    const PointBox seam = pointBounds(m.costura);
    // Must give the texts drawFirstPage measured for this cell, so the mould and the base size
    // have to be the same ones.
    const auto [heightText, widthText] = dimensionTexts(m, baseSize);
    p.setPen(pen(colors::accent, c));
    p.setFont(measureFont(s));
    // 4 mm left of the cut line and so 5 mm inside the cell when no extra room was kept. The
    // line's ends follow the seam line, since that is what the measures refer to.
    const double vx = page({frame.minX, 0}).x() - 4 * s;
    const double top = page({0, seam.maxY}).y();
    const double bottom = page({0, seam.minY}).y();
    p.drawLine(QPointF(vx, top), QPointF(vx, bottom));
    dimensionEnd(p, QPointF(vx, top), true, s);
    dimensionEnd(p, QPointF(vx, bottom), true, s);
    // Read after the measures' font is set; it serves both the vertical and the horizontal text.
    const QFontMetricsF metrics = metricsOn(p);
    // Never above the cut line written over the mould, 4 + 3.6 mm from the cell's top.
    const DimensionLabel label = verticalDimensionLabel(
        vx, top, bottom, QSizeF(metrics.horizontalAdvance(heightText), metrics.height()), s,
        cellTop + (4 + 3.6 + kLabelGap) * s);
    if (label.alongLine) {
        p.save();
        // The painter turns about the label's centre so that the text reads upwards. In the turned
        // system the box lies on its side, hence width and height are swapped below.
        p.translate(label.box.center());
        p.rotate(-90);
        p.drawText(QRectF(-label.box.height() / 2, -label.box.width() / 2, label.box.height(),
                          label.box.width()),
                   Qt::AlignCenter, heightText);
        p.restore();
    } else {
        p.drawText(label.box, Qt::AlignCenter, heightText);
    }
    // Kept 4 mm below the cut line, not the seam line, so that the allowance does not reach into
    // it.
    const double hy = page({0, frame.minY}).y() + 4 * s;
    const double left = page({seam.minX, 0}).x();
    const double right = page({seam.maxX, 0}).x();
    p.drawLine(QPointF(left, hy), QPointF(right, hy));
    dimensionEnd(p, QPointF(left, hy), false, s);
    dimensionEnd(p, QPointF(right, hy), false, s);
    const double labelTop =
        horizontalDimensionLabelTop(hy, left, right, metrics.horizontalAdvance(widthText), s);
    // The box is 60 mm wide and centred on the line, so that a text longer than a short line has
    // room on both sides.
    p.drawText(QRectF((left + right) / 2 - 30 * s, labelTop, 60 * s, 3.6 * s),
               Qt::AlignHCenter | Qt::AlignTop, widthText);
    p.restore();
}

void drawFirstPage(QPainter& p, const QRectF& content, const TechSheet& sheet, double s)
{
    double y = drawReportHeader(p, content, s, loadPrintHeader());
    y = drawSheetTitle(p, content, y, s, sheet, QStringLiteral("FICHA TÉCNICA"));
    y = drawFields(p, content, y, s, sheet);
    y += 5 * s;
    y = drawDrawings(p, content, y, s, sheet);

    const QString base =
        sheet.base.empty() ? QStringLiteral("único") : QString::fromStdString(sheet.base);
    const QString subtitle = QStringLiteral("tamanho %1 · medidas na linha de costura (%2)")
                                 .arg(base, units::unitName(units::current()));
    // The section title returns a height, so y is added to get the grid's top.
    const double gridTop =
        y + drawSectionTitle(p, content.left(), y, s, QStringLiteral("MOLDES"), subtitle);
    p.save();
    if (sheet.moldes.empty()) {
        p.setFont(sheetFont(3.2, s, false));
        p.setPen(colors::grey);
        p.drawText(QRectF(content.left(), gridTop, content.width(), 20 * s),
                   Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Nenhum molde nesta modelagem."));
        p.restore();
        return;
    }
    // The cells below point into this vector, so it is filled completely before the first pointer
    // is taken and must outlive the drawing.
    std::vector<TechSheetMould> shown;
    shown.reserve(sheet.moldes.size());
    for (const TechSheetMould& m : sheet.moldes)
        shown.push_back(uprightMould(m));
    // The measures' sizes in mm on paper, for the room the layout keeps beside short lines.
    p.setFont(measureFont(s));
    const QFontMetricsF metrics = metricsOn(p);
    const auto sizeOf = [&metrics, s](const QString& text) {
        // Divided by s to get mm on paper, the unit layoutMouldCells works in.
        return QSizeF(metrics.horizontalAdvance(text) / s, metrics.height() / s);
    };
    const QFontMetricsF cutMetrics(sheetFont(2.4, s, false), p.device());
    std::vector<MouldCell> cells;
    cells.reserve(shown.size());
    for (const TechSheetMould& m : shown) {
        MouldCell cell{&m};
        const auto [vertical, horizontal] = dimensionTexts(m, sheet.base);
        cell.verticalText = sizeOf(vertical);
        cell.horizontalText = sizeOf(horizontal);
        // A hair over the text, so that eliding at the cell's width keeps it whole.
        cell.cutLineWidth = std::ceil(cutMetrics.horizontalAdvance(cutLineText(m)) + 1) / s;
        cells.push_back(cell);
    }
    const double availW = content.width() / s;
    const double availH = (content.bottom() - 6 * s - gridTop) / s;
    const double scale = chooseMouldScale(cells, availW, availH);
    // The trial layouts stored nothing, so this call gives the cells their places at the chosen
    // scale. Its result is not needed: `placed` tells which cells got one.
    layoutMouldCells(cells, scale, true, availW, availH);
    // Moulds that find no place even at the smallest scale stay off this page; the mould list
    // on the next page still names them.
    for (const MouldCell& cell : cells) {
        if (cell.placed)
            drawMouldCell(p, cell, scale, s, QPointF(content.left(), gridTop), sheet.base);
    }
    p.setFont(sheetFont(2.4, s, false));
    p.setPen(colors::grey);
    p.drawText(QRectF(content.left(), content.bottom() - 10 * s, content.width(), 4 * s),
               Qt::AlignRight | Qt::AlignVCenter, scaleNote(scale));
    p.restore();
}

} // namespace techsheet
