/*
 * Decides when a marker tab may go and lists the tabs as files to be kept. Each way of closing a
 * tab goes through confirmCloseMarkerTab, which saves by way of the marker file commands and keeps
 * the tab if that fails. A tab counts as modified as soon as one of its fabric pages is. The boxes
 * shown here run an event loop, so tabs can change meanwhile; failing_ and repeated index lookups
 * account for that.
 */
#include "app/shell/marker_documents.h"

#include "app/files/marker_files.h"
#include "app/shell/action_table.h"
#include "app/shell/marker_file_commands.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "marker/document.h"
#include "ui/foundation/localize.h"
#include "ui/marker/canvas_widget.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// False for an empty list, so a tab without pages closes without a question.
bool anyModified(const std::vector<FabricPage*>& pages)
{
    return std::any_of(pages.begin(), pages.end(),
                       [](const FabricPage* p) { return marker_tab_file::isModified(*p); });
}

} // namespace

MarkerDocuments::MarkerDocuments(MarkerTabs* tabs, MarkerFileCommands* files,
                                 std::function<bool()> busy, QWidget* window)
    : QObject(window), tabs_(tabs), files_(files), busy_(std::move(busy)), window_(window)
{
    // Connected here and not in wireActions, so a failing canvas is handled even before the
    // actions are wired.
    connect(tabs_, &MarkerTabs::canvasFailed, this, &MarkerDocuments::closeFailedTab);
}

void MarkerDocuments::wireActions(ActionTable& actions)
{
    actions.wire(ActionId::CloseTab, this,
                 [this] { closeMarkerTab(tabs_->tabWidget()->currentIndex()); });
    connect(tabs_, &MarkerTabs::closeRequested, this, &MarkerDocuments::closeMarkerTab);
}

void MarkerDocuments::closeMarkerTab(int index)
{
    // Also turns away an index without a page, such as the -1 of a tab widget that has no current
    // tab.
    if (!tabs_->currentFabricPage(index))
        return;
    if (busy_()) {
        emit statusMessage(tr("Espere o encaixe automático terminar (ou clique em Parar) antes de "
                              "fechar abas."),
                           8000);
        return;
    }
    if (confirmCloseMarkerTab(index))
        tabs_->removeMarkerTab(index);
}

// Finds the tab that holds the canvas, says why it cannot be drawn and closes it unless it is the
// only one. During a nesting run it tries again every second.
void MarkerDocuments::closeFailedTab(CanvasWidget* canvas, const QString& reason)
{
    const QWidget* tabPage = nullptr;
    for (const FabricPage& p : tabs_->records()) {
        if (p.canvas == canvas)
            tabPage = p.tabPage;
    }
    // A canvas whose tab is gone matches no record. The set is keyed by tab page, so a canvas that
    // fails again while the box is open, or another fabric page of the same tab, does not open a
    // second box.
    if (!tabPage || failing_.contains(tabPage))
        return;
    if (busy_()) {
        // A nesting run holds the tabs: this one goes once the run is over.
        QTimer::singleShot(1000, this, [this, guard = QPointer<CanvasWidget>(canvas), reason] {
            // The guard is null once the canvas has been deleted, which ends the retries.
            if (guard)
                closeFailedTab(guard, reason);
        });
        return;
    }
    failing_.insert(tabPage);
    QTabWidget* tabs = tabs_->tabWidget();
    const QString name = tabs->tabText(tabs_->tabIndexOf(tabPage));
    if (tabs->count() == 1) {
        localize::critical(window_, tr("Encaixe"),
                           tr("O encaixe \"%1\" não pode ser desenhado: %2.").arg(name, reason));
    } else {
        localize::critical(
            window_, tr("Encaixe"),
            tr("O encaixe \"%1\" não pode ser mostrado: %2. A aba dele vai ser fechada; "
               "feche outros encaixes e abra-o de novo.")
                .arg(name, reason));
        // Looked up again because tabs may have moved or closed while the box was open; the
        // removal below asks once more, after the unsaved question.
        const int index = tabs_->tabIndexOf(tabPage);
        if (index >= 0 && confirmCloseMarkerTab(index))
            tabs_->removeMarkerTab(tabs_->tabIndexOf(tabPage));
    }
    // The pointer serves only as a key, so this holds even when the page has been deleted. Left in
    // the set, it would silence later failures of a tab that stayed.
    failing_.remove(tabPage);
}

bool MarkerDocuments::confirmCloseMarkerTab(int index)
{
    if (!anyModified(tabs_->fabricPages(index)))
        return true;
    QTabWidget* tabs = tabs_->tabWidget();
    // saveMarker writes the current tab, so this one must be current before the question;
    // otherwise Save would write another marker.
    tabs->setCurrentIndex(index);
    const QMessageBox::StandardButton answer = localize::question(
        window_, tr("Encaixe não salvo"),
        tr("O encaixe \"%1\" tem alterações que não foram salvas. Salvar antes de fechar?")
            .arg(tabs->tabText(index)),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    // False when the file dialog was cancelled or the write failed, so the tab stays open with its
    // changes.
    if (answer == QMessageBox::Save)
        return files_->saveMarker(false);
    return answer == QMessageBox::Discard;
}

bool MarkerDocuments::confirmCloseAll()
{
    // No tab is removed here, so the indexes stay valid. Tabs already saved remain saved when a
    // later one is cancelled.
    for (int i = 0; i < tabs_->tabWidget()->count(); ++i) {
        if (!confirmCloseMarkerTab(i))
            return false;
    }
    return true;
}

QList<UnsavedDocument> MarkerDocuments::documents(bool modifiedOnly) const
{
    QList<UnsavedDocument> out;
    const QTabWidget* tabs = tabs_->tabWidget();
    for (int i = 0; i < tabs->count(); ++i) {
        const std::vector<FabricPage*> pages = tabs_->fabricPages(i);
        if (modifiedOnly && !anyModified(pages))
            continue;
        UnsavedDocument d;
        d.kind = QStringLiteral("encaixe");
        // The place in the tab bar counted from 1, while id comes from the tab's serial.
        d.number = i + 1;
        d.id = tabs_->tabSerial(i);
        d.name = tabs->tabText(i);
        // saveMarker and loadEntries give the pages of a tab one path, so the first page speaks
        // for all.
        d.original = pages.empty() ? QString() : pages.front()->filePath;
        d.suffix = QStringLiteral("tlx");
        // A copy to recover from must reopen as the marker is, as a save must; the support
        // bundle takes every tab as it is.
        if (modifiedOnly)
            for (const FabricPage* p : pages)
                if (d.refused.isEmpty() && !marker_file::isEmpty(*p->document))
                    d.refused = p->document->saveProblem();
        // A refused tab is still listed, with the reason and without bytes. A tab with neither
        // holds nothing and is left out.
        if (d.refused.isEmpty())
            d.bytes = marker_tab_file::markerFileBytes(*tabs_, i);
        if (!d.bytes.isEmpty() || !d.refused.isEmpty())
            out << d;
    }
    return out;
}

QList<UnsavedDocument> MarkerDocuments::unsavedDocuments() const
{
    return documents(true);
}

QList<UnsavedDocument> MarkerDocuments::openDocuments() const
{
    return documents(false);
}

QString MarkerDocuments::currentFile() const
{
    const FabricPage* page = tabs_->currentRecord();
    return page ? page->filePath : QString();
}

bool MarkerDocuments::holdsFile(const QString& path) const
{
    const auto& pages = tabs_->records();
    return std::any_of(pages.begin(), pages.end(), [&path](const FabricPage& page) {
        return Page::sameFile(page.filePath, path);
    });
}

bool MarkerDocuments::reopenRecovered(const QString& copyPath, const QString& original,
                                      const QString& name)
{
    const QTabWidget* tabs = tabs_->tabWidget();
    const int before = tabs->count();
    if (!files_->openMarkerFile(copyPath))
        return false;
    // A count that grew means the file got a new tab, which is the last one: from 3 to 4 tabs,
    // index 3. Otherwise the current tab was filled, or the tab already showing the copy was
    // brought forward.
    const int tab = tabs->count() > before ? tabs->count() - 1 : tabs->currentIndex();
    for (FabricPage* page : tabs_->fabricPages(tab)) {
        // Opening set the path of the recovery copy; replacing it keeps a later save from writing
        // there.
        page->filePath = original;
        page->savedHash = 0; // counts as modified: saving asks where, or goes to its own file
    }
    tabs_->setTabTitle(tab, name.isEmpty() ? tr("Recuperado") : name,
                       original.isEmpty() ? tr("Recuperado (ainda não salvo)")
                                          : QDir::toNativeSeparators(original),
                       !original.isEmpty() && marker_tab_file::isUsersName(name, original));
    return true;
}
