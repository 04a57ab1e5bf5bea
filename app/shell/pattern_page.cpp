/*
 * Adapts the draft workspace to the frame's page interface, mostly by forwarding calls and
 * relaying the workspace's signals. The page keeps no document state of its own: titles, files and
 * unsaved drafts are asked of the workspace at each call. What it adds is the cursor label, the
 * pattern file kind, a fallback copy name and the conversion of modified drafts into documents for
 * recovery.
 */
#include "app/shell/pattern_page.h"

#include "app/shell/modes.h"
#include "cloud/onedrive.h"
#include "digitize/window/digitize_dialog.h"
#include "pattern/file/draft_file.h"
#include "ui/pattern/draft_workspace.h"
#include "ui/pattern/model/draft_file_rules.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>

PatternPage::PatternPage(QWidget* window)
    : Page(window), workspace_(new DraftWorkspace(window)), cursorLabel_(new QLabel)
{
    // Both signals end in the one changed(), since the frame rereads title and actions together.
    connect(workspace_, &DraftWorkspace::titleChanged, this, &Page::changed);
    connect(workspace_, &DraftWorkspace::contextActionsChanged, this, &Page::changed);
    connect(workspace_, &DraftWorkspace::cursorText, cursorLabel_, &QLabel::setText);
    connect(workspace_, &DraftWorkspace::saved, this, &Page::saved);
    workspace_->setPhotoPieces(&DigitizeDialog::askPieces);
}

QWidget* PatternPage::widget()
{
    return workspace_;
}

QString PatternPage::title() const
{
    return workspace_->titleText();
}

QString PatternPage::contextTitle() const
{
    return QStringLiteral("Modelagem");
}

QList<QAction*> PatternPage::contextActions() const
{
    return workspace_->contextActions();
}

QList<QWidget*> PatternPage::metrics() const
{
    return {cursorLabel_};
}

QList<QAction*> PatternPage::paletteActions() const
{
    return workspace_->actions();
}

QList<UnsavedDocument> PatternPage::unsavedDocuments() const
{
    QList<UnsavedDocument> out;
    for (const DraftWorkspace::UnsavedDraft& d : workspace_->unsavedDrafts()) {
        UnsavedDocument doc;
        doc.kind = QStringLiteral("modelagem");
        // Counted before the append, so the first draft gets 0 + 1 = 1. It is a place in this list
        // and can shift between calls as drafts are saved.
        doc.number = static_cast<int>(out.size()) + 1;
        doc.id = d.serial;
        // The draft's name without the tab's modified mark (every unsaved draft has it), so
        // that the recovery prompt and the support bundle's entry read "saia", not "saia _".
        doc.name = pattern_page::draftTitle(d.path, false);
        doc.original = d.path;
        doc.suffix = QStringLiteral("mod");
        // Built from the draft in memory, so edits not yet saved are included and the draft's own
        // file is left alone.
        doc.bytes = QJsonDocument(pattern::draftToJson(d.draft)).toJson(QJsonDocument::Indented);
        out << doc;
    }
    return out;
}

bool PatternPage::confirmCloseAll()
{
    return workspace_->confirmCloseAll();
}

void PatternPage::setActive(bool active)
{
    workspace_->setActive(active);
}

void PatternPage::enterMode(int mode)
{
    // Entering Modelagem leaves the section as it was.
    if (mode == Mode::Gradacao)
        workspace_->setSection(3);
}

Page::FileKind PatternPage::fileKind() const
{
    return {cloud::patternsFolder(), QStringLiteral(".mod"), tr("modelagem")};
}

QString PatternPage::currentFile() const
{
    return workspace_->currentFile();
}

QString PatternPage::copyName(QString*) const
{
    const QString path = workspace_->currentFile();
    // Only the last extension is cut: saia.v2.mod proposes saia.v2. A draft without a file still
    // gets a name, so whyNot is left untouched.
    return path.isEmpty() ? QStringLiteral("modelagem") : QFileInfo(path).completeBaseName();
}

bool PatternPage::saveTo(const QString& path)
{
    return workspace_->saveTo(path);
}

bool PatternPage::openPath(const QString& path)
{
    return workspace_->openFile(path);
}

bool PatternPage::holdsFile(const QString& path) const
{
    return workspace_->hasOpenFile(path);
}

bool PatternPage::reopenRecovered(const QString& copyPath, const QString& original, const QString&,
                                  QStringList* changes)
{
    // The proposed name is not passed on; the workspace gets only the two paths.
    return workspace_->openRecovered(copyPath, original, changes);
}
