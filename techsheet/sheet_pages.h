// The technical sheet painted as A4 portrait pages: page 1 ("FICHA TÉCNICA") with the report
// header band, the garment's fields, the front and back drawings and a true-to-scale grid of
// the moulds; the continuation pages after it (continuation_pages.h); the same footer on every
// page. The same painters serve the on-screen preview, the printer and the PDF writer.
//
// Page geometry. Every page's content is 190 × 277 mm (A4 less 10 mm margins). Painters take
// the content rectangle in device units and the scale s = content width / 190 (device units
// per mm); every length below is in mm on paper and multiplied by s; y points down. Mould
// points are in mm with y up and are turned at the grid.
//
// Fonts are the application's default font at pixel size max(4, round(h × s)) for a height of
// h mm; colours are fixed (not the theme's). Every primitive painter saves the painter's state
// on entry and restores it on exit.
//
// GUI thread: fonts, the default locale, the display unit and the print header settings.
#pragma once

#include "pattern/model_fields.h"
#include "techsheet/tech_sheet.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <string>
#include <vector>

class QPaintDevice;
class QPainter;

namespace techsheet {

// The fixed colours of the sheet.
namespace colors {
inline const QColor ink{20, 33, 61};          // titles, values, outlines, table text
inline const QColor grey{107, 114, 128};      // footer, labels, subtitles, captions
inline const QColor line{200, 205, 214};      // boxes, cells, rules
inline const QColor band{238, 241, 246};      // table header band, text-box title band
inline const QColor accent{228, 87, 46};      // "Ref.", accent bars, grain, dimensions
inline const QColor mouldFill{251, 238, 232}; // inside of a mould's cut outline
} // namespace colors

inline constexpr double kContentWidthMm = 190;
inline constexpr double kContentHeightMm = 277;

// The application's font of h mm at scale s, bold (700) or normal (400).
QFont sheetFont(double hMm, double s, bool bold);
// A solid pen of width max(0.4, 0.2 × s), square caps and bevel joins.
QPen thinPen(const QColor& color, double s);

// Paints every page onto a paged device (a printer or PDF writer set to A4 portrait with 10 mm
// margins): the content is the device's whole paint rectangle. False when the painter could
// not begin on the device or did not finish.
[[nodiscard]] bool renderPages(QPaintDevice* device, const TechSheet& sheet);
// Page i (from 0) into content: antialiasing on, page 0 by drawFirstPage, the others by
// drawContinuationPage with i − 1, then the footer.
void drawPage(QPainter& p, const QRectF& content, const TechSheet& sheet, int index);
// 1 + the continuation pages of paginate; at least 2.
int pageCount(const TechSheet& sheet);

void drawFirstPage(QPainter& p, const QRectF& content, const TechSheet& sheet, double s);
// A rule 4 mm above the bottom; "Ficha técnica[ · referência] · dd/MM/yyyy" on the left,
// "Página i+1 de n" on the right.
void drawFooter(QPainter& p, const QRectF& content, double s, const TechSheet& sheet,
                int pageIndex);
// The page title and "Ref. %1"; returns the y below them.
double drawSheetTitle(QPainter& p, const QRectF& content, double top, double s,
                      const TechSheet& sheet, const QString& title);
// A bold section title, its grey subtitle and the accent bar; returns the height taken.
double drawSectionTitle(QPainter& p, double x, double y, double s, const QString& title,
                        const QString& subtitle);
// A white cell with its label in upper case and its value ("—" when empty).
void drawFieldCell(QPainter& p, const QRectF& cell, double s, const QString& label,
                   const QString& value);

// The value of key in dados; empty when absent.
QString fieldText(const TechSheet& sheet, const std::string& key);
// The value of the garment's field (pattern/model_fields.h) in dados; empty when absent.
QString fieldText(const TechSheet& sheet, pattern::ModelFieldId field);
// The field's label, as the pages name it.
QString fieldLabel(pattern::ModelFieldId field);
// The sizes joined by " · "; with none, the base size; with neither, "sem grade".
QString sizeGridText(const TechSheet& sheet);

// How many of a mould to cut: "2 (par)" for a pair (twice the pieces per garment), else the
// number, followed by " na dobra" for a mould kept on its fold.
QString cutCountText(const TechSheetMould& m);

// (minX, minY, maxX, maxY) of a point list; an empty list gives (0, 0, −1, −1).
struct PointBox
{
    double minX = 0, minY = 0, maxX = -1, maxY = -1;
};
PointBox pointBounds(const std::vector<core::Vec2>& points);

// One cell of the moulds grid: mm on paper from the grid's top-left corner.
struct MouldCell
{
    const TechSheetMould* mould = nullptr;
    double w = 0, h = 0, x = 0, y = 0;
    bool placed = false; // set by a layout with apply
    // The measures written at the mould's vertical and horizontal dimension lines, in mm on
    // paper: their length along the text and their height. Set before the layout; empty sizes
    // ask no room of it.
    QSizeF verticalText{}, horizontalText{};
    // Room in mm left of the mould for a vertical measure written level beside its line; set
    // by a layout with apply.
    double left = 0;
    // The length in mm of the cut line written over the mould ("Cortar 2 (par) · tecido 1"),
    // set before the layout: the cell is at least as wide, so that the line is written whole.
    double cutLineWidth = 0;
};

// Whether a measure `textLength` long is written on its dimension line `lineLength` long,
// between the end marks (with room to spare at both ends); any unit, both in the same.
bool measureFitsLine(double textLength, double lineLength, double s);

// Lays the cells in rows at `scale` (paper mm per mould mm) within availW × availH mm, tallest
// first; a cell is max(30, cutLineWidth, width × scale + 12) × (height × scale + 17.5) mm, the
// cut outline's box. A measure that does not fit on its line (measureFitsLine, the seam line's
// extent at `scale`) is written beside it: the cell is wider by the room a vertical measure written
// level needs left of the mould (`left`) beyond the 5 mm left of its line, and 1.2 mm higher for a
// horizontal measure written under its end marks. False when one does not fit; with apply the
// cells are placed up to the one that failed and the rest stay unplaced.
bool layoutMouldCells(std::vector<MouldCell>& cells, double scale, bool apply, double availW,
                      double availH);
// The scale of the grid: 1/2000 when even that fails; otherwise the best fit found by bisection
// between 1/2000 and 1/2, rounded down to the first standard scale 1/2 … 1/100 not above it, or
// the best fit itself below 1/100.
double chooseMouldScale(std::vector<MouldCell>& cells, double availW, double availH);
// "Escala 1:%1": 1 / scale without decimals within 0.01 of a whole number, else with one.
QString scaleNote(double scale);
// The page box an end mark of a dimension line covers: the tick of 1.2 mm to either side across
// the line and the oblique stroke of 0.8 mm through the end.
QRectF dimensionEndBox(QPointF end, bool vertical, double s);

// Where the measure of a vertical dimension line at page x from top to bottom goes, for a text
// of the given size (page units, as written level). When it fits between the end marks
// (measureFitsLine) it reads from below along the line, its foot 1 mm left of the line, centred
// on it (`box` as tall as the text is long). Otherwise it is written level beside the line, its
// right end clear of the end marks' ticks, centred on the line but never above `ceiling` (what
// is written above the mould), so it never runs past the ends of a short line.
struct DimensionLabel
{
    QRectF box;
    bool alongLine = true; // turned by −90°, read from below; else level
};
DimensionLabel verticalDimensionLabel(double x, double top, double bottom, QSizeF text, double s,
                                      double ceiling);
// The top of the measure of a horizontal dimension line at page y, from left to right: 0.4 mm
// under the line when the text fits between the end marks, otherwise under the end marks'
// ticks, so that a measure longer than its line never runs across them.
double horizontalDimensionLabelTop(double y, double left, double right, double textLength,
                                   double s);

// A mould as page 1 draws it: turned by the least angle that lays its length axis
// (pattern::lengthAxis: its grain, its own axes at 45° to a bias grain, or the long side of its
// tightest box) along the page's vertical or horizontal, the vertical at 45°, so that its two
// dimension lines run along and across it. A mould whose axis already runs along x or y is
// drawn as the draft has it.
TechSheetMould uprightMould(const TechSheetMould& m);
// Whether the mould's length axis runs nearer the vertical than the horizontal (at 45°, the
// vertical): its vertical dimension line then gives its length ("Compr."), otherwise its width.
bool lengthRunsVertically(const TechSheetMould& m);

// One mould cell with its outlines, grain, name, cut line and measures.
void drawMouldCell(QPainter& p, const MouldCell& cell, double scale, double s, QPointF origin,
                   const std::string& baseSize);

} // namespace techsheet
