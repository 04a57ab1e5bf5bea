// Where the pattern preview puts everything, in widget pixels, apart from the painting so that
// the scale and the label choices can be checked without reading pixels.
#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

#include "ui/import/pattern_preview.h"

namespace preview_detail {

// Margins of the drawing area in pixels, and the gap after each piece and row in mm.
inline constexpr double kAreaLeft = 78;
inline constexpr double kAreaTop = 14;
inline constexpr double kAreaRight = 14;
inline constexpr double kAreaBottom = 40;
inline constexpr double kGapMm = 40;

struct PlacedPiece
{
    QPolygonF outline;
    std::vector<QPolygonF> internalLines;
    QRectF box;    // mapped bounding box
    QString label; // the text drawn centred in box; empty: none
};

struct PlacedRow
{
    QRectF sizeBox; // 54 x 26, vertically centred on the row band
    QColor colour;
    std::vector<PlacedPiece> pieces;
};

struct Layout
{
    double scale = 0; // pixels per mm
    std::vector<PlacedRow> rows;
};

// The colour of a row: sizeColors entry (index mod 16) for an index >= 0, else the colour of
// pieces without size.
QColor rowColour(int colourIndex);

// The text that fits a piece box of `box` pixels in the small font `small`: the name with " ×n"
// for a count above 1 when it fits with room to spare, else the number after a leading "PEÇA "
// when at least that fits, else nothing.
QString pieceLabel(const PreviewPiece& piece, QSizeF box, const QFontMetricsF& small);

// The whole layout for a widget of `size` pixels.
Layout layoutRows(const std::vector<PreviewRow>& rows, const std::vector<int>& colourIndices,
                  QSize size, const QFontMetricsF& small);

} // namespace preview_detail
