// The pattern-making page in the window's page stack: the DraftWorkspace (mode Modelagem, and
// its grading section for the mode Gradação) behind the Page interface, with the status-bar
// label that shows the workspace's cursor text.
//
// The workspace's titleChanged and contextActionsChanged tell the frame (changed()), so the
// window title and the context toolbar follow the draft and the section; its saved is the
// page's. The file questions go to the workspace's draft tabs (.mod pattern files).
//
// GUI thread only.
#pragma once

#include "app/shell/page.h"

class DraftWorkspace;
class QLabel;

class PatternPage : public Page
{
    Q_OBJECT

  public:
    explicit PatternPage(QWidget* window);

    DraftWorkspace* workspace() const { return workspace_; }
    QLabel* cursorLabel() const { return cursorLabel_; }

    QWidget* widget() override;
    QString title() const override;
    QString contextTitle() const override;
    QList<QAction*> contextActions() const override;
    QList<QWidget*> metrics() const override;
    // The workspace's commands.
    QList<QAction*> paletteActions() const override;
    // One copy per modified draft, as saving it would write it ("modelagem", .mod).
    QList<UnsavedDocument> unsavedDocuments() const override;
    bool confirmCloseAll() override;
    void setActive(bool active) override;
    // The mode Gradação shows the grading section.
    void enterMode(int mode) override;

    FileKind fileKind() const override;
    QString currentFile() const override;
    // The current file's name, else "modelagem".
    QString copyName(QString* whyNot) const override;
    bool saveTo(const QString& path) override;
    // In a draft tab of its own, or the one that shows it already.
    bool openPath(const QString& path) override;
    bool holdsFile(const QString& path) const override;
    // In a draft tab of its own, modified until it is saved; *changes names every value beyond
    // the pattern file's bounds that came in at the bound.
    bool reopenRecovered(const QString& copyPath, const QString& original, const QString& name,
                         QStringList* changes) override;

  private:
    DraftWorkspace* workspace_;
    QLabel* cursorLabel_;
};
