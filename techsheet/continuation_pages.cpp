/*
 * Turns a technical sheet into pages of mould tables, fabric consumption, free texts and signature
 * lines, and paints one of those pages. buildTables() makes the rows as text, paginate() assigns
 * row ranges and blocks to pages in millimetres, and drawContinuationPage() repeats both steps
 * before painting the chosen page at s device units per millimetre. No layout is kept between
 * calls, so the sheet, the units and the print header settings must stay the same while a set of
 * pages is printed. The heights in paginate() are written out separately from those in the drawing
 * functions, and the two sets have to change together.
 */
#include "techsheet/continuation_pages.h"

#include "core/units/units.h"
#include "marker/figures.h"
#include "marker/print/print_options.h"
#include "marker/print/report_header.h"
#include "techsheet/sheet_pages.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace techsheet {
namespace {

// Formats with the default locale, so the decimal separator follows it, and always shows the given
// number of decimals.
QString number(double v, int decimals)
{
    return QLocale().toString(v, 'f', decimals);
}

using pattern::ModelFieldId;

// Returns null for a size without measures and adds nothing to the map. The pointer refers into
// the mould and is valid only while its measures are unchanged.
const PieceMeasures* measuresOf(const TechSheetMould& m, const std::string& size)
{
    const auto it = m.medidas.find(size);
    return it == m.medidas.end() ? nullptr : &it->second;
}

// Allowances as shown, each with the sides that carry it, in ascending order of value.
using ShownAllowances = std::vector<std::pair<double, std::int64_t>>;

// The allowances of one kind (hems or other sides) as shown: each text once, taking the first
// value that reads so and the sides of every entry that does. One pass, whatever the count.
class ShownAllowancesBuilder
{
  public:
    void add(double allowance, int sides)
    {
        // The displayed text is the key, so two values that differ by less than the shown
        // precision count as one. If 10 with 3 sides and 10.001 with 2 read the same, the result
        // is a single entry of 10 with 5 sides.
        const QString text = units::toText(allowance);
        auto it = index_.constFind(text);
        if (it == index_.constEnd()) {
            // The size is read before the entry is appended, so it is the index that the new entry
            // is about to get.
            it = index_.insert(text, list_.size());
            list_.emplace_back(allowance, 0);
        }
        list_[it.value()].second += sides;
    }
    // Callable only on an rvalue, because it gives the list away and the sorting makes the stored
    // indexes wrong. Pairs compare by value first, which gives the ascending order that
    // valuesText() and allowanceText() rely on.
    ShownAllowances sorted() &&
    {
        std::sort(list_.begin(), list_.end());
        return std::move(list_);
    }

  private:
    ShownAllowances list_;
    QHash<QString, size_t> index_;
};

// One value, two joined by " e ", or the range of three or more.
QString valuesText(const ShownAllowances& list)
{
    if (list.size() == 1)
        return units::toText(list.front().first);
    if (list.size() == 2)
        return QStringLiteral("%1 e %2").arg(units::toText(list[0].first),
                                             units::toText(list[1].first));
    return QStringLiteral("%1–%2").arg(units::toText(list.front().first),
                                       units::toText(list.back().first));
}

void drawConsumption(QPainter& p, const QRectF& content, double& y, double s,
                     const TechSheet& sheet)
{
    y += drawSectionTitle(p, content.left(), y, s, QStringLiteral("CONSUMO"),
                          QStringLiteral("do encaixe \"%1\"").arg(sheet.nome));
    // Without garments in the marker there is nothing to divide by, so the last cell shows a note
    // in place of a figure.
    const bool garments = sheet.pecas >= 1;
    const std::pair<QString, QString> cells[] = {
        {QStringLiteral("Largura do tecido"),
         QStringLiteral("%1 m").arg(number(sheet.largura / 1000, 2))},
        {QStringLiteral("Comprimento do risco"),
         QStringLiteral("%1 m").arg(marker_figures::length(sheet.comprimento, 1000, 3))},
        {QStringLiteral("Aproveitamento"),
         QStringLiteral("%1%").arg(marker_figures::efficiencyPercent(sheet.aproveitamento, 2))},
        {garments ? QStringLiteral("Consumo por peça (%1 no risco)").arg(sheet.pecas)
                  : QStringLiteral("Consumo por peça"),
         garments ? QStringLiteral("%1 m").arg(number(sheet.porPeca / 1000, 3))
                  : QStringLiteral("sem grade")},
    };
    const double w = content.width() / 4;
    double x = content.left();
    for (const auto& [label, value] : cells) {
        drawFieldCell(p, QRectF(x, y, w, 10.5 * s), s, label, value);
        x += w;
    }
    // Pieces off the fabric or overlapping, in the gap under the cells: the figures above count
    // only the pieces on the fabric.
    if (!sheet.aviso.isEmpty()) {
        // The notice spans 11.3 to 15.3 mm below the top of the cells, inside the 16.5 mm added to
        // y below, so it takes no extra height and paginate() need not know about it.
        p.save();
        p.setPen(QColor(204, 47, 47));
        p.setFont(sheetFont(2.8, s, true));
        p.drawText(QRectF(content.left(), y + 11.3 * s, content.width(), 4 * s),
                   Qt::AlignLeft | Qt::AlignVCenter, sheet.aviso);
        p.restore();
    }
    // The cells and the gap after them; with the 8 mm counted for the title they make the 24.5 mm
    // that paginate() adds for this block.
    y += 10.5 * s + 6 * s;
}

// Fills the rest of the page: two boxes side by side, the remarks below them at full width, and
// three signature lines fixed to the bottom. y is taken by value because nothing is placed after
// this block.
void drawTexts(QPainter& p, const QRectF& content, double y, double s, const TechSheet& sheet)
{
    const QString trims = fieldText(sheet, ModelFieldId::Trims);
    const QString assembly = fieldText(sheet, ModelFieldId::Assembly);
    const QString remarks = fieldText(sheet, ModelFieldId::Notes);
    const double col = (content.width() - 4 * s) / 2;
    const double j =
        std::max({textBoxHeight(trims, col, s), textBoxHeight(assembly, col, s), 28 * s});
    const double k = std::max(22 * s, textBoxHeight(remarks, content.width(), s));
    // Keeps 20 mm free above the bottom edge for the signatures and the space before them. The
    // floor of 30 mm keeps the box heights positive even when y is already near the bottom.
    const double room = std::max(content.bottom() - 6 * s - 14 * s - y, 30 * s);
    double j2 = 0, k2 = 0;
    // When the wanted heights do not fit, both rows shrink by the same factor. Otherwise the spare
    // height is shared in proportion: with s = 1, room 100, j = 28 and k = 22, j2 is 28 * 96 / 50
    // = 53.76 and k2 takes the remaining 42.24.
    if (room < 4 * s + k + j) {
        const double factor = room / (4 * s + k + j);
        j2 = j * factor;
        k2 = k * factor;
    } else {
        j2 = j * (room - 4 * s) / (k + j);
        k2 = room - 4 * s - j2;
    }
    drawTextBox(p, content.left(), y, col, j2, s, fieldLabel(ModelFieldId::Trims), trims);
    drawTextBox(p, content.left() + col + 4 * s, y, col, j2, s, fieldLabel(ModelFieldId::Assembly),
                assembly);
    drawTextBox(p, content.left(), y + j2 + 4 * s, content.width(), k2, s,
                fieldLabel(ModelFieldId::Notes), remarks);

    p.save();
    p.setPen(QPen(colors::ink, std::max(0.4, 0.2 * s)));
    p.setFont(sheetFont(2.6, s, false));
    const double colW = (content.width() - 8 * s) / 3;
    // The signature lines are measured from the bottom of the content, not from the boxes, so they
    // stay in the same place on the page whatever the texts need.
    const double lineY = content.bottom() - 10 * s;
    const char* labels[] = {"Modelista", "Pilotagem", "Aprovação"};
    for (int i = 0; i < 3; ++i) {
        const double x = content.left() + i * (colW + 4 * s);
        p.drawLine(QPointF(x, lineY), QPointF(x + colW, lineY));
        p.drawText(QRectF(x, lineY + 0.5 * s, colW, 4 * s), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromUtf8(labels[i]) + QStringLiteral(" · data ___/___/____"));
    }
    p.restore();
}

} // namespace

// Picks one common allowance and then names only those that read differently, hems after "barra"
// and other sides after "lados". For a piece allowance of 10 mm with sides of 10 and 15 and a hem
// of 40, shown in centimetres, that gives "1,00 · barra 4,00 · lados 1,50".
QString allowanceText(const TechSheetMould& m)
{
    ShownAllowancesBuilder sideList, hemList;
    for (const MouldAllowance& a : m.margens)
        (a.barra ? hemList : sideList).add(a.margem, a.lados);
    const ShownAllowances sides = std::move(sideList).sorted();
    const ShownAllowances hems = std::move(hemList).sorted();
    // Sheets that carry no list of allowances fall back to the piece's own value.
    if (sides.empty() && hems.empty())
        return units::toText(m.margem);
    // Hems supply the common value only when there are no other sides, so a wide hem cannot
    // displace the allowance of ordinary sides.
    const ShownAllowances& pool = sides.empty() ? hems : sides;
    const QString own = units::toText(m.margem);
    // The piece's own allowance is preferred whenever some edge carries it, even if another value
    // is carried by more edges. The comparison uses the text, as the builder does, so values that
    // look equal are equal here.
    auto common = std::find_if(pool.begin(), pool.end(),
                               [&own](const auto& a) { return units::toText(a.first) == own; });
    if (common == pool.end()) // the first of the most carried is the smallest of them
        common = std::max_element(pool.begin(), pool.end(),
                                  [](const auto& a, const auto& b) { return a.second < b.second; });
    const QString commonText = units::toText(common->first);
    // A hem that reads the same as the common value is dropped too, so the text does not reveal
    // that such a hem exists.
    const auto differing = [&commonText](const ShownAllowances& list) {
        ShownAllowances out;
        for (const auto& a : list) {
            if (units::toText(a.first) != commonText)
                out.push_back(a);
        }
        return out;
    };
    QString text = commonText;
    if (const ShownAllowances h = differing(hems); !h.empty())
        text += QStringLiteral(" · barra ") + valuesText(h);
    if (const ShownAllowances o = differing(sides); !o.empty())
        text += QStringLiteral(" · lados ") + valuesText(o);
    return text;
}

// The order of the tables matters: paginate() treats index 1 as the measures table with its paired
// rows, and page blocks refer to tables by index. A sheet without moulds gives no tables, and one
// with fewer than two sizes gives only the mould list.
std::vector<SheetTable> buildTables(const TechSheet& sheet)
{
    std::vector<SheetTable> tables;
    if (sheet.moldes.empty())
        return tables;
    const QString unit = units::unitName(units::current());
    const QString base =
        sheet.base.empty() ? QStringLiteral("único") : QString::fromStdString(sheet.base);

    SheetTable list;
    list.title = QStringLiteral("LISTA DE MOLDES");
    list.subtitle = QStringLiteral("tamanho %1 · medidas em %2").arg(base, unit);
    list.fontSize = 2.6;
    // The margin column holds the allowances that differ too ("1,00 · barra 4,00 · lados 1,50").
    list.columns = {{QStringLiteral("Molde"), 3.0, Qt::AlignLeft},
                    {QStringLiteral("Tecido"), 0.9, Qt::AlignHCenter},
                    {QStringLiteral("Cortar"), 1.2, Qt::AlignHCenter},
                    {QStringLiteral("Margem"), 3.4, Qt::AlignRight},
                    {QStringLiteral("Compr."), 1.2, Qt::AlignRight},
                    {QStringLiteral("Largura"), 1.2, Qt::AlignRight},
                    {QStringLiteral("Perímetro"), 1.2, Qt::AlignRight},
                    {QStringLiteral("Área (m²)"), 1.2, Qt::AlignRight}};
    for (const TechSheetMould& m : sheet.moldes) {
        // A mould without measures in the base size is listed with zeros, whereas the table by
        // size shows a dash for a missing size.
        const PieceMeasures* v = measuresOf(m, sheet.base);
        const PieceMeasures zero;
        const PieceMeasures& mv = v ? *v : zero;
        list.rows.push_back({QString::fromStdString(m.nome), QString::number(m.tecido),
                             cutCountText(m), allowanceText(m), units::toText(mv.height),
                             units::toText(mv.width), units::toText(mv.perimeter),
                             number(mv.area / 1000000, 3)});
    }
    tables.push_back(std::move(list));

    if (sheet.tamanhos.size() >= 2) {
        SheetTable sizes;
        sizes.title = QStringLiteral("MEDIDAS POR TAMANHO");
        sizes.subtitle = QStringLiteral("na linha de costura, em %1").arg(unit);
        // Up to 10 sizes use the larger type; from 11 on it shrinks, which also lowers the rows,
        // since their height is twice the font size.
        sizes.fontSize = sheet.tamanhos.size() < 11 ? 2.4 : 2.0;
        sizes.columns = {{QStringLiteral("Molde"), 3.0, Qt::AlignLeft},
                         {QStringLiteral("Medida"), 1.6, Qt::AlignLeft}};
        for (size_t i = 0; i < sheet.tamanhos.size(); ++i) {
            const std::string& size = sheet.tamanhos[i];
            QString header = QString::fromStdString(size);
            if (size == sheet.base) {
                header += QStringLiteral(" (base)");
                // The two leading columns shift the index by 2, so a base size in first place
                // makes column 2 bold. If the base name occurs twice, the first column keeps the
                // bold.
                if (sizes.boldColumn < 0)
                    sizes.boldColumn = static_cast<int>(i) + 2;
            }
            sizes.columns.push_back({header, 1.4, Qt::AlignRight});
        }
        for (const TechSheetMould& m : sheet.moldes) {
            QStringList heights{QString::fromStdString(m.nome), QStringLiteral("Comprimento")};
            // The name cell of the second row is left blank, so the two rows read as one mould.
            // paginate() relies on there being exactly two rows per mould.
            QStringList widths{QString(), QStringLiteral("Largura")};
            for (const std::string& size : sheet.tamanhos) {
                const PieceMeasures* v = measuresOf(m, size);
                heights << (v ? units::toText(v->height) : QStringLiteral("—"));
                widths << (v ? units::toText(v->width) : QStringLiteral("—"));
            }
            sizes.rows.push_back(heights);
            sizes.rows.push_back(widths);
        }
        tables.push_back(std::move(sizes));
    }
    return tables;
}

// Height in millimetres to set aside for the report header and the sheet title. The title font is
// measured at 60 pixels and divided by 10, that is, at 10 pixels per millimetre; the 17 mm band
// counts only if there is a logo or a company name. It needs a running QGuiApplication for the
// font.
double headerReserveMm()
{
    QFont title = QGuiApplication::font();
    title.setPixelSize(60);
    title.setWeight(QFont::Bold);
    const PrintOptions header = loadPrintHeader();
    const bool band =
        header.ourLogo || !header.companyLogo.isEmpty() || !header.companyName.trimmed().isEmpty();
    return QFontMetricsF(title).lineSpacing() / 10 + (band ? 17 : 0) + 3;
}

// Fills pages from top to bottom, with `used` as the height taken on the current one. The result
// has at least one page, and the texts are always the last block of the last page.
std::vector<ContinuationPage> paginate(const TechSheet& sheet)
{
    std::vector<ContinuationPage> pages(1);
    double used = 0;
    const double room = kContentHeightMm - headerReserveMm() - 6;
    const auto newPage = [&] {
        pages.emplace_back();
        used = 0;
    };
    const std::vector<SheetTable> tables = buildTables(sheet);
    for (size_t t = 0; t < tables.size(); ++t) {
        const int rows = static_cast<int>(tables[t].rows.size());
        // Row height in millimetres, the same rule as in drawTable(): 5.2 for the mould list with
        // its 2.6 type.
        const double r = 2 * tables[t].fontSize;
        int first = 0;
        bool continued = false;
        while (first < rows) {
            // Rows that still fit after 8 mm of section title and one header row. With 200 mm free
            // and rows of 5.2, (200 - 8 - 5.2) / 5.2 = 35.9 gives 35. The small addition keeps an
            // exact fit from being rounded down by floating-point error.
            int fit = static_cast<int>(std::floor((room - used - 8 - r) / r + 1e-6));
            // The measures table has two rows per mould: a mould is never split.
            if (t == 1 && fit % 2 != 0)
                fit -= 1;
            // A lone row is accepted only if it finishes the table; otherwise the slice moves to a
            // fresh page. On a page that is already empty, two rows are forced, because moving on
            // again would never end.
            if (fit < 2 && (fit < 1 || fit < rows - first)) {
                if (used > 0) {
                    newPage();
                    continue;
                }
                fit = 2;
            }
            const int end = std::min(first + fit, rows);
            // The row range is half open, from first up to but not including end, so the next
            // slice starts at end.
            pages.back().push_back(
                {PageBlock::TableSlice, static_cast<int>(t), first, end, continued});
            // The extra row is the header, which every slice repeats; 8 is the title and 6 the gap
            // below. Ten rows of 5.2 take 57.2 + 14 = 71.2 mm.
            used += r * (end - first + 1) + 8 + 6;
            continued = true;
            first = end;
            if (first < rows)
                newPage();
        }
    }
    if (sheet.hasMarker) {
        // Only the title and the cells have to fit; the gap of 6 mm below them may run past the
        // end. The test on `used` avoids leaving an empty page behind.
        if (used > 0 && room < used + 8 + 10.5)
            newPage();
        pages.back().push_back({PageBlock::Consumption});
        used += 24.5;
    }
    // Measured at 10 units per millimetre: 930 is half of a 190 mm content width after the 4 mm
    // gap, and 280 and 220 are the minimum heights of 28 and 22 mm in drawTexts(). The results are
    // divided by 10 before being compared with `room`.
    const double m =
        std::max({textBoxHeight(fieldText(sheet, ModelFieldId::Trims), 930, 10),
                  textBoxHeight(fieldText(sheet, ModelFieldId::Assembly), 930, 10), 280.0});
    const double o =
        std::max(220.0, textBoxHeight(fieldText(sheet, ModelFieldId::Notes), 1900, 10));
    // The 4 is the gap between the rows of boxes and the 14 is signature space. Texts too long
    // even for an empty page stay on it, and drawTexts() shrinks their boxes.
    if (used > 0 && room < o / 10 + m / 10 + 4 + 14 + used)
        newPage();
    pages.back().push_back({PageBlock::Texts});
    return pages;
}

// Paints the report header and the sheet title before it checks the index, so an index out of
// range still produces a page with just those two.
void drawContinuationPage(QPainter& p, const QRectF& content, const TechSheet& sheet, double s,
                          int index)
{
    double y = drawReportHeader(p, content, s, loadPrintHeader());
    y = drawSheetTitle(p, content, y, s, sheet, QStringLiteral("FICHA TÉCNICA"));
    const std::vector<ContinuationPage> pages = paginate(sheet);
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return;
    const std::vector<SheetTable> tables = buildTables(sheet);
    for (const PageBlock& block : pages[static_cast<size_t>(index)]) {
        switch (block.kind) {
        case PageBlock::TableSlice: {
            const SheetTable& t = tables[static_cast<size_t>(block.table)];
            const QString title =
                block.continued ? t.title + QStringLiteral(" (continuação)") : t.title;
            const double h = drawSectionTitle(p, content.left(), y, s, title, t.subtitle);
            // Copies only the rows of this slice, which drawTable() draws under a fresh header
            // row.
            const std::vector<QStringList> rows(t.rows.begin() + block.firstRow,
                                                t.rows.begin() + block.endRow);
            const double th = drawTable(p, content.left(), y + h, content.width(), s, t.columns,
                                        rows, t.fontSize, t.boldColumn);
            y += h + th + 6 * s;
            break;
        }
        case PageBlock::Consumption:
            drawConsumption(p, content, y, s, sheet);
            break;
        default:
            drawTexts(p, content, y, s, sheet);
            break;
        }
    }
}

// Draws a header band and the rows in the given width and returns the height used, header
// included, so that the caller can advance y. A negative boldColumn makes no column bold besides
// the first.
double drawTable(QPainter& p, double x, double y, double width, double s,
                 const std::vector<TableColumn>& columns, const std::vector<QStringList>& rows,
                 double fontSize, int boldColumn)
{
    p.save();
    const double total =
        std::accumulate(columns.begin(), columns.end(), 0.0,
                        [](double a, const TableColumn& c) { return a + c.weight; });
    std::vector<double> lefts, widths;
    double cx = x;
    for (const TableColumn& c : columns) {
        // Weights are shares of the total, not millimetres. Those of the mould list add up to
        // 13.3, so across 190 mm the "Molde" column gets 190 * 3 / 13.3, about 42.9 mm.
        const double w = total > 0 ? width * c.weight / total : 0;
        lefts.push_back(cx);
        widths.push_back(w);
        cx += w;
    }
    const double g = 2 * fontSize * s;
    // Measures with the painter's current font and device, so the font must be set before the
    // call; otherwise the text would be shortened for the wrong width. The clamp to 0 covers
    // columns narrower than their padding.
    const auto cellText = [&](size_t col, double top, const QString& text) {
        const QRectF area(lefts[col] + 1.2 * s, top, widths[col] - 2.4 * s, g);
        const QString shown = QFontMetricsF(p.font(), p.device())
                                  .elidedText(text, Qt::ElideRight, std::max(0.0, area.width()));
        p.drawText(area, columns[col].align | Qt::AlignVCenter, shown);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(colors::band);
    p.drawRect(QRectF(x, y, width, g));
    p.setBrush(Qt::NoBrush);
    p.setPen(colors::ink);
    p.setFont(sheetFont(0.92 * fontSize, s, true));
    for (size_t c = 0; c < columns.size(); ++c)
        cellText(c, y, columns[c].header);
    const QFont plain = sheetFont(fontSize, s, false);
    const QFont bold = sheetFont(fontSize, s, true);
    const QPen rule(colors::line, std::max(0.4, 0.15 * s));
    for (size_t k = 0; k < rows.size(); ++k) {
        const double top = y + g * static_cast<double>(k + 1);
        p.setPen(colors::ink);
        // Takes the smaller count, so a row with too few or too many cells cannot index outside
        // the columns or the row.
        const size_t n = std::min(static_cast<size_t>(rows[k].size()), columns.size());
        for (size_t c = 0; c < n; ++c) {
            p.setFont(c == 0 || static_cast<int>(c) == boldColumn ? bold : plain);
            cellText(c, top, rows[k][static_cast<qsizetype>(c)]);
        }
        p.setPen(rule);
        p.drawLine(QPointF(x, top + g), QPointF(x + width, top + g));
    }
    const double height = g * static_cast<double>(rows.size() + 1);
    // The frame is drawn last, over the band and the row rules that reach the edges.
    p.setPen(thinPen(colors::line, s));
    p.drawRect(QRectF(x, y, width, height));
    p.restore();
    return height;
}

// Returns h unchanged, and text that is taller than the box is cut off at the text area, because
// the clipping of drawText() is left on.
double drawTextBox(QPainter& p, double x, double y, double w, double h, double s,
                   const QString& title, const QString& text)
{
    p.save();
    p.setPen(thinPen(colors::line, s));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x, y, w, h));
    p.setPen(Qt::NoPen);
    p.setBrush(colors::band);
    p.drawRect(QRectF(x, y, w, 5.2 * s));
    p.setBrush(Qt::NoBrush);
    p.setFont(sheetFont(2.8, s, true));
    p.setPen(colors::ink);
    p.drawText(QRectF(x + 1.8 * s, y, w - 1.8 * s, 5.2 * s), Qt::AlignLeft | Qt::AlignVCenter,
               title.toUpper());
    p.setFont(sheetFont(3, s, false));
    p.setPen(text.isEmpty() ? colors::grey : colors::ink);
    // The text starts 6.4 mm down, below the 5.2 mm title band, and ends 1 mm above the bottom
    // edge, which accounts for the 7.4. The side margins of 1.8 mm must match the 3.6 in
    // textBoxHeight(), or lines would wrap differently from what was measured.
    p.drawText(QRectF(x + 1.8 * s, y + 6.4 * s, w - 3.6 * s, h - 7.4 * s),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               text.isEmpty() ? QStringLiteral("—") : text);
    p.restore();
    return h;
}

// Gives the height that drawTextBox() needs for this text at this width, in the units of s. An
// empty text is measured as the dash that will be drawn, so it still takes one line.
double textBoxHeight(const QString& text, double width, double s)
{
    const QFontMetricsF fm(sheetFont(3, s, false));
    // The huge height leaves the wrapped text unlimited downwards, and the minimum width of 1
    // keeps the rectangle valid when the box is narrower than its margins.
    const QRectF box = fm.boundingRect(QRectF(0, 0, std::max(1.0, width - 3.6 * s), 1e7),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                       text.isEmpty() ? QStringLiteral("—") : text);
    // The 7.4 mm that drawTextBox() takes from the height, plus 1 mm to spare.
    return box.height() + 8.4 * s;
}

} // namespace techsheet
