/*
 * Lists the files of the cloud folders in a sortable table and lets the user open, copy, view or
 * share the selected one. A change of type or search text goes through fill(), which loads missing
 * folders into listings_, filters them into entries_ and rebuilds the rows. Each row carries the
 * index of its entry, so actions find the right file through selectedEntry() whatever the sort
 * order. Opening a file sets the selected path and folder before accept(), because the caller
 * reads them after the dialog closes.
 */
#include "cloud/window/cloud_dialog.h"

#include "cloud/names.h"
#include "cloud/window/widget_interaction.h"
#include "core/settings/settings_store.h"
#include "ui/foundation/localize.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace cloud {
namespace {

const QString kPlace = QStringLiteral("OneDrive > Aplicativos > Talvora");
// Qt::UserRole itself holds the entry index in the name column, so the byte count takes the next
// role.
constexpr int kBytesRole = Qt::UserRole + 1;

// The size column sorts by the byte count it carries, not by its text.
class SizeItem : public QTableWidgetItem
{
  public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override
    {
        // As text, "2,93 KiB" would come before "900 bytes"; the stored counts 3000 and 900 give
        // the right order.
        return data(kBytesRole).toLongLong() < other.data(kBytesRole).toLongLong();
    }
};

// The item has no owner until setItem() hands it to the table, which then deletes it.
QTableWidgetItem* item(const QString& text)
{
    auto* i = new QTableWidgetItem(text);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

} // namespace

CloudDialog::CloudDialog(const QString& folder, QWidget* parent, OneDrive* client)
    : QDialog(parent), client_(client ? client : &OneDrive::instance()),
      ui_(std::make_unique<WidgetInteraction>(this))
{
    // These hooks are plain members set before anything can call them, so the window or a test may
    // replace them after construction.
    askSavePath = [](QWidget* p, const QString& title, const QString& suggestion,
                     const QString& filter) {
        return QFileDialog::getSaveFileName(p, title, suggestion, filter);
    };
    askOpenPath = [](QWidget* p, const QString& title, const QString& start,
                     const QString& filter) {
        return QFileDialog::getOpenFileName(p, title, start, filter);
    };
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    setWindowTitle(tr("Abrir da nuvem (OneDrive)"));
    resize(900, 500);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Tipo"), this));
    type_ = new QComboBox(this);
    // The data of each choice is the folder name that folders() returns; the last choice carries
    // an empty string, which folders() turns into all three.
    type_->addItem(tr("Modelagens (.mod)"), patternsFolder());
    type_->addItem(tr("Encaixes (.tlx)"), markersFolder());
    type_->addItem(tr("Fichas técnicas (.fch)"), sheetsFolder());
    type_->addItem(tr("Todos"), QString());
    // findData() gives -1 for an unknown folder, and the dialog then starts on the first type.
    const int start = type_->findData(folder);
    type_->setCurrentIndex(start < 0 ? 0 : start);
    top->addWidget(type_);
    top->addSpacing(16);
    top->addWidget(new QLabel(tr("Pesquisar"), this));
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(tr("parte do nome, referência, cliente…"));
    search_->setClearButtonEnabled(true);
    top->addWidget(search_, 1);
    layout->addLayout(top);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    table_ = new QTableWidget(0, 5, this);
    table_->setHorizontalHeaderLabels(
        {tr("Arquivo"), tr("Tipo"), tr("Alterado em"), tr("Por"), tr("Tamanho")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c)
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table_->setSortingEnabled(true);
    layout->addWidget(table_, 1);

    auto* box = new QDialogButtonBox(this);
    struct Spec
    {
        QString text;
        QDialogButtonBox::ButtonRole role;
        QString tip;
        // The slot to run on a click; null for "Cancelar", which acts through the box's rejected
        // signal instead.
        void (CloudDialog::*run)();
    };
    const Spec specs[] = {
        {tr("Abrir"), QDialogButtonBox::AcceptRole, QString(), &CloudDialog::openSelected},
        {tr("Salvar cópia…"), QDialogButtonBox::ActionRole,
         tr("Grava uma cópia do arquivo onde você escolher: Área de Trabalho, pendrive, pasta da "
            "rede…"),
         &CloudDialog::saveCopyOfSelected},
        {tr("Ver no OneDrive"), QDialogButtonBox::ActionRole,
         tr("Abre o arquivo no site do OneDrive.\nNo celular: app OneDrive, mesma conta, pasta "
            "Aplicativos > Talvora."),
         &CloudDialog::viewOnline},
        {tr("Compartilhar…"), QDialogButtonBox::ActionRole,
         tr("Envia o arquivo para outra pessoa pelo site do OneDrive (por e-mail ou link)"),
         &CloudDialog::shareSelected},
        {tr("Atualizar"), QDialogButtonBox::ActionRole,
         tr("Lê de novo do OneDrive (arquivos salvos agora por outro computador)"),
         &CloudDialog::reload},
        {tr("Cópias deste computador…"), QDialogButtonBox::ActionRole,
         tr("Abre uma cópia já baixada (serve sem internet)"), &CloudDialog::openLocalCopy},
        {tr("Cancelar"), QDialogButtonBox::RejectRole, QString(), nullptr},
    };
    for (const Spec& s : specs) {
        QPushButton* b = box->addButton(s.text, s.role);
        b->setToolTip(s.tip);
        // With auto-default off, a button does not become the one that Enter presses just by
        // getting the focus.
        b->setAutoDefault(false);
        if (s.run)
            connect(b, &QPushButton::clicked, this, s.run);
        buttons_ << b;
    }
    // Only "Cancelar" closes the dialog by its role; "Abrir" closes it after a download.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // Nothing is selected before the first listing; updateButtons() enables these four once there
    // is a row.
    for (const QString& text :
         {tr("Abrir"), tr("Salvar cópia…"), tr("Ver no OneDrive"), tr("Compartilhar…")})
        button(text)->setEnabled(false);

    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { openSelected(); });
    connect(table_, &QTableWidget::itemSelectionChanged, this, &CloudDialog::updateButtons);
    connect(type_, &QComboBox::currentIndexChanged, this, &CloudDialog::fill);
    connect(search_, &QLineEdit::textChanged, this, &CloudDialog::fill);
    search_->setFocus();
    // The first listing runs once the dialog is on screen.
    QTimer::singleShot(0, this, &CloudDialog::fill);
}

CloudDialog::~CloudDialog() = default;

QPushButton* CloudDialog::button(const QString& text) const
{
    // The translated label is the key, so a label must be spelled alike in the button table, in
    // the constructor and in updateButtons(); otherwise the lookup gives null.
    for (QPushButton* b : buttons_) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void CloudDialog::setSearchText(const QString& text)
{
    search_->setText(text);
}

QStringList CloudDialog::folders() const
{
    const QString folder = type_->currentData().toString();
    if (!folder.isEmpty())
        return {folder};
    return {patternsFolder(), markersFolder(), sheetsFolder()};
}

bool CloudDialog::loadFolder(const QString& folder, QString* error)
{
    // The test is for the key, not for content: an empty folder counts as read. A failed listing
    // is not stored, so the next fill asks the service again.
    if (listings_.contains(folder))
        return true;
    QList<RemoteItem> items;
    if (!client_->listFolder(folder, &items, error, ui_.get()))
        return false;
    listings_.insert(folder, items);
    return true;
}

void CloudDialog::fill()
{
    // Listing a folder runs a nested event loop, in which the user can go on typing or change the
    // type. Such a call only leaves a mark and returns; the outer call then makes another pass.
    // Three letters typed during one listing therefore cost one extra pass, not three.
    if (inFill_) {
        fillAgain_ = true;
        return;
    }
    inFill_ = true;
    do {
        // The mark is cleared before the pass, so that a change arriving during the pass is kept
        // for the next round.
        fillAgain_ = false;
        fillOnce();
    } while (fillAgain_);
    inFill_ = false;
}

void CloudDialog::fillOnce()
{
    // The list is taken once, so a change of type while folders load does not mix two types in
    // this pass.
    const QStringList shown = folders();
    for (const QString& folder : shown) {
        QString error;
        // One unreadable folder empties the whole table, so a partial list is not taken for the
        // full one. Folders read before the failure stay in listings_ and are not asked for again.
        if (!loadFolder(folder, &error)) {
            entries_.clear();
            table_->setRowCount(0);
            status_->setText(tr("Não consegui ler o OneDrive: %1\nSem internet, use \"Cópias "
                                "deste computador…\".")
                                 .arg(error));
            updateButtons();
            return;
        }
    }
    // The text is read after the loading, so letters typed during a listing already count in this
    // pass. The typed form is kept for the message, the search key only for comparing.
    const QString typed = search_->text().trimmed();
    const QString filter = searchKey(typed);
    entries_.clear();
    int total = 0;
    for (const QString& folder : shown) {
        for (const RemoteItem& i : listings_.value(folder)) {
            // Counted before the filter, so that the status can tell an empty folder from a search
            // without a match.
            ++total;
            if (filter.isEmpty() || searchKey(i.name).contains(filter))
                entries_.append({folder, i});
        }
    }

    const QLocale locale;
    // With sorting on, setItem() could move a row as soon as its sorted cell is filled, and the
    // remaining cells would land in another row.
    table_->setSortingEnabled(false);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(entries_.size()));
    for (int row = 0; row < entries_.size(); ++row) {
        const Entry& e = entries_[row];
        QTableWidgetItem* name = item(e.item.name);
        // The index into entries_ travels with the name cell when the table is sorted; the visible
        // row number does not identify the entry.
        name->setData(Qt::UserRole, row);
        table_->setItem(row, 0, name);
        table_->setItem(row, 1, item(e.folder));
        const QDateTime local = e.item.modified.toLocalTime();
        QTableWidgetItem* when = item(QString());
        // The cell holds a date value instead of text, so the column sorts by time and not by the
        // letters of a formatted date.
        when->setData(Qt::DisplayRole, local);
        when->setToolTip(locale.toString(local, QLocale::LongFormat));
        table_->setItem(row, 2, when);
        table_->setItem(row, 3, item(e.item.modifiedBy));
        auto* size =
            new SizeItem(locale.formattedDataSize(e.item.size, 2, QLocale::DataSizeIecFormat));
        size->setFlags(size->flags() & ~Qt::ItemIsEditable);
        size->setData(kBytesRole, e.item.size);
        table_->setItem(row, 4, size);
    }
    table_->setSortingEnabled(true);
    // Each fill returns to newest first, also when the user had sorted by another column.
    table_->sortItems(2, Qt::DescendingOrder);
    // The folder column tells rows apart only when several folders are listed.
    table_->setColumnHidden(1, shown.size() == 1);

    const QString place =
        shown.size() == 1 ? kPlace + QStringLiteral(" > ") + shown.front() : kPlace;
    // This case comes before the search cases: with no files at all, the hint on how to add one is
    // shown even if a search text is typed.
    if (total == 0) {
        status_->setText(tr("%1 está vazia (conta %2). Use Nuvem > Salvar na nuvem para mandar o "
                            "primeiro arquivo.")
                             .arg(place, client_->account()));
    } else if (entries_.isEmpty()) {
        // Both values go in with one arg() call, so a "%2" typed by the user stays as it is and is
        // not replaced by the place.
        status_->setText(tr("Nenhum arquivo com \"%1\" em %2.").arg(typed, place));
    } else if (filter.isEmpty()) {
        status_->setText(tr("%1 arquivo(s) em %2 — conta %3. Dois cliques para abrir.")
                             .arg(total)
                             .arg(place, client_->account()));
    } else {
        status_->setText(tr("%1 de %2 arquivo(s) em %3. Dois cliques para abrir.")
                             .arg(entries_.size())
                             .arg(total)
                             .arg(place));
    }
    // Selecting a row reaches updateButtons() through itemSelectionChanged; an empty table has no
    // row to select and needs the direct call.
    if (entries_.isEmpty())
        updateButtons();
    else
        table_->selectRow(0);
}

void CloudDialog::reload()
{
    // Listings of all types are dropped, not just the shown ones, so a type chosen later is read
    // anew too.
    listings_.clear();
    fill();
}

std::optional<CloudDialog::Entry> CloudDialog::selectedEntry() const
{
    // Gives a copy of the entry, so the caller's data stays valid when a nested event loop refills
    // entries_. No current row, a missing name cell or an index out of range gives nullopt.
    const int row = table_->currentRow();
    if (row < 0)
        return std::nullopt;
    const QTableWidgetItem* name = table_->item(row, 0);
    if (!name)
        return std::nullopt;
    const int index = name->data(Qt::UserRole).toInt();
    if (index < 0 || index >= entries_.size())
        return std::nullopt;
    return entries_[index];
}

void CloudDialog::updateButtons()
{
    // Opening and copying need only a row; the two web actions also need an address in the entry.
    const bool row = table_->currentRow() >= 0 && !entries_.isEmpty();
    const std::optional<Entry> e = row ? selectedEntry() : std::nullopt;
    const bool web = e && !e->item.webUrl.isEmpty();
    button(tr("Abrir"))->setEnabled(row);
    button(tr("Salvar cópia…"))->setEnabled(row);
    button(tr("Ver no OneDrive"))->setEnabled(web);
    button(tr("Compartilhar…"))->setEnabled(web);
}

void CloudDialog::openSelected()
{
    const std::optional<Entry> e = selectedEntry();
    if (!e)
        return;
    const QString local = client_->localPath(e->folder, e->item.name);
    // Asked before the download, because that would write to the very file the open tab works on.
    // The dialog still ends as accepted with the local path, so the caller can go to that tab.
    if (isOpen && isOpen(local)) {
        localize::information(this, windowTitle(),
                              tr("%1 já está aberto numa aba. Para trazer a versão da nuvem de "
                                 "novo, salve ou feche essa aba e abra outra vez.")
                                  .arg(e->item.name));
        selectedPath_ = local;
        selectedFolder_ = e->folder;
        accept();
        return;
    }
    QString error;
    QString path;
    // The path and folder are set only on success; after a failure the dialog stays open and the
    // user can try again or pick another file.
    if (client_->downloadToLocal(e->folder, e->item, &path, &error, ui_.get())) {
        selectedPath_ = path;
        selectedFolder_ = e->folder;
        accept();
        return;
    }
    localize::warning(this, windowTitle(),
                      tr("Não consegui baixar %1:\n%2").arg(e->item.name, error));
}

void CloudDialog::saveCopyOfSelected()
{
    const std::optional<Entry> e = selectedEntry();
    if (!e)
        return;
    // The remembered folder may be gone, for instance on a removed drive; the desktop then takes
    // its place.
    QString start = settings::value(QStringLiteral("nuvem/pastaCopia")).toString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Only the part after the last dot counts: "ficha.fch" gives the filter "*.fch".
    const QString suffix = QFileInfo(e->item.name).suffix();
    const QString target = askSavePath(
        this, tr("Salvar cópia de %1").arg(e->item.name), QDir(start).filePath(e->item.name),
        tr("Arquivo do Talvora (*.%1);;Todos os arquivos (*)").arg(suffix));
    if (target.isEmpty())
        return;
    // Stored before the copy is made, so the chosen folder is remembered even when saving fails.
    settings::setValue(QStringLiteral("nuvem/pastaCopia"), QFileInfo(target).absolutePath());
    QString error;
    if (client_->saveCopy(e->item, target, &error, ui_.get()))
        status_->setText(tr("Cópia salva em %1").arg(QDir::toNativeSeparators(target)));
    else
        localize::warning(this, windowTitle(), tr("Não consegui salvar a cópia:\n%1").arg(error));
}

void CloudDialog::openWebAddress(const QString& address)
{
    // The parsed address is both what is checked and what is opened, while the warning shows the
    // text as the service sent it.
    const QUrl url(address, QUrl::TolerantMode);
    // The address comes from the service: only a web page is handed to the desktop, never a
    // local file or a scheme that would run something.
    if (!isOpenableWebAddress(url, *client_)) {
        localize::warning(this, windowTitle(),
                          tr("O OneDrive deu um endereço que não é uma página segura (https), "
                             "por isso ele não foi aberto:\n%1")
                              .arg(address));
        return;
    }
    openUrl(url);
}

void CloudDialog::viewOnline()
{
    // The method is public and can be called without the button, so it checks the address itself.
    const std::optional<Entry> e = selectedEntry();
    if (e && !e->item.webUrl.isEmpty())
        openWebAddress(e->item.webUrl);
}

void CloudDialog::shareSelected()
{
    const std::optional<Entry> e = selectedEntry();
    if (!e || e->item.webUrl.isEmpty())
        return;
    // The program shares nothing itself: the box explains the steps, and the web page opens only
    // if the user goes on.
    QMessageBox box(QMessageBox::Information, tr("Compartilhar %1").arg(e->item.name),
                    tr("O arquivo vai abrir no site do OneDrive."), QMessageBox::NoButton, this);
    box.setInformativeText(
        tr("1. No site, clique em Compartilhar.\n2. Digite o e-mail de quem vai receber (ou "
           "clique em Copiar link e mande pelo WhatsApp).\n3. Escolha se a pessoa pode só ver ou "
           "também editar e clique em Enviar.\n\nQuem recebe baixa o arquivo pelo link e abre no "
           "Talvora (Abrir arquivo)."));
    QPushButton* open = box.addButton(tr("Abrir o OneDrive"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancelar"), QMessageBox::RejectRole);
    box.exec();
    // Closing the box or pressing Escape does not report this button, so both count as cancelling.
    if (box.clickedButton() == open)
        openWebAddress(e->item.webUrl);
}

void CloudDialog::openLocalCopy()
{
    // With one type shown the file dialog starts in that type's subfolder, such as "/Encaixes"
    // under the account's folder; with all types it starts at the account's folder.
    const QStringList shown = folders();
    // Signed out while the dialog is open: the mirror of every account.
    QString start = client_->accountRoot();
    if (start.isEmpty())
        start = OneDrive::localRoot();
    else if (shown.size() == 1)
        start += QLatin1Char('/') + shown.front();
    // Nothing may have been downloaded yet, so the folder is created to give the file dialog a
    // place to start.
    QDir().mkpath(start);
    const QString path =
        askOpenPath(this, tr("Cópias da nuvem neste computador"), start,
                    tr("Arquivos do Talvora (*.mod *.tlx *.fch);;Todos os arquivos (*)"));
    if (path.isEmpty())
        return;
    selectedPath_ = path;
    // The folder comes from the file's own directory, not from the type shown:
    // ".../Encaixes/risco.tlx" gives "Encaixes" even if the user moved there from another type.
    selectedFolder_ = QFileInfo(path).dir().dirName();
    accept();
}

} // namespace cloud
