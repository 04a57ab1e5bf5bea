// The technical sheet as a page of the window (mode Ficha técnica): the sheet follows the
// pattern page's current draft (through a small adapter of the DraftWorkspace), entering the page
// hands it the current marker tab's document and title and lets it rebuild; the window title
// names the draft; closing the window first asks about an opened sheet with unsaved changes. The
// page has no context commands, figures or undo stack of its own (its edits are undo steps of
// the draft).
//
// The sheet's file dialogs are the window's (file_dialogs.h), so the window tests answer them.
// GUI thread only.
#pragma once

#include "app/shell/page.h"

#include <memory>

class DraftWorkspace;
class MarkerTabs;

namespace techsheet {
class SheetSource;
class View;
} // namespace techsheet

class SheetPage : public Page
{
    Q_OBJECT

  public:
    // The sheet is made under stackParent; workspace may be null (no pattern to follow).
    SheetPage(DraftWorkspace* workspace, MarkerTabs* markers, QWidget* stackParent,
              QObject* parent);
    ~SheetPage() override;

    techsheet::View* view() const { return view_; }

    QWidget* widget() override;
    // "Ficha técnica — <the draft's title>" with a pattern page, else nothing.
    QString title() const override;
    QString contextTitle() const override;
    QList<QAction*> contextActions() const override { return {}; }
    QList<QWidget*> metrics() const override { return {}; }
    QAction* undoAction() const override { return nullptr; }
    QAction* redoAction() const override { return nullptr; }
    QList<UnsavedDocument> unsavedDocuments() const override { return {}; }
    bool confirmCloseAll() override;
    void setActive(bool) override {}
    void enterMode(int mode) override;

  private:
    DraftWorkspace* workspace_;
    MarkerTabs* markers_;
    std::unique_ptr<techsheet::SheetSource> source_;
    techsheet::View* view_;
};
