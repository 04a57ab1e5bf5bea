/*
 * Shows the draft's seam links as table rows and turns clicks on them and on the buttons into
 * operations of the canvas's document. A handler finds its link by the id kept in the row, asks
 * the document for the change and calls refill(), which writes the rows and the button states
 * again from the draft. While refill() writes, refreshing_ keeps its own check marks from being
 * taken for the user's. showLinks() runs the dialog and starts a new link after it has closed.
 */
#include "ui/pattern/dialogs/seam_link_manager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>

#include "pattern/ops/seam_link.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/model/seam_link_texts.h"
#include "ui/pattern/seamlinks/seam_link_editor.h"

namespace seamlinks {

namespace {

// The order must match the header labels in the constructor, as both go by position. kColumns
// stays last, because its value, 5, is the column count.
enum Column { kActive = 0, kName, kOrigin, kDestination, kSituation, kColumns };

class LinkManager : public QDialog
{
    // The class has no Q_OBJECT, so this gives tr() the context "SeamLinks" in place of the one
    // inherited from QDialog.
    Q_DECLARE_TR_FUNCTIONS(SeamLinks)

  public:
    explicit LinkManager(DraftCanvas* canvas);

    bool newLinkAsked() const { return newLink_; }

  private:
    void refill();
    // The cell of row r and column c, made when the row is new.
    QTableWidgetItem* cell(int r, int c);
    QString currentId() const;
    QString idOfRow(int row) const;
    void activeChanged(QTableWidgetItem* item);
    void editCurrent();
    void adjustCurrent();
    void removeCurrent();

    // Not owned; the canvas is also the dialog's parent widget.
    DraftCanvas* canvas_;
    QTableWidget* table_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* adjust_ = nullptr;
    QPushButton* remove_ = nullptr;
    // True while refill() writes cells. Setting a check state or a text emits itemChanged, which
    // would otherwise send activeChanged() to edit the document and call refill() again from
    // within itself.
    bool refreshing_ = false;
    // Set by the create button just before accept(). "Fechar" accepts as well, so the result of
    // exec() could not tell the two apart.
    bool newLink_ = false;
};

LinkManager::LinkManager(DraftCanvas* canvas) : QDialog(canvas), canvas_(canvas)
{
    setObjectName(QStringLiteral("janelaVinculos"));
    setWindowTitle(tr("Vínculos de costura"));
    resize(820, 420);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(theme::recolor(tr(
                                 "Cada vínculo faz um molde acompanhar o comprimento dos lados com "
                                 "que ele é costurado. <span style='color:#7f8a96'>Para criar: "
                                 "<b>Comparar medidas</b> (H), lados de origem no grupo 1, lado "
                                 "que acompanha no grupo 2, botão <b>Vincular</b>.</span>")),
                             this);
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("tabelaVinculos"));
    table_->setHorizontalHeaderLabels(
        {tr("Ativo"), tr("Vínculo"), tr("Origem"), tr("Destino"), tr("Situação")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens a text field. The check box still answers to clicks, since that depends on the
    // item's flags and not on the edit triggers.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    layout->addWidget(message_);

    auto* row = new QHBoxLayout;
    auto* create = new QPushButton(tr("Novo vínculo…"), this);
    edit_ = new QPushButton(tr("Editar…"), this);
    adjust_ = new QPushButton(tr("Ajustar agora"), this);
    remove_ = new QPushButton(tr("Apagar"), this);
    auto* close = new QPushButton(tr("Fechar"), this);
    for (QPushButton* b : {create, edit_, adjust_, remove_})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);

    connect(table_, &QTableWidget::itemChanged, this, &LinkManager::activeChanged);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // Clicks in the check column are for switching the link, so a double click there must not
        // open the editor as well.
        if (column != kActive)
            editCurrent();
    });
    connect(edit_, &QPushButton::clicked, this, &LinkManager::editCurrent);
    connect(adjust_, &QPushButton::clicked, this, &LinkManager::adjustCurrent);
    connect(remove_, &QPushButton::clicked, this, &LinkManager::removeCurrent);
    connect(create, &QPushButton::clicked, this, [this] {
        newLink_ = true;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Last, because refill() uses the table and the three buttons made above.
    refill();
}

QTableWidgetItem* LinkManager::cell(int r, int c)
{
    QTableWidgetItem* item = table_->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        // Only the active column gets a check box the user can change; no cell gets
        // ItemIsEditable.
        item->setFlags(c == kActive ? Qt::ItemIsSelectable | Qt::ItemIsEnabled |
                                          Qt::ItemIsUserCheckable
                                    : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // The table takes ownership and deletes the item when its row is removed.
        table_->setItem(r, c, item);
    }
    return item;
}

// Brings the table in line with the draft, reusing the cells of rows that stay. The selection
// follows the link's id and not its row number, so it survives a change of position.
void LinkManager::refill()
{
    refreshing_ = true;
    // Read before setRowCount(), which can remove the selected row and its id with it.
    const QString keep = currentId();
    const pattern::Draft& draft = canvas_->draft();
    table_->setRowCount(static_cast<int>(draft.links.size()));
    int select = -1;
    for (int i = 0; i < static_cast<int>(draft.links.size()); ++i) {
        const pattern::SeamLink& link = draft.links[static_cast<std::size_t>(i)];
        const QString id = QString::fromStdString(link.id);
        cell(i, kActive)->setCheckState(link.ativo ? Qt::Checked : Qt::Unchecked);
        cell(i, kName)->setText(QString::fromStdString(pattern::linkName(draft, link)));
        cell(i, kName)->setData(Qt::UserRole, id);
        cell(i, kOrigin)->setText(describeOrigin(draft, link));
        cell(i, kDestination)->setText(describeSides(draft, link.destinoMolde, link.destinoLados));
        const Situation situation = seamlinks::situation(draft, link);
        cell(i, kSituation)->setText(situation.text);
        cell(i, kSituation)->setForeground(situation.colour);
        if (id == keep)
            select = i;
    }
    // The kept link is gone, or nothing was selected yet. With three links and the second deleted,
    // its id matches none of the two left, so row 0 is selected.
    if (select < 0 && !draft.links.empty())
        select = 0;
    if (select >= 0)
        table_->selectRow(select);
    else
        table_->clearSelection();
    // These three act on the selected link, so they are off exactly when the table is empty.
    for (QPushButton* b : {edit_, adjust_, remove_})
        b->setEnabled(select >= 0);
    refreshing_ = false;
}

// The id sits in the name cell under Qt::UserRole. A negative row or a row without that cell gives
// an empty string.
QString LinkManager::idOfRow(int row) const
{
    const QTableWidgetItem* item = row >= 0 ? table_->item(row, kName) : nullptr;
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Whole rows are selected, one at a time, so the first selected item is enough to know the row.
QString LinkManager::currentId() const
{
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    return selected.isEmpty() ? QString() : idOfRow(selected.front()->row());
}

void LinkManager::activeChanged(QTableWidgetItem* item)
{
    if (refreshing_ || item->column() != kActive)
        return;
    const pattern::SeamLink* stored = canvas_->draft().findLink(idOfRow(item->row()).toStdString());
    if (stored) {
        // The draft gives its link as const: the change goes into a copy, and editSeamLink()
        // stores it.
        pattern::SeamLink copy = *stored;
        copy.ativo = item->checkState() == Qt::Checked;
        QString error;
        if (!canvas_->document()->editSeamLink(copy, &error))
            message_->setText(error);
    }
    // Also after a refused edit: the check mark is then set back to what the draft holds.
    refill();
}

void LinkManager::editCurrent()
{
    const pattern::SeamLink* stored = canvas_->draft().findLink(currentId().toStdString());
    if (!stored)
        return;
    // The editor works on a copy, so cancelling it leaves the draft as it was.
    pattern::SeamLink copy = *stored;
    if (editLink(this, canvas_->draft(), copy, false)) {
        QString error;
        if (canvas_->document()->editSeamLink(copy, &error))
            message_->clear();
        else
            message_->setText(error);
    }
    refill();
}

void LinkManager::adjustCurrent()
{
    const QString id = currentId();
    if (id.isEmpty())
        return;
    QString message;
    (void)canvas_->document()->applySeamLink(id, &message);
    // What the document says is shown as it stands; an empty message becomes "Ajustado."
    message_->setText(message.isEmpty() ? tr("Ajustado.") : message);
    refill();
}

void LinkManager::removeCurrent()
{
    const QString id = currentId();
    if (id.isEmpty())
        return;
    canvas_->document()->removeSeamLink(id);
    message_->setText(tr("Vínculo apagado (o molde fica como está). Ctrl+Z desfaz."));
    // The deleted id matches no row any more, so the first link is selected, or the buttons go off
    // when none is left.
    refill();
}

} // namespace

void showLinks(DraftCanvas* canvas, std::function<void()> startNewLink)
{
    LinkManager dialog(canvas);
    dialog.exec();
    // By now exec() has returned and the dialog is hidden, so the callback can work on the canvas
    // without a modal window over it.
    if (dialog.newLinkAsked() && startNewLink)
        startNewLink();
}

} // namespace seamlinks
