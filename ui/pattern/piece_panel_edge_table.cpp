// The piece panel's edge table ("Lados do molde"): one row per edge of the piece shown with its
// length, own allowance, corner and hem, rebuilt only when the piece, its edge count or the
// display unit changes; a row chosen or focused chooses its edge.
#include "ui/pattern/piece_panel.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/units/units.h"
#include "pattern/piece_geometry.h"
#include "ui/foundation/focus_return.h"
#include "ui/foundation/length_spin.h"

namespace pattern_page {

namespace {

// The row of an edge table's field.
const char* const kRowProperty = "linhaAresta";

// The corner kind k (pattern::CornerKind) drawn: the piece's line and the allowance round it.
QIcon cornerKindIcon(int kind)
{
    QPixmap pixmap(44, 36);
    // The pixmap holds 44 by 36 pixels at a ratio of 2, so the drawing below works in a 22 by 18
    // space, the icon size the corner boxes set.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    auto pen = [](QColor colour, double width) {
        QPen p(colour, width);
        p.setCapStyle(Qt::SquareCap);
        p.setJoinStyle(Qt::BevelJoin);
        return p;
    };
    // The grey line is the piece's corner at (4, 8). The yellow one drawn after it runs 3 units to
    // its left and 4 above, and differs between kinds only near the corner.
    painter.setPen(pen(QColor(154, 164, 176), 1.2));
    painter.drawPolyline(QPolygonF({{4, 17}, {4, 8}, {17, 8}}));
    painter.setPen(pen(QColor(232, 185, 60), 1.4));
    // The numbers must follow the order of pattern::CornerKind: the corner box lists its entries
    // in this order, and their index is cast to the enum and back.
    switch (kind) {
    case 0:
        painter.drawPolyline(QPolygonF({{1, 17}, {1, 4}, {17, 4}}));
        break;
    case 1:
        painter.drawPolyline(QPolygonF({{1, 17}, {1, 7}, {4, 4}, {17, 4}}));
        break;
    case 2:
        painter.drawPolyline(QPolygonF({{1, 17}, {1, 8}, {4, 8}, {4, 4}, {17, 4}}));
        break;
    default:
        painter.drawPolyline(QPolygonF({{1, 17}, {1, 10}, {5, 4}, {17, 4}}));
        break;
    }
    // Painting ends before the icon takes its copy, since a pixmap should not be copied while a
    // painter is active on it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// Builds the table with its header and no rows; refreshEdgeTable fills it once a piece is shown.
// Edits go through the widgets placed in the cells, so the items themselves are not editable.
void PiecePanel::buildEdgeTable(QVBoxLayout* layout)
{
    sides_ = new QGroupBox(QStringLiteral("Lados do molde"));
    auto* box = new QVBoxLayout(sides_);
    edgeTable_ = new QTableWidget(0, 4);
    QTableWidget* t = edgeTable_;
    t->setObjectName(QStringLiteral("tabelaArestas"));
    t->setHorizontalHeaderLabels({QStringLiteral("Lado"), QStringLiteral("Margem"),
                                  QStringLiteral("Canto"), QStringLiteral("Barra")});
    t->horizontalHeaderItem(0)->setToolTip(
        QStringLiteral("Número do lado e o comprimento (~ = curva)"));
    t->setToolTip(QStringLiteral("Clique numa linha para marcar o lado no desenho. A margem e o "
                                 "canto valem para o FIM do lado."));
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->addWidget(t);
    // A row's index is its edge's index. Row -1 (no current cell) is ignored, and so is the edge
    // already shown, for example when only the column changes within its row.
    connect(t, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row != shownEdge_)
            emit edgeChosen(row);
    });
    sides_->hide();
    layout->addWidget(sides_);
}

// Replaces the widgets of every row, which would drop the focus and a half-typed number;
// refreshEdgeTable therefore calls it only when its signature changes. The new fields hold default
// values until that method writes the piece's values into them.
void PiecePanel::rebuildEdgeRows(const pattern::PatternPiece& piece)
{
    QTableWidget* t = edgeTable_;
    const int n = static_cast<int>(piece.arestas.size());
    const QSignalBlocker block(t);
    t->clearContents();
    t->setRowCount(n);
    const QString id = QString::fromStdString(piece.id);
    for (int r = 0; r < n; ++r) {
        t->setItem(r, 0, new QTableWidgetItem);
        auto* allowance = new units::LengthSpin(t, 0);
        allowance->setFrame(false);
        allowance->setButtonSymbols(QAbstractSpinBox::NoButtons); // room for the hem column
        allowance->setRange(0, 200);
        // A spin box shows this text at its minimum, so an allowance of 0 reads "sem".
        allowance->setSpecialValueText(QStringLiteral("sem"));
        auto* corner = new QComboBox;
        corner->setFrame(false);
        corner->setIconSize(QSize(22, 18));
        const char* const corners[] = {"Prolong.", "Chanfro", "Esquadro", "Espelho"};
        for (int k = 0; k < 4; ++k)
            corner->addItem(cornerKindIcon(k), QString::fromUtf8(corners[k]));
        corner->setToolTip(QStringLiteral(
            "Canto no fim do lado: prolongado, chanfrado, esquadro ou espelhado (bainha)."));
        auto* hem = new QComboBox;
        hem->setFrame(false);
        hem->addItems({QStringLiteral("—"), QStringLiteral("1 dobra"), QStringLiteral("2 dobras")});
        hem->setToolTip(
            QStringLiteral("Barra dobrada: as margens vizinhas saem espelhadas nas dobras."));
        t->setCellWidget(r, 1, allowance);
        t->setCellWidget(r, 2, corner);
        t->setCellWidget(r, 3, hem);
        // Lets eventFilter tell from the field that gets the focus which row it belongs to.
        for (QWidget* w : {static_cast<QWidget*>(allowance), static_cast<QWidget*>(corner),
                           static_cast<QWidget*>(hem)}) {
            w->setProperty(kRowProperty, r);
            w->installEventFilter(this);
        }
        focus_return::onEnter(allowance, focusTarget_);
        // The edit finds its edge by index in the piece it is given when it runs, and holds no
        // reference to the piece shown now. If that piece has fewer edges, say 3 for row 3, the
        // edit changes nothing.
        auto editRow = [this, r](const char* label, const QString& mergeKey, auto change) {
            edit(
                label,
                [r, change](pattern::PatternPiece& x) {
                    if (r < static_cast<int>(x.arestas.size()))
                        change(x.arestas[static_cast<std::size_t>(r)]);
                },
                mergeKey);
        };
        // The id is captured as a copy because `piece` is only a reference for the length of this
        // call. Row 2 of piece m7 gives the key "margem-aresta:m7:2", so numbers typed in a row
        // there can merge, while another row starts its own step.
        connect(allowance, &QDoubleSpinBox::valueChanged, this, [editRow, id, r](double mm) {
            editRow("Margem do lado", edgeMergeKey("margem-aresta", id, r),
                    [mm](pattern::PieceEdge& e) { e.margem = mm; });
        });
        // Connected after the entries are added: the first one moves the index from -1 to 0, which
        // would otherwise announce an edit. With an empty merge key each choice is an undo step of
        // its own.
        connect(corner, &QComboBox::currentIndexChanged, this, [editRow](int k) {
            editRow("Canto", QString(),
                    [k](pattern::PieceEdge& e) { e.canto = static_cast<pattern::CornerKind>(k); });
        });
        // The index is the number of folds. A hem needs an allowance, so choosing 1 or 2 also
        // makes a fold edge sewn again; going back to 0 leaves `costura` as it is.
        connect(hem, &QComboBox::currentIndexChanged, this, [editRow](int k) {
            editRow("Barra", QString(), [k](pattern::PieceEdge& e) {
                e.barraDobras = k;
                if (k > 0)
                    e.costura = true;
            });
        });
    }
}

void PiecePanel::refreshEdgeTable(const pattern::PatternPiece* piece)
{
    QTableWidget* t = edgeTable_;
    if (!piece) {
        // Removing the rows may report row -1 as current, which the table's handler ignores. With
        // the signature cleared, showing the same piece again builds its rows anew.
        t->setRowCount(0);
        edgeTableSignature_.clear();
        return;
    }
    const int n = static_cast<int>(piece->arestas.size());
    // Lengths, allowances, corners and hems are left out on purpose: a change of those only
    // rewrites values below, so the field the user is typing in survives the refresh.
    const QString signature = QStringLiteral("%1:%2:%3")
                                  .arg(QString::fromStdString(piece->id))
                                  .arg(n)
                                  .arg(static_cast<int>(units::current()));
    if (signature != edgeTableSignature_) {
        edgeTableSignature_ = signature;
        rebuildEdgeRows(*piece);
    }

    // Holds to the end of the method, so that selecting the row at the end does not come back as
    // edgeChosen.
    const QSignalBlocker block(t);
    for (int r = 0; r < n; ++r) {
        const pattern::PieceEdge& e = piece->arestas[static_cast<std::size_t>(r)];
        const bool curve = e.tipo == pattern::LineKind::Curva;
        const double length = pattern::edgeLength(*piece, r);
        QTableWidgetItem* item = t->item(r, 0);
        item->setText(QStringLiteral("%1%2 · %3")
                          .arg(r + 1)
                          .arg(curve ? QStringLiteral("~") : QString(), units::toText(length)));
        item->setToolTip(QStringLiteral("Lado %1 (%2): %3")
                             .arg(r + 1)
                             .arg(curve ? QStringLiteral("curva") : QStringLiteral("reta"),
                                  units::format(length)));
        auto* allowance = static_cast<units::LengthSpin*>(t->cellWidget(r, 1));
        auto* corner = static_cast<QComboBox*>(t->cellWidget(r, 2));
        auto* hem = static_cast<QComboBox*>(t->cellWidget(r, 3));
        const QSignalBlocker b1(allowance), b2(corner), b3(hem);
        // A negative own allowance means the piece's: -1 on a piece with 10 shows 10, while an own
        // 0 stays 0 and reads "sem". A fold edge shows 0 whatever it stores.
        if (!allowance->hasFocus())
            allowance->setValue(!e.costura ? 0 : e.margem < 0 ? piece->margem : e.margem);
        // Only the allowance is locked on a fold edge; the hem box stays usable, and choosing a
        // hem there makes the edge sewn again.
        allowance->setEnabled(e.costura);
        allowance->setToolTip(!e.costura     ? QStringLiteral("Dobra: sem margem")
                              : e.margem < 0 ? QStringLiteral("A do molde")
                                             : QStringLiteral("Margem própria deste lado"));
        corner->setCurrentIndex(static_cast<int>(e.canto));
        // The box has three entries, so a stored 3 shows as "2 dobras" instead of leaving the box
        // without a choice.
        hem->setCurrentIndex(std::clamp(e.barraDobras, 0, 2));
    }
    // Comes before the height is worked out, since the column widths decide whether the horizontal
    // scroll bar is needed.
    t->resizeColumnsToContents();
    int height = 0;
    // At most eight rows set the height and longer tables scroll. With 12 rows of 24 pixels and a
    // frame of 1, this gives 192 + 6, plus the header and the scroll bar if it shows.
    for (int r = 0; r < std::min(n, 8); ++r)
        height += t->rowHeight(r);
    height += 2 * (t->frameWidth() + 2);
    if (t->horizontalScrollBar()->isVisible())
        height += t->horizontalScrollBar()->height();
    height += t->horizontalHeader()->sizeHint().height();
    t->setFixedHeight(height);
    // Reads shownEdge_, which must therefore hold the new selection before the table is refreshed.
    if (shownEdge_ < 0 || shownEdge_ >= n)
        t->clearSelection();
    else
        t->selectRow(shownEdge_);
}

// Focusing a field inside a cell chooses that row's edge. `ok` separates row 0 from an object
// without the row property, which would also convert to 0. The event is passed on, so the field
// still gets its focus.
bool PiecePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        bool ok = false;
        const int row = watched->property(kRowProperty).toInt(&ok);
        // After the focus event, with the piece selected by then.
        if (ok && row != shownEdge_)
            QTimer::singleShot(0, this, [this, row] { emit edgeChosen(row); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pattern_page
