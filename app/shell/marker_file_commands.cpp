/*
 * Opens, saves and merges marker files for the marker tabs. Opening reads the bytes, and
 * loadEntries then hands a pattern to openPattern_ or spreads the file's entries over the fabric
 * pages of one tab; saving gathers those pages into one file again. Each page's filePath and
 * savedHash record which file it belongs to and its state there, so they are set only after a load
 * or write succeeded. Merging adds a file's pieces to the current document and leaves its path and
 * hash alone.
 */
#include "app/shell/marker_file_commands.h"

#include "app/files/marker_files.h"
#include "app/files/recent_files.h"
#include "app/shell/action_table.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/modes.h"
#include "app/shell/tab_limit_notice.h"
#include "app/startup/file_kinds.h"
#include "marker/document.h"
#include "ui/foundation/localize.h"
#include "ui/marker/canvas_widget.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Shared by open and merge, which accept both suffixes; the save dialog offers .tlx alone.
const QString kFilter = QStringLiteral("Encaixe Talvora (*.tlx *.zqd)");

} // namespace

// The mode switch and the pattern opener come in as callbacks, so opening a file can lead to the
// pattern side without this class knowing it.
MarkerFileCommands::MarkerFileCommands(MarkerTabs* tabs, std::function<bool()> busy,
                                       std::function<void(int)> setMode, OpenPattern openPattern,
                                       QWidget* window)
    : QObject(window), tabs_(tabs), busy_(std::move(busy)), setMode_(std::move(setMode)),
      openPattern_(std::move(openPattern)), window_(window),
      limitNotice_(new TabLimitNotice(window))
{
}

void MarkerFileCommands::wireActions(ActionTable& actions)
{
    actions.wire(ActionId::Open, this, [this] { openMarkerDialog(); });
    actions.wire(ActionId::Save, this, [this] { saveMarker(false); });
    actions.wire(ActionId::SaveAs, this, [this] { saveMarker(true); });
    actions.wire(ActionId::Merge, this, [this] { mergeMarker(); });
}

// With a messages list the text is collected for the caller and no box appears. Without one, a
// refusal shows as an error and a note on a file that did open as a warning.
void MarkerFileCommands::tell(const QString& text, bool refusal, QStringList* messages)
{
    if (messages)
        messages->append(text);
    else if (refusal)
        localize::critical(window_, tr("Abrir encaixe"), text);
    else
        localize::warning(window_, tr("Abrir encaixe"), text);
}

// Returns true when the file is showing at the end, whether it was just loaded or already open.
// During a nesting run it returns false without a message.
bool MarkerFileCommands::openMarkerFile(const QString& path, QStringList* messages)
{
    if (busy_())
        return false;
    const QFileInfo wanted(path);
    for (const FabricPage& p : tabs_->records()) {
        // A file already open is brought forward and not read again, so unsaved changes in its tab
        // survive. Pages without a path are skipped, as an empty QFileInfo has no defined
        // comparison.
        if (!p.filePath.isEmpty() && QFileInfo(p.filePath) == wanted) {
            tabs_->tabWidget()->setCurrentIndex(tabs_->tabIndexOf(p.tabPage));
            return true;
        }
    }
    QByteArray bytes;
    const marker_file::ReadFailure failure = marker_file::readMarkerFile(path, bytes);
    if (failure != marker_file::ReadFailure::None) {
        tell(marker_file::readFailureText(failure, path), true, messages);
        return false;
    }
    return loadEntries(path, bytes, messages);
}

// Settles what the bytes are, picks the tab, makes one page per entry and then loads the entries
// in order. The checks that can refuse the whole file come before a tab is added, so a refusal
// there leaves no stray tab.
bool MarkerFileCommands::loadEntries(const QString& path, const QByteArray& bytes,
                                     QStringList* messages)
{
    const marker_file::MarkerFileContents contents = marker_file::readMarkerFileContents(bytes);
    // The content decides first. The file name counts only when the bytes do not hold an object,
    // so a marker under a pattern's name still opens as a marker.
    if (contents.pattern || (!contents.object && file_kinds::isPatternFileName(path))) {
        QString error;
        // An error text is requested only when the caller collects messages. The mode changes only
        // once the pattern is open.
        const bool opened = openPattern_(path, messages ? &error : nullptr);
        if (opened)
            setMode_(Mode::Modelagem);
        else if (messages && !error.isEmpty())
            messages->append(error);
        return opened;
    }
    setMode_(Mode::Encaixe);
    if (contents.entries.empty()) {
        tell(tr("O arquivo não tem encaixes."), true, messages);
        return false;
    }

    // The tab: the current one when it is empty and has one page, else a new one, when there
    // is room for it.
    const int current = tabs_->tabWidget()->currentIndex();
    const Document* doc = tabs_->currentDocument();
    if ((doc && !marker_file::isEmpty(*doc)) || tabs_->fabricPages(current).size() > 1) {
        if (!tabs_->hasRoomForTab()) {
            limitNotice_->fileNotOpened(path, tabs_->tabWidget()->count());
            return false;
        }
        // A provisional title: the name from the file's meta replaces it after the entries are
        // loaded.
        tabs_->addMarkerTab(QFileInfo(path).completeBaseName());
    }
    const int tab = tabs_->tabWidget()->currentIndex();
    FabricPage* first = tabs_->currentFabricPage(tab);
    // The first entry uses the page the tab already has. A fabric below 1 means the marker is not
    // split, and the bar keeps its text.
    first->fabric = contents.entries.front().fabric;
    if (first->fabric >= 1)
        first->fabricBar->setTabText(first->fabricTab, fabricTabText(first->fabric));
    std::vector<FabricPage*> targets{first};
    // Pages are added in file order, so targets[k] always belongs to contents.entries[k] in the
    // loop below.
    for (size_t k = 1; k < contents.entries.size(); ++k) {
        targets.push_back(tabs_->addFabricPage(first->tabPage, first->fabricStack, first->fabricBar,
                                               contents.entries[k].fabric));
    }

    QString name;
    QStringList leftOut;
    QStringList adjusted;
    QStringList gradeTexts;
    for (size_t k = 0; k < targets.size(); ++k) {
        FabricPage* page = targets[k];
        QJsonObject meta;
        QString error;
        QStringList pageLeftOut;
        QStringList pageAdjusted;
        // The false loads the marker in place of what the document holds; mergeMarker passes true
        // to add to it.
        if (!page->document->fromJson(contents.entries[k].marker, false, &meta, &error,
                                      &pageLeftOut, &pageAdjusted)) {
            // The pages read so far do not hold the whole file: a save must not write over it
            // without the rest, so they keep no path and count as changed; the pages made for
            // the entries not read hold nothing and go.
            for (size_t j = 0; j < k; ++j) {
                targets[j]->filePath.clear();
                targets[j]->savedHash = 0;
            }
            // Counts down from the last page to the failed one, but never removes page 0, which
            // belongs to the tab itself. With 4 pages and a failure at k = 2, pages 3 and 2 go; at
            // k = 0, pages 3, 2 and 1 go.
            for (size_t j = targets.size(); j-- > std::max<size_t>(k, 1);)
                tabs_->removeFabricPage(targets[j]);
            tell(error, true, messages);
            return false;
        }
        leftOut += pageLeftOut;
        // The fabric page says which values are its own when the file has several.
        for (const QString& note : pageAdjusted)
            adjusted << (targets.size() > 1 ? fabricTabText(page->fabric) + QStringLiteral(": ")
                                            : QString()) +
                            note;
        if (const QString grade = marker_file::gradeMismatchText(*page->document); !grade.isEmpty())
            gradeTexts << grade;
        marker_tab_file::applyMarkerMeta(meta, page->sidePanel);
        // One tab has one title, so only the first entry's meta is consulted for it.
        if (k == 0)
            name = marker_file::markerName(contents.top, meta, path);
        page->filePath = path;
        // Taken from the document as loaded, adjustments included, so a freshly opened page does
        // not count as modified.
        page->savedHash = marker_file::markerHash(*page->document);
        page->canvas->zoomToFit();
    }

    tabs_->setTabTitle(tabs_->tabIndexOf(first->tabPage), name, QDir::toNativeSeparators(path),
                       marker_tab_file::isUsersName(name, path));
    tabs_->showRecord(*first);
    if (tabs_->currentCanvas())
        tabs_->currentCanvas()->zoomToFit();
    QString text =
        tr("Encaixe aberto: %1").arg(tr("%1 peças").arg(tabs_->currentDocument()->pieces().size()));
    if (contents.entries.size() > 1)
        text += tr(" · %1 tecidos").arg(contents.entries.size());
    emit statusMessage(text + QStringLiteral(" · ") + QDir::toNativeSeparators(path), 8000);
    // What the file holds that the marker does not take as it stands, in one box.
    QStringList notes;
    if (!leftOut.isEmpty())
        notes << marker_file::leftOutText(leftOut);
    if (!adjusted.isEmpty())
        notes << marker_file::adjustedText(adjusted);
    notes += gradeTexts;
    // These are notes, not a failure: the marker is open and the result stays true.
    if (!notes.isEmpty())
        tell(QDir::toNativeSeparators(path) + QStringLiteral("\n\n") +
                 notes.join(QStringLiteral("\n\n")),
             false, messages);
    return true;
}

void MarkerFileCommands::openMarkerDialog()
{
    if (busy_())
        return;
    const QStringList files =
        fileDialogs().openFiles(window_, tr("Abrir encaixe"), recent_files::lastDir(), kFilter);
    if (files.isEmpty())
        return;
    recent_files::rememberFolderOf(files.front());
    // Each file is opened on its own and shows its own boxes, so one that fails does not stop the
    // rest.
    for (const QString& f : files)
        openMarkerFile(f);
}

// Writes all fabric pages of the current tab into one file. A given path is used without a dialog,
// even with saveAs; otherwise the tab's own file is used, and the user is asked when there is none
// or saveAs is set. Returns true only once the file is in place.
bool MarkerFileCommands::saveMarker(bool saveAs, const QString& path)
{
    const int tab = tabs_->tabWidget()->currentIndex();
    const std::vector<FabricPage*> pages = tabs_->fabricPages(tab);
    if (pages.empty() || busy_())
        return false;
    if (std::all_of(pages.begin(), pages.end(),
                    [](const FabricPage* p) { return marker_file::isEmpty(*p->document); })) {
        emit statusMessage(tr("Nada para salvar: o encaixe está vazio."), 6000);
        return false;
    }
    // Every page is checked before the user is asked for a name or anything is written, so one bad
    // page stops the whole save. Empty pages are passed over.
    for (const FabricPage* p : pages) {
        QString problem;
        if (!marker_file::isEmpty(*p->document) && !p->document->checkForSave(&problem)) {
            localize::critical(window_, tr("Salvar encaixe"), problem);
            return false;
        }
    }
    QString target = path.isEmpty() ? pages.front()->filePath : path;
    if (path.isEmpty() && (saveAs || target.isEmpty())) {
        // Save as starts from the present file; a marker never saved starts from its title, so
        // "Camisa" suggests "Camisa.tlx".
        const QString suggestion = target.isEmpty()
                                       ? recent_files::suggestion(tabs_->tabWidget()->tabText(tab) +
                                                                  QStringLiteral(".tlx"))
                                       : target;
        const QString chosen = fileDialogs().saveFile(window_, tr("Salvar encaixe"), suggestion,
                                                      tr("Encaixe Talvora (*.tlx)"));
        if (chosen.isEmpty())
            return false;
        target = marker_file::withMarkerSuffix(chosen);
        recent_files::rememberFolderOf(target);
    }

    // The marker takes the file's name, unless the user named it: an import's or an older
    // file's name would now name another file. The file's meta carries the name already.
    const QString oldName = tabs_->tabWidget()->tabText(tab);
    const bool usersName = tabs_->titleChosenByUser(tab);
    // A title the user did not choose follows the file: saved as "Verao.tlx", the tab becomes
    // "Verao".
    const QString name = usersName ? oldName : QFileInfo(target).completeBaseName();
    // Set before the bytes are built, because they take the name from the tab. A failed write puts
    // the old title back.
    tabs_->tabWidget()->setTabText(tab, name);
    const QByteArray bytes = marker_tab_file::markerFileBytes(*tabs_, tab);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the earlier file as it was.
    QSaveFile file(target);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        tabs_->tabWidget()->setTabText(tab, oldName);
        localize::critical(window_, tr("Salvar encaixe"),
                           tr("Não foi possível salvar em:\n%1\n\n%2")
                               .arg(QDir::toNativeSeparators(target), file.errorString()));
        return false;
    }
    // Only after the commit: all pages now share the path and match what was written, so the tab
    // no longer counts as modified.
    for (FabricPage* p : pages) {
        p->filePath = target;
        p->savedHash = marker_file::markerHash(*p->document);
    }
    tabs_->setTabTitle(tab, name, QDir::toNativeSeparators(target), usersName);
    emit statusMessage(tr("Encaixe salvo: %1").arg(QDir::toNativeSeparators(target)), 8000);
    // Emitted last, when the paths, hashes and title already describe the new file.
    emit saved(target);
    return true;
}

void MarkerFileCommands::mergeMarker()
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc)
        return;
    const QString file = fileDialogs().openFile(window_, tr("Unir encaixe a este"),
                                                recent_files::lastDir(), kFilter);
    if (file.isEmpty())
        return;
    QByteArray bytes;
    const marker_file::ReadFailure failure = marker_file::readMarkerFile(file, bytes);
    if (failure == marker_file::ReadFailure::CannotOpen)
        return;
    if (failure == marker_file::ReadFailure::TooLarge) {
        localize::critical(window_, tr("Unir encaixe"),
                           marker_file::readFailureText(failure, file));
        return;
    }
    // Kept to tell how many pieces came in: 12 before and 20 after reports 8.
    const size_t before = doc->pieces().size();
    QString error;
    QStringList leftOut;
    QStringList adjusted;
    // The true adds the file's pieces to those present. No meta is requested, so the merged file's
    // name and panel settings are not taken over.
    if (!doc->fromJson(bytes, true, nullptr, &error, &leftOut, &adjusted)) {
        localize::critical(window_, tr("Unir encaixe"), error);
        return;
    }
    QStringList notes;
    if (!leftOut.isEmpty())
        notes << marker_file::leftOutText(leftOut);
    if (!adjusted.isEmpty())
        notes << marker_file::adjustedText(adjusted);
    // The pieces are already in at this point; the box only tells what was left out or adjusted.
    if (!notes.isEmpty())
        localize::warning(window_, tr("Unir encaixe"), notes.join(QStringLiteral("\n\n")));
    if (tabs_->currentCanvas())
        tabs_->currentCanvas()->zoomToFit();
    emit statusMessage(tr("%1 peça(s) de %2 entraram depois do fim deste encaixe. Encaixe de novo "
                          "para misturar os dois.")
                           .arg(doc->pieces().size() - before)
                           .arg(QFileInfo(file).fileName()),
                       12000);
}
