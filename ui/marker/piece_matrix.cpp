/*
 * Keeps the edited quantities in the table items themselves: setQuantities builds the grid from
 * the records, and quantities() reads the item texts back, naming each cell through rows_ and
 * sizes_. Toggles, fills and typed edits meet in setCellQuantity, which writes text, look and
 * restore value together. Each of those writes makes the table report a changed item, so the code
 * that writes raises updating_ first and onItemChanged ignores what arrives meanwhile. A user
 * action then refreshes the total and emits changed() once, however many cells it wrote. The
 * viewport's event filter handles resizes and presses before the table does.
 */
#include "ui/marker/piece_matrix.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "core/sizes/size_names.h"
#include "marker/size_colors.h"
#include "ui/foundation/theme.h"

namespace piece_matrix_detail {

// Used for the size headers and for cells above 0: both lie on a size colour, not on a theme
// background, so their text does not follow the theme either.
const QColor kDarkText(20, 20, 20);

// The horizontal header: size sections painted in their size colour with bold dark text.
class SizeHeader : public QHeaderView
{
  public:
    explicit SizeHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // A header made by hand is not clickable by default, and without this sectionClicked would
        // not be emitted.
        setSectionsClickable(true);
    }

    // One entry per section: -2 ordinary painting, -1 grey-blue, 0 and up a size position.
    std::vector<int> sectionColours;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The vector is empty until the first load, so a section without an entry falls back to
        // ordinary painting instead of reading past the end.
        if (logicalIndex < 0 || logicalIndex >= static_cast<int>(sectionColours.size()) ||
            sectionColours[static_cast<size_t>(logicalIndex)] == -2) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // The header paints its sections with one painter, so the pen and font set here must not
        // carry over to the next section.
        painter->save();
        painter->fillRect(rect, sizeColourAt(sectionColours[static_cast<size_t>(logicalIndex)]));
        painter->setPen(kDarkText);
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        painter->setFont(bold);
        painter->drawText(rect, Qt::AlignCenter,
                          model()->headerData(logicalIndex, Qt::Horizontal).toString());
        // The base painting is skipped for size sections, so the line between neighbours is drawn
        // here, on the right edge.
        painter->setPen(QColor(0, 0, 0, 60));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->restore();
    }
};

// Edits a cell with a spin box without arrows, 0 to 999.
class QtyDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* spin = new QSpinBox(parent);
        // Bounds what can be typed, as the quantity box bounds what can be filled in;
        // setQuantities takes the quantities it is given without this limit.
        spin->setRange(0, 999);
        spin->setAlignment(Qt::AlignCenter);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return spin;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* spin = static_cast<QSpinBox*>(editor);
        spin->setValue(index.data(Qt::EditRole).toInt());
        // With the old number selected, the first digit typed replaces it: 5 typed on a 2 gives 5,
        // not 25 or 52.
        spin->selectAll();
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* spin = static_cast<QSpinBox*>(editor);
        // Takes over text still being typed, so that value() below is what the editor shows.
        spin->interpretText();
        // Stored as text, the form setCellQuantity uses: committing the number already there
        // leaves the item unchanged, and no itemChanged follows. Any other number reaches
        // onItemChanged.
        model->setData(index, QString::number(spin->value()), Qt::EditRole);
    }
};

} // namespace piece_matrix_detail

using piece_matrix_detail::kDarkText;

namespace {

const QString kEmDash = QStringLiteral("\u2014");

QString str(const std::string& s)
{
    return QString::fromStdString(s);
}

// A cell's quantity: its text as a base-10 integer, 0 below 1 or when it is no number.
int cellQuantity(const QTableWidgetItem* item)
{
    bool ok = false;
    const int q = item->text().toInt(&ok, 10);
    return ok && q >= 1 ? q : 0;
}

// False for a null item and for the piece names in column 0, which carry no CellActiveRole.
bool isActive(const QTableWidgetItem* item)
{
    return item && item->data(PieceMatrix::CellActiveRole).toBool();
}

} // namespace

PieceMatrix::PieceMatrix(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);

    auto* tools = new QHBoxLayout;
    auto* selectAll = new QPushButton(tr("Selecionar tudo"), this);
    auto* clear = new QPushButton(tr("Limpar seleção"), this);
    auto* fill = new QPushButton(tr("Preencher selecionadas"), this);
    quantityBox_ = new QSpinBox(this);
    quantityBox_->setRange(0, 999);
    quantityBox_->setValue(1);
    quantityBox_->setToolTip(tr("Quantidade para as células selecionadas (0 = suprimir)"));
    totalLabel_ = new QLabel(this);
    // Room for a four-digit total from the start: the row's minimum width then does not grow
    // when the first total appears, which would push the neighbours of the matrix aside.
    {
        QFont bold = totalLabel_->font();
        bold.setWeight(QFont::Bold);
        // Measures the label's sentence without its number in the normal font, then four digits in
        // bold, because updateTotal shows the number in bold.
        totalLabel_->setMinimumWidth(
            totalLabel_->fontMetrics().horizontalAdvance(tr("Total:  peça(s)")) +
            QFontMetrics(bold).horizontalAdvance(QStringLiteral("0000")));
    }
    tools->addWidget(selectAll);
    tools->addWidget(clear);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(tr("Quantidade"), this));
    tools->addWidget(quantityBox_);
    tools->addWidget(fill);
    tools->addStretch();
    tools->addWidget(totalLabel_);
    box->addLayout(tools);

    grid_ = new QTableWidget(this);
    header_ = new piece_matrix_detail::SizeHeader(grid_);
    // Has to come before the disconnects below, because the table connects the header to its
    // column selection when it takes it.
    grid_->setHorizontalHeader(header_);
    // A header click switches the size off or on; it does not select the column as well.
    QObject::disconnect(header_, &QHeaderView::sectionPressed, grid_, nullptr);
    QObject::disconnect(header_, &QHeaderView::sectionEntered, nullptr, nullptr);
    header_->setToolTip(tr("Clique no tamanho para ligar/desligar a coluna toda"));
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A click selects the cell alone (Ctrl and Shift extend the selection); typing edits the
    // current cell, and only that one: filling many cells is "Preencher selecionadas".
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->setItemDelegate(new piece_matrix_detail::QtyDelegate(grid_));
    box->addWidget(grid_, 1);
    // The table receives its mouse presses and resizes through the viewport, so the filter has to
    // sit there and not on the table itself.
    grid_->viewport()->installEventFilter(this);

    connect(header_, &QHeaderView::sectionClicked, this, [this](int i) {
        if (i >= 1)
            toggleColumn(i);
    });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == 0)
            toggleRow(r);
    });
    connect(selectAll, &QPushButton::clicked, this, &PieceMatrix::selectAllCells);
    connect(clear, &QPushButton::clicked, grid_, &QTableWidget::clearSelection);
    connect(fill, &QPushButton::clicked, this, &PieceMatrix::fillSelected);
    // Fires for every change of an item's data, the matrix's own writes included; updating_ tells
    // those apart from edits.
    connect(grid_, &QTableWidget::itemChanged, this, &PieceMatrix::onItemChanged);
}

// Merges the records into one entry per (model, piece, size), derives the rows and columns from
// them, then makes a new item for every cell. Pointers to earlier items are invalid afterwards,
// and so is the user's selection.
void PieceMatrix::setQuantities(const std::vector<PieceQuantity>& list)
{
    updating_ = true;
    // Silences the table's own signals only; its model still tells the view about the new rows and
    // columns.
    const QSignalBlocker blocker(grid_);

    struct Sums
    {
        int quantity = 0;
        int restore = 0;
    };
    std::map<std::tuple<std::string, std::string, std::string>, Sums> cells;
    std::set<std::string> sizeSet;
    // Rows by model, then piece, numbers by value: "#2" before "#10".
    std::set<std::pair<std::string, std::string>, core::NaturalLess> pairs;
    std::set<std::string> models;
    for (const PieceQuantity& q : list) {
        Sums& s = cells[{q.model, q.piece, q.size}];
        s.quantity += q.quantity;
        // Restore values add up like the quantities: records of 2 and 3, each with its quantity as
        // default, give one cell of 5 that comes back as 5.
        s.restore += q.defaultQuantity;
        sizeSet.insert(q.size);
        pairs.insert({q.model, q.piece});
        models.insert(q.model);
    }
    // The set only removes duplicates; the column order comes from the sort. From here on the
    // position in sizes_ is both the column less one and the colour index.
    sizes_.assign(sizeSet.begin(), sizeSet.end());
    std::sort(sizes_.begin(), sizes_.end(), core::importer::sizeLess);
    rows_.assign(pairs.begin(), pairs.end());
    multiModel_ = models.size() > 1;

    // Deletes the items and header texts but keeps the dimensions, so both counts are set anew
    // below.
    grid_->clear();
    grid_->setColumnCount(static_cast<int>(sizes_.size()) + 1);
    grid_->setRowCount(static_cast<int>(rows_.size()));

    QStringList labels{tr("Peça")};
    // Column 0 keeps ordinary painting. Sizes P, M and an empty one give -2, 0, 1, -1.
    header_->sectionColours.assign(sizes_.size() + 1, -2);
    for (size_t c = 0; c < sizes_.size(); ++c) {
        labels << (sizes_[c].empty() ? tr("s/ tam.") : str(sizes_[c]));
        header_->sectionColours[c + 1] = sizes_[c].empty() ? -1 : static_cast<int>(c);
    }
    grid_->setHorizontalHeaderLabels(labels);

    for (size_t r = 0; r < rows_.size(); ++r) {
        const auto& [model, piece] = rows_[r];
        auto* name = new QTableWidgetItem(
            multiModel_ ? str(model) + QStringLiteral(" · ") + str(piece) : str(piece));
        name->setToolTip(tr("Clique para ligar/desligar a peça em todos os tamanhos"));
        // Enabled is enough for cellClicked to arrive; without the selectable and editable flags a
        // name never joins a selection or opens an editor.
        name->setFlags(Qt::ItemIsEnabled);
        grid_->setItem(static_cast<int>(r), 0, name);
        for (size_t c = 0; c < sizes_.size(); ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Set before setCellQuantity runs, which reads the background colour from this role.
            item->setData(CellColourRole, sizes_[c].empty() ? -1 : static_cast<int>(c));
            const auto found = cells.find({model, piece, sizes_[c]});
            if (found != cells.end()) {
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
                item->setData(CellActiveRole, true);
                // Set before the quantity, which overwrites it when it is 1 or more. Quantity 3
                // with default 1 restores 3; quantity 0 with default 4 restores 4; 0 with 0
                // restores 1, so switching on always gives a piece.
                item->setData(CellRestoreRole, std::max(1, found->second.restore));
                setCellQuantity(item, found->second.quantity);
            } else {
                item->setFlags(Qt::NoItemFlags);
                item->setData(CellActiveRole, false);
                item->setText(kEmDash);
            }
            // The table owns the item from here on.
            grid_->setItem(static_cast<int>(r), static_cast<int>(c) + 1, item);
        }
    }
    // 46 pixels a size, wider where the bold name would not fit ("s/ tam.", "EXGG").
    QFont bold = header_->font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    for (int c = 1; c < grid_->columnCount(); ++c) {
        header_->setSectionResizeMode(c, QHeaderView::Fixed);
        // The 10 pixels are the margin around the bold name.
        header_->resizeSection(c, std::max(46, metrics.horizontalAdvance(labels[c]) + 10));
    }
    nameWidth_ = metrics.horizontalAdvance(labels[0]);
    for (int r = 0; r < grid_->rowCount(); ++r)
        nameWidth_ =
            std::max(nameWidth_, grid_->fontMetrics().horizontalAdvance(grid_->item(r, 0)->text()));
    // Longest text plus 16 pixels, capped: 120 gives 136, while 300 is held at 200.
    nameWidth_ = std::min(200, nameWidth_ + 16);
    // Needs the size columns' widths and nameWidth_, so it follows both.
    fitNameColumn();
    updating_ = false;
    // Reads the cells back through quantities(), so it has to wait until the grid, rows_ and
    // sizes_ agree.
    updateTotal();
}

std::vector<PieceQuantity> PieceMatrix::quantities() const
{
    std::vector<PieceQuantity> out;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        for (int c = 1; c < grid_->columnCount(); ++c) {
            const QTableWidgetItem* item = activeCell(r, c);
            if (!item)
                continue;
            const auto& [model, piece] = rows_[static_cast<size_t>(r)];
            out.push_back({model, piece, sizes_[static_cast<size_t>(c - 1)], cellQuantity(item)});
        }
    }
    return out;
}

QTableWidgetItem* PieceMatrix::activeCell(int row, int column) const
{
    // Also catches the -1 of an invalid index, as a press beside the cells gives.
    if (column < 1)
        return nullptr;
    QTableWidgetItem* item = grid_->item(row, column);
    return isActive(item) ? item : nullptr;
}

// Changes several item properties, each reported by itemChanged once the item is in the table, so
// callers raise updating_ first. A q below 1 leaves the restore value alone, which is how a
// suppressed cell remembers its number.
void PieceMatrix::setCellQuantity(QTableWidgetItem* item, int q)
{
    item->setText(QString::number(q));
    QFont font = grid_->font();
    if (q < 1) {
        item->setBackground(theme::palette()[theme::HoverBg]);
        item->setForeground(theme::palette()[theme::DimText]);
        font.setWeight(QFont::Normal);
        item->setToolTip(tr("Suprimida (fora do encaixe)"));
    } else {
        item->setBackground(sizeColourAt(item->data(CellColourRole).toInt()));
        item->setForeground(kDarkText);
        font.setWeight(QFont::Bold);
        // Removes the hint left over from a time when the cell was suppressed.
        item->setToolTip(QString());
        item->setData(CellRestoreRole, q);
    }
    item->setFont(font);
}

void PieceMatrix::toggleCells(const std::vector<QTableWidgetItem*>& cells)
{
    // Decided over all cells before the first write. Cells 3 and 0 count as on and become 0 and 0;
    // the next toggle gives 3 and the second cell's own restore value.
    const bool on = std::any_of(cells.begin(), cells.end(), [](const QTableWidgetItem* item) {
        return cellQuantity(item) > 0;
    });
    updating_ = true;
    for (QTableWidgetItem* item : cells)
        setCellQuantity(item, on ? 0 : item->data(CellRestoreRole).toInt());
    updating_ = false;
    updateTotal();
    emit changed();
}

void PieceMatrix::toggleColumn(int column)
{
    if (column < 1 || column >= grid_->columnCount())
        return;
    std::vector<QTableWidgetItem*> cells;
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (QTableWidgetItem* item = activeCell(r, column))
            cells.push_back(item);
    toggleCells(cells);
}

void PieceMatrix::toggleRow(int row)
{
    if (row < 0 || row >= grid_->rowCount())
        return;
    std::vector<QTableWidgetItem*> cells;
    for (int c = 1; c < grid_->columnCount(); ++c)
        if (QTableWidgetItem* item = activeCell(row, c))
            cells.push_back(item);
    toggleCells(cells);
}

void PieceMatrix::onItemChanged(QTableWidgetItem* item)
{
    // Without the flag, setCellQuantity's writes below would come back here again and again.
    if (updating_ || !isActive(item))
        return;
    updating_ = true;
    // Reads the text and writes it back as a plain number with its look: "abc" becomes 0, "007"
    // becomes 7.
    setCellQuantity(item, cellQuantity(item));
    updating_ = false;
    updateTotal();
    emit changed();
}

void PieceMatrix::fillSelected()
{
    const int v = quantityBox_->value();
    int written = 0;
    updating_ = true;
    // Filling with 0 suppresses the cells but keeps their restore values, so a later toggle brings
    // the old numbers back.
    for (QTableWidgetItem* item : grid_->selectedItems()) {
        if (!isActive(item))
            continue;
        setCellQuantity(item, v);
        ++written;
    }
    updating_ = false;
    // Counts cells written, not values that differ: filling a 2 with 2 still emits changed().
    if (written == 0)
        return;
    updateTotal();
    emit changed();
}

void PieceMatrix::selectAllCells()
{
    grid_->clearSelection();
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 1; c < grid_->columnCount(); ++c)
            if (QTableWidgetItem* item = activeCell(r, c))
                item->setSelected(true);
    // Clicking the button took the focus; keys typed next should reach the grid.
    grid_->setFocus();
}

void PieceMatrix::setGarments(GarmentsOf garmentsOf)
{
    // Kept and called for every active cell at each new total, so whatever it refers to has to
    // stay alive as long as it is set. An empty function is allowed and counts each cell once.
    garmentsOf_ = std::move(garmentsOf);
    updateTotal();
}

void PieceMatrix::updateTotal()
{
    // In 64 bits: 999 copies of many pieces times 999 garments must not wrap.
    long long total = 0;
    // A quantity of 2 with 3 garments adds 6; a negative garment count is taken as 0.
    for (const PieceQuantity& q : quantities())
        total += static_cast<long long>(q.quantity) *
                 (garmentsOf_ ? std::max(garmentsOf_(q.model, q.piece, q.size), 0) : 1);
    totalLabel_->setText(tr("Total: <b>%1</b> peça(s)").arg(total));
}

void PieceMatrix::fitNameColumn()
{
    if (grid_->columnCount() == 0) // not loaded yet
        return;
    int sizesWidth = 0;
    for (int c = 1; c < grid_->columnCount(); ++c)
        sizesWidth += header_->sectionSize(c);
    // Three sizes of 46 pixels in a 600-pixel viewport leave 462, enough for any name, so column 0
    // stretches. Sixteen need 736, and the names keep nameWidth_.
    if (grid_->viewport()->width() - sizesWidth >= nameWidth_) {
        header_->setSectionResizeMode(0, QHeaderView::Stretch);
    } else {
        header_->setSectionResizeMode(0, QHeaderView::Fixed);
        header_->resizeSection(0, nameWidth_);
    }
}

bool PieceMatrix::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress)
        collapseSelectionOnPress(static_cast<QMouseEvent*>(event));
    // Neither event is consumed, so the table still handles the resize or the press itself.
    return QWidget::eventFilter(watched, event);
}

void PieceMatrix::collapseSelectionOnPress(const QMouseEvent* event)
{
    // The view leaves a selection alone when one of its cells is pressed, so that the press can
    // start a drag, and a click that then opens the cell's editor keeps it: the editor would
    // show in one cell while the whole selection was meant. A plain click on a selected cell
    // makes it the only one, before the view sees the press.
    if (event->button() != Qt::LeftButton ||
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        return;
    const QModelIndex index = grid_->indexAt(event->position().toPoint());
    QTableWidgetItem* item = activeCell(index.row(), index.column());
    // A press beside the cells, on an unselected cell or on the only selected one needs nothing:
    // the view's own handling already leaves one cell.
    if (!item || !item->isSelected() || grid_->selectedItems().size() == 1)
        return;
    // The pressed cell stays selected, so the view still treats the click as one on a selected
    // cell and opens its editor.
    grid_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}
