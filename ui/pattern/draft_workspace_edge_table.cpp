// The edge table of the selected piece ("Lados do molde"): one row per edge with its length,
// own allowance, corner and hem, rebuilt only when the piece, its edge count or the display unit
// changes; rows select their edge on the canvas. Also the page's event filter, which serves the
// rows' focus and the Return and Escape keys of the shape panels' size fields.
#include "ui/pattern/draft_workspace.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "pattern/piece_geometry.h"
#include "ui/foundation/focus_return.h"
#include "ui/foundation/length_spin.h"

namespace {

// Keeps the table of sides and the canvas in step. refreshEdgeTable creates the cell widgets when
// its signature changes, then writes the piece's values into them with signals blocked. An edit
// goes the other way: the widget's signal changes the selected piece through the canvas, not the
// table. The selection is mirrored in both directions, with comparisons against the canvas's
// selected edge to stop needless reselection. Each cell widget carries its row under this
// property, which the event filter reads when the widget takes the focus.
const char* const kRowProperty = "linhaAresta";

} // namespace

void DraftWorkspace::buildEdgeTable(QVBoxLayout* layout)
{
    PiecePanel& p = piecePanel_;
    p.sides = new QGroupBox(QStringLiteral("Lados do molde"));
    auto* box = new QVBoxLayout(p.sides);
    p.edgeTable = new QTableWidget(0, 4);
    QTableWidget* t = p.edgeTable;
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
    // The row is -1 when the table has no current cell. The comparison keeps a row that is already
    // the canvas's edge from being selected again.
    connect(t, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row != canvas_->selectedEdge())
            canvas_->selectPiece(canvas_->selectedPieceId(), row);
    });
    p.sides->hide();
    layout->addWidget(p.sides);
}

// Draws the corner for an index of the corner combo. The grey line is the same in each icon, and
// the yellow one shows how the margin turns around it.
QIcon DraftWorkspace::cornerKindIcon(int kind)
{
    // 44 by 36 device pixels at a ratio of 2 give 22 by 18 logical ones, the icon size set on the
    // combos. The coordinates below are logical.
    QPixmap pixmap(44, 36);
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
    painter.setPen(pen(QColor(154, 164, 176), 1.2));
    painter.drawPolyline(QPolygonF({{4, 17}, {4, 8}, {17, 8}}));
    painter.setPen(pen(QColor(232, 185, 60), 1.4));
    switch (kind) {
    // The two margins run on to a full corner at (1, 4).
    case 0:
        painter.drawPolyline(QPolygonF({{1, 17}, {1, 4}, {17, 4}}));
        break;
    // The corner is cut by a slant from (1, 7) to (4, 4).
    case 1:
        painter.drawPolyline(QPolygonF({{1, 17}, {1, 7}, {4, 4}, {17, 4}}));
        break;
    // The margin steps in through (4, 8), the corner of the grey line.
    case 2:
        painter.drawPolyline(QPolygonF({{1, 17}, {1, 8}, {4, 8}, {4, 4}, {17, 4}}));
        break;
    // Index 3, the mirrored corner, is drawn here, as is any other value.
    default:
        painter.drawPolyline(QPolygonF({{1, 17}, {1, 10}, {5, 4}, {17, 4}}));
        break;
    }
    // Painting ends before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

// Takes the piece to show, or null for none. It rebuilds the rows only when it must, so a refresh
// caused by typing in a field keeps that field and its focus.
void DraftWorkspace::refreshEdgeTable(const pattern::PatternPiece* piece)
{
    PiecePanel& p = piecePanel_;
    QTableWidget* t = p.edgeTable;
    // Nothing to refresh until buildEdgeTable has made the table.
    if (!t)
        return;
    if (!piece) {
        t->setRowCount(0);
        // Cleared with the rows: if the same piece came back with its old signature, no rows would
        // be made and the loop below would find no items.
        p.edgeTableSignature.clear();
        return;
    }
    const int n = static_cast<int>(piece->arestas.size());
    // For a piece "p1" with 4 edges and unit number 0 this is "p1:4:0". Lengths and margins are
    // left out, as the loop at the end rewrites them in place.
    const QString signature = QStringLiteral("%1:%2:%3")
                                  .arg(QString::fromStdString(piece->id))
                                  .arg(n)
                                  .arg(static_cast<int>(units::current()));
    if (signature != p.edgeTableSignature) {
        p.edgeTableSignature = signature;
        // Keeps the removal of the old rows from moving the canvas selection.
        const QSignalBlocker block(t);
        t->clearContents();
        t->setRowCount(n);
        // Copied for the connections below, which outlive this call and must not hold the piece
        // pointer.
        const QString id = QString::fromStdString(piece->id);
        for (int r = 0; r < n; ++r) {
            t->setItem(r, 0, new QTableWidgetItem);
            auto* allowance = new units::LengthSpin(t, 0);
            allowance->setFrame(false);
            allowance->setButtonSymbols(QAbstractSpinBox::NoButtons); // room for the hem column
            allowance->setRange(0, 200);
            // Shown at the minimum, so 0 reads "sem".
            allowance->setSpecialValueText(QStringLiteral("sem"));
            auto* corner = new QComboBox;
            corner->setFrame(false);
            corner->setIconSize(QSize(22, 18));
            // The order must follow pattern::CornerKind, because the combo index is cast to it on
            // an edit and back from it on a refresh.
            const char* const corners[] = {"Prolong.", "Chanfro", "Esquadro", "Espelho"};
            for (int k = 0; k < 4; ++k)
                corner->addItem(cornerKindIcon(k), QString::fromUtf8(corners[k]));
            corner->setToolTip(QStringLiteral(
                "Canto no fim do lado: prolongado, chanfrado, esquadro ou espelhado (bainha)."));
            auto* hem = new QComboBox;
            hem->setFrame(false);
            // The index is the number of folds, stored as it is in barraDobras.
            hem->addItems(
                {QStringLiteral("—"), QStringLiteral("1 dobra"), QStringLiteral("2 dobras")});
            hem->setToolTip(
                QStringLiteral("Barra dobrada: as margens vizinhas saem espelhadas nas dobras."));
            t->setCellWidget(r, 1, allowance);
            t->setCellWidget(r, 2, corner);
            t->setCellWidget(r, 3, hem);
            for (QWidget* w : {static_cast<QWidget*>(allowance), static_cast<QWidget*>(corner),
                               static_cast<QWidget*>(hem)}) {
                // With the row and the filter on all three widgets, focusing any of them selects
                // the edge, even though a cell widget's focus does not go through the table.
                w->setProperty(kRowProperty, r);
                w->installEventFilter(this);
            }
            focus_return::onEnter(allowance, canvas_);
            auto edit = [this, r](const char* label, const QString& mergeKey, auto change) {
                canvas_->editSelectedPiece(
                    label,
                    [r, change](pattern::PatternPiece& x) {
                        // The row was fixed when the widget was made. If the selected piece now
                        // has fewer edges, nothing is changed.
                        if (r < static_cast<int>(x.arestas.size()))
                            change(x.arestas[static_cast<std::size_t>(r)]);
                    },
                    mergeKey);
            };
            connect(allowance, &QDoubleSpinBox::valueChanged, this, [edit, id, r](double mm) {
                // The key names piece and row, such as "margem-aresta:p1:2" for the third side, so
                // successive changes of one allowance share it. The two combos pass an empty key.
                edit("Margem do lado", QStringLiteral("margem-aresta:%1:%2").arg(id).arg(r),
                     [mm](pattern::PieceEdge& e) { e.margem = mm; });
            });
            connect(corner, &QComboBox::currentIndexChanged, this, [edit](int k) {
                edit("Canto", QString(),
                     [k](pattern::PieceEdge& e) { e.canto = static_cast<pattern::CornerKind>(k); });
            });
            connect(hem, &QComboBox::currentIndexChanged, this, [edit](int k) {
                edit("Barra", QString(), [k](pattern::PieceEdge& e) {
                    e.barraDobras = k;
                    // A folded hem needs a margin, so costura is switched on with it. Going back
                    // to no folds leaves costura as it is.
                    if (k > 0)
                        e.costura = true;
                });
            });
        }
    }

    // From here on every call with a piece runs, whether or not the rows were just rebuilt.
    const QSignalBlocker block(t);
    for (int r = 0; r < n; ++r) {
        const pattern::PieceEdge& e = piece->arestas[static_cast<std::size_t>(r)];
        const bool curve = e.tipo == pattern::LineKind::Curva;
        const double length = pattern::edgeLength(*piece, r);
        QTableWidgetItem* item = t->item(r, 0);
        // A curved edge in row 2 reads "3~ · " and its length; a straight one has no "~".
        item->setText(QStringLiteral("%1%2 · %3")
                          .arg(r + 1)
                          .arg(curve ? QStringLiteral("~") : QString(), units::toText(length)));
        item->setToolTip(QStringLiteral("Lado %1 (%2): %3")
                             .arg(r + 1)
                             .arg(curve ? QStringLiteral("curva") : QStringLiteral("reta"),
                                  units::format(length)));
        // The casts rely on the widget types given to columns 1, 2 and 3 when the rows were built.
        auto* allowance = static_cast<units::LengthSpin*>(t->cellWidget(r, 1));
        auto* corner = static_cast<QComboBox*>(t->cellWidget(r, 2));
        auto* hem = static_cast<QComboBox*>(t->cellWidget(r, 3));
        // The table's blocker does not cover its cell widgets. Without these, writing the values
        // would come back as edits of the piece.
        const QSignalBlocker b1(allowance), b2(corner), b3(hem);
        // A field with the focus is left alone, so the text being typed is not replaced. Otherwise
        // an edge without costura shows 0, a negative margem means the piece's own, and any other
        // value is the edge's: with a piece margin of 10, -1 shows 10 and 7 shows 7.
        if (!allowance->hasFocus())
            allowance->setValue(!e.costura ? 0 : e.margem < 0 ? piece->margem : e.margem);
        allowance->setEnabled(e.costura);
        // Tells an inherited margin from an edge's own, which can show the same number.
        allowance->setToolTip(!e.costura     ? QStringLiteral("Dobra: sem margem")
                              : e.margem < 0 ? QStringLiteral("A do molde")
                                             : QStringLiteral("Margem própria deste lado"));
        corner->setCurrentIndex(static_cast<int>(e.canto));
        // Keeps the index within the three entries: a stored 5 shows as 2 folds, and the piece is
        // not changed.
        hem->setCurrentIndex(std::clamp(e.barraDobras, 0, 2));
    }
    t->resizeColumnsToContents();
    int height = 0;
    // The table grows to eight rows at most; with ten sides the last two are reached by scrolling.
    for (int r = 0; r < std::min(n, 8); ++r)
        height += t->rowHeight(r);
    // Frame and a spare 2 pixels at top and bottom: a frame of 1 adds 2 * (1 + 2) = 6.
    height += 2 * (t->frameWidth() + 2);
    if (t->horizontalScrollBar()->isVisible())
        height += t->horizontalScrollBar()->height();
    height += t->horizontalHeader()->sizeHint().height();
    t->setFixedHeight(height);
    // The table's signals are still blocked, so following the canvas's edge here does not select
    // it again. An edge outside the rows clears the selection.
    const int e = canvas_->selectedEdge();
    if (e < 0 || e >= n)
        t->clearSelection();
    else
        t->selectRow(e);
}

bool DraftWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        bool ok = false;
        // ok stays false for a watched object without the property, such as a size field, so it
        // never selects an edge.
        const int row = watched->property(kRowProperty).toInt(&ok);
        if (ok && row != canvas_->selectedEdge()) {
            // After the focus event, with the piece selected by then.
            QTimer::singleShot(
                0, this, [this, row] { canvas_->selectPiece(canvas_->selectedPieceId(), row); });
        }
    }
    // Only the three size fields of the shape panels have these keys taken over; elsewhere they
    // keep their usual effect.
    if (event->type() == QEvent::KeyPress &&
        (watched == shapes_.rectWidth || watched == shapes_.rectHeight ||
         watched == shapes_.circleRadius)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            canvas_->cancelStep();
            canvas_->setFocus(Qt::OtherFocusReason);
            // Returning true stops the key here, so the field does not handle it as well.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The filter sees Return before the field does, so the typed text must be turned into
            // its value before the options are read.
            static_cast<QDoubleSpinBox*>(watched)->interpretText();
            // Both sets of options are applied, whichever field had the key, and must be in place
            // before the shape is committed.
            applyRectangleOptions();
            applyCircleOptions();
            canvas_->commitShape();
            return true;
        }
    }
    // The focus event also ends up here, so the widget still receives it after the selection is
    // scheduled.
    return QWidget::eventFilter(watched, event);
}
