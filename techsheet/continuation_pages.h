// The pages of a technical sheet after page 1: the mould list ("LISTA DE MOLDES"), the measures
// of every mould in every size ("MEDIDAS POR TAMANHO", with two sizes or more), the fabric
// consumption of the marker ("CONSUMO", with a marker block) and the long texts above three
// signature lines. Tables are split across pages by rows; a slice that goes on from an earlier
// page is titled "… (continuação)".
//
// Lengths in mm on paper times the scale s, as in sheet_pages.h. GUI thread (fonts, the
// default locale, the display unit, the print header settings).
#pragma once

#include "techsheet/tech_sheet.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

namespace techsheet {

struct TableColumn
{
    QString header;
    double weight = 1;
    Qt::Alignment align = Qt::AlignLeft;
};

struct SheetTable
{
    QString title;
    QString subtitle;
    std::vector<TableColumn> columns;
    std::vector<QStringList> rows;
    int boldColumn = -1;   // besides column 0; −1 for none
    double fontSize = 2.6; // mm
};

struct PageBlock
{
    enum Kind { TableSlice = 0, Consumption = 1, Texts = 2 };
    int kind = TableSlice;
    int table = 0;    // index into buildTables
    int firstRow = 0; // slice of the table's rows, end excluded
    int endRow = 0;
    bool continued = false; // the slice does not start the table
};

using ContinuationPage = std::vector<PageBlock>;

// The mould list's "Margem" cell, in the display unit without its name: the allowance the
// mould's sewn edges mostly carry (the piece's own when any side keeps it, else the one most
// sides carry, the smaller on a tie), then those that differ from it as shown: hems as
// "barra", the other sides as "lados", each one value, two joined by " e ", or the range of
// three or more ("1,00 · barra 4,00 · lados 1,50"). Without known edges, `margem`.
QString allowanceText(const TechSheetMould& m);

// The mould list and, with two sizes or more, the measures per size; none without moulds.
std::vector<SheetTable> buildTables(const TechSheet& sheet);
// The continuation pages; never empty (the texts block always has a place).
std::vector<ContinuationPage> paginate(const TechSheet& sheet);
// The room in mm pagination keeps at the top of a page: the title's line height, 17 mm more
// when the header band is drawn, and 3 mm.
double headerReserveMm();

// Continuation page `index` (from 0); an index outside the pages paints only the header band
// and the title.
void drawContinuationPage(QPainter& p, const QRectF& content, const TechSheet& sheet, double s,
                          int index);
// A table with its header band at (x, y); returns the height painted (device units).
double drawTable(QPainter& p, double x, double y, double width, double s,
                 const std::vector<TableColumn>& columns, const std::vector<QStringList>& rows,
                 double fontSize, int boldColumn);
// A titled text box; returns its height.
double drawTextBox(QPainter& p, double x, double y, double w, double h, double s,
                   const QString& title, const QString& text);
// The height (device units) a text box of `width` device units needs for the text.
double textBoxHeight(const QString& text, double width, double s);

} // namespace techsheet
