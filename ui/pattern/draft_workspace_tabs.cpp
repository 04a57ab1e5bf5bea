// Draft tabs and pattern files: the tab strip, switching, moving and closing tabs, new drafts,
// open, save and save as, the modified mark, the save question, the checks before the window
// closes, the drafts handed to autosave and recovery, and the command states.
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QTabBar>
#include <QToolButton>

#include "core/settings/settings_store.h"
#include "pattern/file/draft_file.h"
#include "ui/foundation/localize.h"
#include "ui/pattern/model/draft_file_rules.h"

using pattern_page::PageActionId;

namespace {

const QString kFolderKey = QStringLiteral("modelagem/pasta");
const QString kUntitled = QStringLiteral("Modelagem sem nome");

// Starting folder for the open and save dialogs; the home folder until one has been remembered.
QString lastFolder()
{
    return settings::value(kFolderKey, QDir::homePath()).toString();
}

void rememberFolderOf(const QString& path)
{
    settings::setValue(kFolderKey, QFileInfo(path).absolutePath());
}

// An empty first path matches nothing, because drafts that were never saved have no path and must
// not be taken for one another. QFileInfo compares the files rather than the spelling of their
// paths.
bool sameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && QFileInfo(a) == QFileInfo(b);
}

} // namespace

// Builds the strip with one untitled tab and its record, keeping the rule used everywhere here:
// the tab at position i of the bar belongs to tabs_[i]. The first tab is added before
// currentChanged is connected, so adding it does not start a switch.
QWidget* DraftWorkspace::buildTabStrip()
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("abasModelagem"));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* plus = new QToolButton;
    plus->setText(QStringLiteral("+"));
    plus->setAutoRaise(true);
    plus->setToolTip(QStringLiteral("Nova modelagem numa aba (Ctrl+N)"));
    layout->addWidget(plus);
    tabBar_ = new QTabBar;
    tabBar_->setTabsClosable(true);
    tabBar_->setMovable(true);
    tabBar_->setExpanding(false);
    tabBar_->setDocumentMode(true);
    tabBar_->setElideMode(Qt::ElideMiddle);
    tabBar_->addTab(kUntitled);
    tabBar_->setTabToolTip(0, QStringLiteral("Ainda não salva"));
    layout->addWidget(tabBar_, 1);
    tabs_.assign(1, DraftTab{});
    // Serials come from a counter that only grows, so a draft keeps its number when tabs move and
    // a closed draft's number is not given out again.
    tabs_.front().serial = ++tabSerials_;

    connect(plus, &QToolButton::clicked, this, &DraftWorkspace::newDraft);
    // switching_ is set while the code itself changes the bar, so that this slot reacts to the
    // user's clicks and not to those changes.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        if (!switching_)
            switchToTab(index);
    });
    connect(tabBar_, &QTabBar::tabCloseRequested, this, &DraftWorkspace::closeTab);
    connect(tabBar_, &QTabBar::tabMoved, this, &DraftWorkspace::moveTabRecord);
    connect(this, &DraftWorkspace::titleChanged, this, &DraftWorkspace::updateTabTitle);
    return strip;
}

// Repeats a drag on the bar in tabs_, so positions keep matching. Moving 0 to 2 in A, B, C erases
// A, leaving B, C, and inserts it at 2, giving B, C, A. The target index is still valid after the
// erase, as it is at most the new size.
void DraftWorkspace::moveTabRecord(int from, int to)
{
    const int n = static_cast<int>(tabs_.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    DraftTab moved = std::move(tabs_[static_cast<std::size_t>(from)]);
    tabs_.erase(tabs_.begin() + from);
    tabs_.insert(tabs_.begin() + to, std::move(moved));
    // The shown draft has not changed, just its position, so the index is taken from the bar and
    // no state is saved or loaded.
    current_ = tabBar_->currentIndex();
}

// Appends a blank record and tab, then switches to it. At the tab limit it shows a message and
// adds nothing; showInTab detects that by the unchanged number of tabs.
void DraftWorkspace::newDraft()
{
    if (static_cast<int>(tabs_.size()) >= pattern_page::kMaxDraftTabs) {
        localize::information(this, QStringLiteral("Modelagem"),
                              QStringLiteral("Já há 30 modelagens abertas. Feche alguma antes."));
        return;
    }
    DraftTab tab;
    tab.savedFingerprint = pattern_page::blankFingerprint();
    tab.serial = ++tabSerials_;
    tabs_.push_back(std::move(tab));
    // The record is already in tabs_, and the explicit switchToTab below does the change, so
    // signals raised while adding the tab are ignored.
    switching_ = true;
    tabBar_->addTab(kUntitled);
    switching_ = false;
    switchToTab(static_cast<int>(tabs_.size()) - 1);
}

// Blank means no file, nothing drawn and nothing to undo. The last condition protects a draft
// whose content was erased but can still be brought back.
bool DraftWorkspace::isBlankTab() const
{
    return path_.isEmpty() && pattern_page::isEmptyDraft(canvas_->draft()) && !canvas_->canUndo();
}

void DraftWorkspace::newDraftUnlessBlank()
{
    if (!isBlankTab())
        newDraft();
}

// The shown draft lives in canvas_, path_ and savedFingerprint_, while its record in tabs_ is out
// of date. Switching writes those live values into the outgoing record and loads the incoming one,
// so code that walks tabs_ must use the live values for current_.
void DraftWorkspace::switchToTab(int index)
{
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == current_) {
        // The bar may already highlight another tab although no switch happens, so it is set back
        // to the tab really shown.
        if (tabBar_->currentIndex() != current_) {
            switching_ = true;
            tabBar_->setCurrentIndex(current_);
            switching_ = false;
        }
        return;
    }
    // Skipped when current_ is -1, as closeTab sets it after removing a record; otherwise the
    // closed draft would be saved over a remaining one.
    if (current_ >= 0 && current_ < static_cast<int>(tabs_.size())) {
        DraftTab& out = tabs_[static_cast<std::size_t>(current_)];
        out.state = canvas_->saveState();
        out.path = path_;
        out.savedFingerprint = savedFingerprint_;
        out.measure = measureLabel_->text();
    }
    current_ = index;
    DraftTab& in = tabs_[static_cast<std::size_t>(index)];
    path_ = in.path;
    savedFingerprint_ = in.savedFingerprint;
    // Read before loading, so that showMeasureSince can be given the count as it stood before the
    // new state reached the canvas.
    const int said = measuresShown_;
    canvas_->loadState(std::move(in.state));
    // The state was moved to the canvas. Resetting it leaves a defined empty value in the record
    // until the tab is left again.
    in.state = DraftTabState{};
    // The Medida box belongs to the draft shown: what it said there, else the invitation.
    showMeasureSince(said, in.measure);
    if (tabBar_->currentIndex() != index) {
        switching_ = true;
        tabBar_->setCurrentIndex(index);
        switching_ = false;
    }
    refreshSelectionInfo();
    // Sent last, once current_, path_ and the fingerprint describe the new tab, because
    // updateTabTitle reads them.
    emit titleChanged(titleText());
}

// Several files can be chosen. Each one is checked by itself: marker files are passed on by
// signal, the rest open as drafts in tabs.
void DraftWorkspace::openWithDialog()
{
    QFileDialog dialog(
        this, QStringLiteral("Abrir modelagem"), lastFolder(),
        QStringLiteral("Modelagem Talvora (*.mod *.zqmod *.zqd);;Todos os arquivos (*)"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList paths = dialog.selectedFiles();
    rememberFolderOf(paths.front());
    for (const QString& path : paths) {
        if (pattern_page::sniffOpenPath(path) == pattern_page::OpenTarget::Marker)
            emit openMarkerRequested(path);
        else
            openFile(path);
    }
}

// A file that is already open is brought to the front instead of being read again, which keeps its
// unsaved changes. On a read failure the message goes to error if the caller gave one, and to a
// dialog otherwise.
bool DraftWorkspace::openFile(const QString& path, QString* error)
{
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
        const QString& tabPath = i == current_ ? path_ : tabs_[static_cast<std::size_t>(i)].path;
        if (sameFile(tabPath, path)) {
            switchToTab(i);
            return true;
        }
    }
    // Read into a local draft first, so a failed read changes no tab.
    pattern::Draft draft;
    QString reason;
    if (!pattern::readDraftFile(path, draft, &reason)) {
        const QString text = QStringLiteral("Não foi possível abrir:\n%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(path), reason);
        if (error)
            *error = text;
        else
            localize::critical(this, QStringLiteral("Abrir modelagem"), text);
        return false;
    }
    return showInTab(std::move(draft), path, false);
}

// Places a draft in the current tab if that is blank, or else in a new one. The path and
// fingerprint are set after newDraft, because its tab switch replaces both.
bool DraftWorkspace::showInTab(pattern::Draft draft, const QString& path, bool recovered)
{
    if (!isBlankTab()) {
        const std::size_t before = tabs_.size();
        newDraft();
        if (tabs_.size() == before)
            return false; // the limit's message has been shown
    }
    const int said = measuresShown_;
    canvas_->setDraft(std::move(draft));
    showMeasureSince(said);
    path_ = path;
    // A recovered copy counts as modified until it is saved.
    savedFingerprint_ = recovered ? 0 : canvas_->draft().fingerprint();
    refreshSelectionInfo();
    emit titleChanged(titleText());
    return true;
}

// Reads the backup but gives the tab the original file's path, so a later save goes to that file
// and not to the backup. The notes on adjusted values are filled in only when the draft was shown.
bool DraftWorkspace::openRecovered(const QString& backupPath, const QString& filePath,
                                   QStringList* clamped)
{
    pattern::Draft draft;
    std::vector<pattern::ClampedValue> changes;
    if (!pattern::readDraftFile(backupPath, draft, nullptr, &changes))
        return false;
    if (!showInTab(std::move(draft), filePath, true))
        return false;
    if (clamped)
        *clamped = pattern_page::clampNotes(changes);
    return true;
}

// Returns true only after the file has been written. Cancelling the dialog gives false, which
// maybeSaveCurrent passes on so that closing stops.
bool DraftWorkspace::save(bool saveAs)
{
    // A local copy: path_ changes in writeDraftTo after a successful write, so a cancelled or
    // failed save as leaves the tab on its old file.
    QString path = path_;
    if (saveAs || path.isEmpty()) {
        QFileDialog dialog(this, QStringLiteral("Salvar modelagem"),
                           pattern_page::proposedSaveName(path_, lastFolder()),
                           QStringLiteral("Modelagem Talvora (*.mod)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The extension is the save-as rule's, not the dialog's.
        dialog.setDefaultSuffix(QString());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
            dialog.selectedFiles().front().isEmpty())
            return false;
        path = pattern_page::saveAsFileName(dialog.selectedFiles().front());
        rememberFolderOf(path);
    }
    return writeDraftTo(path);
}

bool DraftWorkspace::saveTo(const QString& path)
{
    return writeDraftTo(path);
}

// Common end of save and saveTo. On failure the path and fingerprint stay as they were, so the
// draft still counts as modified. On success both are updated before the signals go out, and the
// title is worked out from the new state.
bool DraftWorkspace::writeDraftTo(const QString& path)
{
    QString error;
    if (!pattern::writeDraftFile(path, canvas_->draft(), &error)) {
        localize::critical(this, QStringLiteral("Salvar modelagem"),
                           QStringLiteral("Não foi possível salvar:\n%1\n\n%2")
                               .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    path_ = path;
    savedFingerprint_ = canvas_->draft().fingerprint();
    emit titleChanged(titleText());
    emit saved(path);
    return true;
}

// Modified is derived by comparing fingerprints, with no flag to keep up to date. Whatever loads
// or saves a draft must set savedFingerprint_.
bool DraftWorkspace::isModified() const
{
    return canvas_->draft().fingerprint() != savedFingerprint_;
}

QString DraftWorkspace::titleText() const
{
    return pattern_page::draftTitle(path_, isModified());
}

QString DraftWorkspace::modelName() const
{
    return pattern_page::modelNameOf(path_);
}

// Writes to the current tab alone. The other tabs keep the text they had when they were left, and
// unsavedDrafts reads it from there.
void DraftWorkspace::updateTabTitle()
{
    if (current_ < 0 || current_ >= tabBar_->count())
        return;
    tabBar_->setTabText(current_, titleText());
    tabBar_->setTabToolTip(current_, path_.isEmpty() ? QStringLiteral("Ainda não salva")
                                                     : QDir::toNativeSeparators(path_));
}

// True means the caller may go on: nothing to save, saved, or discarded. It looks at the shown
// draft, so callers must switch to the tab in question first. An empty draft is not asked about,
// even when its fingerprint differs.
bool DraftWorkspace::maybeSaveCurrent()
{
    if (!isModified() || pattern_page::isEmptyDraft(canvas_->draft()))
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Modelagem"),
                    QStringLiteral("A modelagem \"%1\" tem alterações não salvas. Salvar agora?")
                        .arg(pattern_page::questionName(path_)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    localize::buttons(&box);
    switch (box.exec()) {
    case QMessageBox::Save:
        // Cancelling the file dialog or failing to write counts as not going on, so the draft is
        // not lost after the user chose to save.
        return save(false);
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// Closing the last tab empties it instead of removing it, so there is at least one record and
// current_ stays valid.
void DraftWorkspace::resetLastTab()
{
    // What the tab holds from now on is another draft.
    tabs_[static_cast<std::size_t>(current_)].serial = ++tabSerials_;
    path_.clear();
    const int said = measuresShown_;
    canvas_->setDraft(pattern::Draft());
    showMeasureSince(said);
    savedFingerprint_ = canvas_->draft().fingerprint();
    emit titleChanged(titleText());
}

// Switches to the tab first, so the user sees the draft the question is about and maybeSaveCurrent
// checks the right one. The record and the bar's tab are then removed together.
void DraftWorkspace::closeTab(int index)
{
    if (index < 0 || index >= static_cast<int>(tabs_.size()))
        return;
    if (index != current_)
        switchToTab(index);
    if (!maybeSaveCurrent())
        return;
    if (tabs_.size() < 2) {
        resetLastTab();
        return;
    }
    tabs_.erase(tabs_.begin() + index);
    switching_ = true;
    tabBar_->removeTab(index);
    switching_ = false;
    current_ = -1; // nothing is written back into the removed record
    // The next tab takes the closed one's place. Closing index 2 of three leaves two, and min(2,
    // 1) selects 1; closing index 0 selects the new tab 0, which loads because current_ is -1.
    switchToTab(std::min(index, static_cast<int>(tabs_.size()) - 1));
}

// Asks about each modified draft that is not empty and stops at the first refusal, leaving that
// tab shown. No tab is closed here; the return value tells the caller whether closing may proceed.
bool DraftWorkspace::confirmCloseAll()
{
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
        const DraftTab& tab = tabs_[static_cast<std::size_t>(i)];
        const bool isCurrent = i == current_;
        // The shown draft is on the canvas, and its record holds an empty state, so each
        // comparison takes the live values for the current tab.
        const pattern::Draft& draft = isCurrent ? canvas_->draft() : tab.state.draft;
        const bool modified =
            isCurrent ? isModified() : draft.fingerprint() != tab.savedFingerprint;
        if (!modified || pattern_page::isEmptyDraft(draft))
            continue;
        switchToTab(i);
        if (!maybeSaveCurrent())
            return false;
    }
    return true;
}

// Collects copies without switching tabs, so it does not disturb what the user is doing. The
// serial identifies the draft even after its tab has moved.
std::vector<DraftWorkspace::UnsavedDraft> DraftWorkspace::unsavedDrafts() const
{
    std::vector<UnsavedDraft> out;
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
        const DraftTab& tab = tabs_[static_cast<std::size_t>(i)];
        const bool isCurrent = i == current_;
        const pattern::Draft& draft = isCurrent ? canvas_->draft() : tab.state.draft;
        const std::uint64_t saved = isCurrent ? savedFingerprint_ : tab.savedFingerprint;
        if (pattern_page::isEmptyDraft(draft) || draft.fingerprint() == saved)
            continue;
        out.push_back({draft, isCurrent ? path_ : tab.path,
                       tabBar_ ? tabBar_->tabText(i) : titleText(), tab.serial});
    }
    return out;
}

bool DraftWorkspace::hasOpenFile(const QString& path) const
{
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i)
        if (sameFile(i == current_ ? path_ : tabs_[static_cast<std::size_t>(i)].path, path))
            return true;
    return false;
}

// Before the strip is built there is one draft, the one on the canvas.
int DraftWorkspace::draftCount() const
{
    return tabBar_ ? tabBar_->count() : 1;
}

// Does nothing while the page is not active, leaving the actions as they are.
void DraftWorkspace::updateActionStates()
{
    if (!isActive())
        return;
    action(PageActionId::Undo)->setEnabled(canvas_->canUndo());
    action(PageActionId::Redo)->setEnabled(canvas_->canRedo());
    // Ids below zero mean no point or line. Single and multiple selections are stored separately,
    // so either is enough to enable Delete.
    const bool selection = canvas_->selectedPointId() >= 0 || canvas_->selectedLineId() >= 0 ||
                           !canvas_->selectedPieceId().isEmpty() ||
                           !canvas_->selectedPieces().isEmpty() ||
                           !canvas_->lineSelection().empty() || !canvas_->pointSelection().empty();
    action(PageActionId::Delete)->setEnabled(selection);
    const bool pieces = !canvas_->draft().pieces.empty();
    action(PageActionId::ExportPlt)->setEnabled(pieces);
    action(PageActionId::SendToMarker)->setEnabled(pieces);
}
