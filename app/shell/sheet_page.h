// The technical sheet as a page of the window (mode Ficha técnica): the sheet follows the
// pattern page's current draft (through a small adapter of the DraftWorkspace), entering the page
// hands it the current marker tab's document and title and lets it rebuild; the window title
// names the draft; closing the window first asks about an opened sheet with unsaved changes. The
// page has no context commands, figures or undo stack of its own (its edits are undo steps of
// the draft). Its files are the sheet's (.fch), which uploads them itself after a save, and
// it keeps no recovery copies.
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
    QList<UnsavedDocument> unsavedDocuments() const override { return {}; }
    bool confirmCloseAll() override;
    void setActive(bool) override {}
    void enterMode(int mode) override;

    FileKind fileKind() const override;
    // The sheet's opened file.
    QString currentFile() const override;
    // The sheet's suggested name; nothing while it has no mould.
    QString copyName(QString* whyNot) const override;
    bool saveTo(const QString& path) override;
    bool openPath(const QString& path) override;
    bool holdsFile(const QString& path) const override;
    bool reopenRecovered(const QString&, const QString&, const QString&, QStringList*) override
    {
        return false;
    }

  private:
    DraftWorkspace* workspace_;
    MarkerTabs* markers_;
    std::unique_ptr<techsheet::SheetSource> source_;
    techsheet::View* view_;
};
