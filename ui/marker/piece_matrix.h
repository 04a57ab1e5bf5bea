// The piece-by-size quantity grid: how many copies of each pattern piece go into a marker in
// each size. Rows are pieces, columns sizes; a cell holds a quantity, 0 meaning the piece is
// suppressed in that size (known to the marker, not laid on the fabric). The user types into
// one cell at a time (a click selects that cell alone, Ctrl and Shift extend the selection,
// and what is typed changes the cell it is typed in), fills a whole selection with
// "Preencher selecionadas", and switches a whole size (a click on its header) or a whole piece
// (a click on its name) off and on again; a cell switched on again gets back the last quantity
// of 1 or more it had.
//
// The widget owns no marker data: the caller loads a flat list of PieceQuantity records, may
// listen to changed(), and reads the edited list back. Used by the properties dialog of a
// marker and by the import dialog. GUI thread only.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QMouseEvent;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

// One (model, piece, size) with its quantity.
struct PieceQuantity
{
    std::string model; // may be empty
    std::string piece;
    std::string size; // empty for a piece without size
    int quantity = 0; // copies; 0 = suppressed
    // What the cell gets back when it is switched on again; callers give the piece's own count,
    // at least 1. Carries no meaning in the list quantities() returns.
    int defaultQuantity = 1;
    friend bool operator==(const PieceQuantity&, const PieceQuantity&) = default;
};

namespace piece_matrix_detail {
class SizeHeader;
} // namespace piece_matrix_detail

class PieceMatrix : public QWidget
{
    Q_OBJECT

  public:
    // Item data of the size cells.
    static constexpr int CellActiveRole = Qt::UserRole + 10;  // bool: the combination exists
    static constexpr int CellRestoreRole = Qt::UserRole + 11; // int: quantity when switched on
    static constexpr int CellColourRole = Qt::UserRole + 12;  // int: size position, -1 no size

    explicit PieceMatrix(QWidget* parent = nullptr);

    // Replaces the whole grid: sizes in garment-size order, pieces by model then name (numbers
    // by value, core::naturalLess), records repeating a combination added up. Emits nothing.
    void setQuantities(const std::vector<PieceQuantity>& list);

    // One record per existing combination, row by row from the top, left to right; a cell that
    // holds no number or one below 1 gives 0. defaultQuantity is left at 1.
    std::vector<PieceQuantity> quantities() const;

    // The user's actions, each ending in changed() when it wrote anything. Only cells of
    // existing combinations are touched.
    // Size column `column` (1 and up) off when any of its cells is above 0, else on again.
    void toggleColumn(int column);
    // Every size of row `row` off when any is above 0, else on again.
    void toggleRow(int row);
    // The quantity box's value into every selected cell (nothing selected: nothing happens).
    void fillSelected();
    // Selects every existing combination's cell and focuses the grid.
    void selectAllCells();

    // Garments cut of a cell's model and size: the total under the grid counts the marker's
    // pieces, each cell's quantity times its garments. Without it a cell counts once (the
    // pieces of one garment of every size).
    using GarmentsOf = std::function<int(const std::string& model, const std::string& piece,
                                         const std::string& size)>;
    void setGarments(GarmentsOf garmentsOf);
    // "Total: <b>%1</b> peça(s)" again, after the garments changed.
    void updateTotal();

  signals:
    // After every user action that changed quantities, once per action.
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Column 0 stretches while the names fit beside the sizes; where the sizes take the room
    // the names keep their own width and the grid scrolls sideways.
    void fitNameColumn();
    // Writes quantity q into a size cell with its look; q >= 1 also becomes the restore value.
    void setCellQuantity(QTableWidgetItem* item, int q);
    // Toggles the given active cells: off when any holds a quantity, else back to their
    // restore values.
    void toggleCells(const std::vector<QTableWidgetItem*>& cells);
    // A cell's editor committed: the cell takes its number (below 1: 0), no other cell does.
    void onItemChanged(QTableWidgetItem* item);
    // A plain left press on a cell of a selection of several leaves that cell the only one.
    void collapseSelectionOnPress(const QMouseEvent* event);
    // The cell at (row, column) when it is an existing combination, else null.
    QTableWidgetItem* activeCell(int row, int column) const;

    QTableWidget* grid_;
    piece_matrix_detail::SizeHeader* header_;
    QSpinBox* quantityBox_;
    QLabel* totalLabel_;
    std::vector<std::string> sizes_;                        // size of column c is sizes_[c - 1]
    std::vector<std::pair<std::string, std::string>> rows_; // (model, piece) of each row
    int nameWidth_ = 0; // what the longest piece name needs, at most 200 pixels
    bool multiModel_ = false;
    GarmentsOf garmentsOf_;
    bool updating_ = false;
};
