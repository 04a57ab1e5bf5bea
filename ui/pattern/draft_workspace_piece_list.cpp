// The piece list on the left of the page: one item per piece with a thumbnail and its count,
// allowance and link state, rebuilt only when what it shows changes; clicks select and show
// pieces on the canvas, the context menu shows, sends or deletes one piece.
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/geometry/geom.h"
#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "ui/foundation/icons.h"
#include "ui/pattern/model/page_rules.h"
#include "ui/pattern/model/piece_handoff.h"

using pattern_page::PageActionId;

namespace {

// Settings key for whether the pane is shown. buildPieceList reads it once, with shown as the
// default, and writes it on each toggle.
const QString kListKey = QStringLiteral("modelagem/listaMoldes");
constexpr int kIconPx = 52;

// Items carry their piece's id in UserRole, so the handlers don't depend on row numbers. A null
// item gives an empty id.
QString itemId(const QListWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).toString() : QString();
}

} // namespace

// Creates pieceList_ and sendButton_, which refreshPieceList fills and enables later; the list
// starts out empty. The panel has no parent yet, while the widgets added to its layout become its
// children.
QWidget* DraftWorkspace::buildPieceList()
{
    pieceListPanel_ = new QWidget;
    pieceListPanel_->setObjectName(QStringLiteral("SidePanel"));
    pieceListPanel_->setAttribute(Qt::WA_StyledBackground, true);
    pieceListPanel_->setMinimumWidth(150);
    auto* layout = new QVBoxLayout(pieceListPanel_);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("<b>Moldes</b>")));
    pieceList_ = new QListWidget;
    pieceList_->setObjectName(QStringLiteral("listaMoldes"));
    pieceList_->setIconSize(QSize(kIconPx, kIconPx));
    pieceList_->setSpacing(2);
    pieceList_->setWordWrap(true);
    pieceList_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Ctrl and Shift clicks can gather several items, which pieceListClicked then copies to the
    // canvas.
    pieceList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pieceList_->setToolTip(QStringLiteral(
        "Clique: seleciona o molde. Duplo clique: mostra só ele. Botão direito: mais opções."));
    layout->addWidget(pieceList_, 1);
    QAction* send = action(PageActionId::SendToMarker);
    sendButton_ =
        new QPushButton(icons::make(icons::Id::SendMarker), QStringLiteral("Enviar ao Encaixe"));
    sendButton_->setToolTip(send->toolTip());
    layout->addWidget(sendButton_);

    QAction* toggle = makeRowAction(PageActionId::PieceList);
    // The stored state is set before toggled is connected, so restoring it writes nothing back to
    // the settings. That is also why the visibility is set by hand on the next line.
    toggle->setChecked(settings::value(kListKey, true).toBool());
    pieceListPanel_->setVisible(toggle->isChecked());
    connect(toggle, &QAction::toggled, this, [this](bool on) {
        pieceListPanel_->setVisible(on);
        settings::setValue(kListKey, on);
    });
    // The button only triggers the page's action, so both take the same path.
    connect(sendButton_, &QPushButton::clicked, send, &QAction::trigger);
    connect(pieceList_, &QListWidget::itemClicked, this, &DraftWorkspace::pieceListClicked);
    connect(pieceList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        canvas_->selectPiece(itemId(item), -1);
        canvas_->showPiece(itemId(item), true);
    });
    connect(pieceList_, &QListWidget::customContextMenuRequested, this,
            &DraftWorkspace::pieceListMenu);
    return pieceListPanel_;
}

// By the time itemClicked arrives the list has already applied the click to its own selection, so
// this only has to carry the result over to the canvas.
void DraftWorkspace::pieceListClicked(QListWidgetItem* item)
{
    // A click in the list while a drawing tool is active, such as Line, goes back to Select before
    // anything is selected.
    if (canvas_->tool() != DraftCanvas::Tool::Select)
        canvas_->setTool(DraftCanvas::Tool::Select);
    // With a modifier the list's whole selection replaces the canvas's: a click on the first item
    // and a Ctrl click on the second send two ids.
    if (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        QStringList ids;
        for (QListWidgetItem* selected : pieceList_->selectedItems())
            ids << itemId(selected);
        canvas_->selectPieces(ids);
        return;
    }
    // The -1 stands for no edge: the piece is selected as a whole.
    canvas_->selectPiece(itemId(item), -1);
    canvas_->showPiece(itemId(item), false);
}

void DraftWorkspace::pieceListMenu(const QPoint& at)
{
    QListWidgetItem* item = pieceList_->itemAt(at);
    if (!item)
        return;
    // The id is copied because a refresh can delete the item when it rebuilds the list.
    const QString id = itemId(item);
    // Selecting comes first because sending and deleting below pass no id: both work on the
    // canvas's selection, which must be this piece by then.
    canvas_->selectPiece(id, -1);
    QMenu menu(this);
    QAction* show = menu.addAction(QStringLiteral("Mostrar só este molde"));
    QAction* send = menu.addAction(icons::make(icons::Id::SendMarker),
                                   QStringLiteral("Enviar só este molde ao Encaixe"));
    menu.addSeparator();
    QAction* remove =
        menu.addAction(icons::make(icons::Id::Remove), QStringLiteral("Apagar o molde"));
    // exec gives null when the menu is dismissed, so none of the branches runs.
    QAction* chosen = menu.exec(pieceList_->viewport()->mapToGlobal(at));
    if (chosen == show)
        canvas_->showPiece(id, true);
    else if (chosen == send)
        emit sendToMarkerRequested(true);
    else if (chosen == remove)
        canvas_->deleteSelection();
}

// Works in two stages: the items are rebuilt only when their signature changed, but the selection
// marks are copied from the canvas on every call. Calls made before buildPieceList return at once.
void DraftWorkspace::refreshPieceList()
{
    if (!pieceList_)
        return;
    const pattern::Draft& draft = canvas_->draft();
    // The signature has to cover whatever an item shows. The unit is in it because the allowance
    // text changes from "1,00 cm" to "10,0 mm" with no piece edited, and the geometry hash is in
    // it for the thumbnail.
    const std::uint64_t signature = pattern_page::pieceListSignature(
        draft, static_cast<int>(units::current()),
        [this](const pattern::PatternPiece& p) { return canvas_->pieceGeometry(p).hash; });
    // Keeps the list from announcing the changes made here as if the user had made them. Only the
    // list's own signals are held back; its model still updates the view.
    const QSignalBlocker block(pieceList_);
    if (signature != pieceListSignature_) {
        pieceListSignature_ = signature;
        pieceList_->clear();
        for (const pattern::PatternPiece& piece : draft.pieces) {
            auto* item =
                new QListWidgetItem(pieceIcon(piece), pattern_page::pieceListText(draft, piece));
            item->setData(Qt::UserRole, QString::fromStdString(piece.id));
            item->setToolTip(QString::fromStdString(piece.nome));
            pieceList_->addItem(item);
        }
    }
    const QStringList selected = canvas_->selectedPieces();
    const QString single = canvas_->selectedPieceId();
    pieceList_->clearSelection();
    for (int i = 0; i < pieceList_->count(); ++i) {
        QListWidgetItem* item = pieceList_->item(i);
        if (selected.contains(itemId(item)))
            item->setSelected(true);
        // NoUpdate moves the current row without touching the selection. A plain setCurrentItem
        // would select that item alone and undo the marks set above.
        if (!single.isEmpty() && itemId(item) == single)
            pieceList_->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
    sendButton_->setEnabled(!draft.pieces.empty());
}

// Draws the cut outline filled, the seam dashed inside it if there is an allowance, and the grain
// line, all through one mapping so that they stay aligned.
QIcon DraftWorkspace::pieceIcon(const pattern::PatternPiece& piece)
{
    const PieceGeometry& g = canvas_->pieceGeometry(piece);
    const qreal ratio = pieceList_ ? pieceList_->devicePixelRatioF() : 1.0;
    // The image has physical pixels but is painted in logical ones: at a ratio of 2 it is 104
    // pixels wide, and the drawing code still counts to 52.
    QImage image(QSize(kIconPx, kIconPx) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const core::geom::Bounds box = core::geom::bbox(g.cut);
    // With no drawable outline the icon is transparent but of full size, so the row keeps its
    // layout.
    if (g.cut.size() < 3 || box.empty())
        return QIcon(QPixmap::fromImage(image));
    const double extent = std::max(box.maxX - box.minX, box.maxY - box.minY);
    // The longer side takes 46 of the 52 pixels, leaving 3 on each side. A 200 by 300 piece gets
    // 46/300, about 0.153, and is 30.7 pixels wide. A zero extent falls back to 1 to avoid the
    // division.
    const double scale = extent > 0 ? 46.0 / extent : 1.0;
    const core::Vec2 centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    // 26 is half of kIconPx, so it and the 46 above must change along with that constant. y is
    // subtracted because it grows upwards in the draft and downwards in the image: with the 200 by
    // 300 piece at the origin, (0, 300) lands at about (10.7, 3).
    auto map = [&](const std::vector<core::Vec2>& points) {
        QPolygonF poly;
        for (core::Vec2 p : points)
            poly << QPointF(26 + (p.x - centre.x) * scale, 26 - (p.y - centre.y) * scale);
        return poly;
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor amber(232, 185, 60);
    painter.setPen(QPen(amber, 1.2));
    QColor fill = amber;
    fill.setAlpha(40);
    painter.setBrush(fill);
    painter.drawPolygon(map(g.cut));
    if (pattern_page::hasSeamAllowance(g.cut, g.seam)) {
        QColor seam = amber;
        seam.setAlpha(150);
        painter.setPen(QPen(seam, 0.8, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(map(g.seam));
    }
    painter.setPen(QPen(amber, 1.0));
    const QPolygonF grain = map({piece.fio.a, piece.fio.b});
    painter.drawLine(grain[0], grain[1]);
    // Painting has to be finished before the image is converted below.
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}
