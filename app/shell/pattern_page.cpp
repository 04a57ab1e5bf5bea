#include "app/shell/pattern_page.h"

#include "digitize/window/digitize_dialog.h"
#include "pattern/file/draft_file.h"
#include "ui/pattern/draft_workspace.h"
#include "ui/pattern/model/draft_file_rules.h"

#include <QJsonDocument>
#include <QLabel>

PatternPage::PatternPage(QWidget* window)
    : Page(window), workspace_(new DraftWorkspace(window)), cursorLabel_(new QLabel)
{
    connect(workspace_, &DraftWorkspace::titleChanged, this, &Page::changed);
    connect(workspace_, &DraftWorkspace::contextActionsChanged, this, &Page::changed);
    connect(workspace_, &DraftWorkspace::cursorText, cursorLabel_, &QLabel::setText);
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

QAction* PatternPage::undoAction() const
{
    return workspace_->action(pattern_page::ActionId::Undo);
}

QAction* PatternPage::redoAction() const
{
    return workspace_->action(pattern_page::ActionId::Redo);
}

QList<UnsavedDocument> PatternPage::unsavedDocuments() const
{
    QList<UnsavedDocument> out;
    for (const DraftWorkspace::UnsavedDraft& d : workspace_->unsavedDrafts()) {
        UnsavedDocument doc;
        doc.kind = QStringLiteral("modelagem");
        doc.number = static_cast<int>(out.size()) + 1;
        doc.id = d.serial;
        // The draft's name without the tab's modified mark (every unsaved draft has it), so
        // that the recovery prompt and the support bundle's entry read "saia", not "saia _".
        doc.name = pattern_page::draftTitle(d.path, false);
        doc.original = d.path;
        doc.suffix = QStringLiteral("mod");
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
    if (mode == 1)
        workspace_->setSection(3);
}
