// The picture of what an import will create: every piece that goes into the marker, one row per
// size, all scaled together so the whole set fits the widget, each row in its size's colour, with
// the piece names and a 10 cm scale bar. It draws shapes only; files, quantities and the marker
// are the import dialog's business, which hands it new rows after every change.
//
// Coordinates of the pieces are millimetres as the piece builder produced them; the widget maps
// them with one uniform scale and no rotation, the drawing's y axis pointing down the screen.
// Nothing is cached: every paint maps all points again (meant for the few hundred pieces of one
// import). GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "core/geometry/vec2.h"

// One piece as the preview draws it.
struct PreviewPiece
{
    std::vector<core::Vec2> outline;                    // mm
    std::vector<std::vector<core::Vec2>> internalLines; // mm, polylines
    QString name;
    int count = 1; // copies per garment, at least 1
};

// The pieces of one size.
struct PreviewRow
{
    QString label; // the size name, or "—" for pieces without size
    std::vector<PreviewPiece> pieces;
};

class PatternPreview : public QWidget
{
    Q_OBJECT

  public:
    // Empty, at least 420 x 260, expanding both ways.
    explicit PatternPreview(QWidget* parent = nullptr);

    // Replaces the rows and their colour indices (into sizeColors, -1 for a row without size;
    // a row without an index counts as -1) and schedules a repaint.
    void setRows(std::vector<PreviewRow> rows, std::vector<int> colourIndices);

    const std::vector<PreviewRow>& rows() const { return rows_; }
    const std::vector<int>& colourIndices() const { return colourIndices_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<PreviewRow> rows_;
    std::vector<int> colourIndices_;
};
