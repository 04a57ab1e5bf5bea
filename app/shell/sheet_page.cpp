/*
 * Puts the technical sheet view into the window as one of its pages. WorkspaceSource lets the view
 * read the pattern page's draft and write model information back to it, while SheetPage answers
 * the window's questions about titles, files and closing, mostly by passing them to the view. The
 * marker is not followed continuously: enterMode hands over the current one and then rebuilds the
 * sheet.
 */
#include "app/shell/sheet_page.h"

#include "app/shell/file_dialogs.h"
#include "app/shell/marker_tabs.h"
#include "cloud/onedrive.h"
#include "techsheet/sheet_source.h"
#include "techsheet/window/sheet_view.h"
#include "ui/pattern/draft_workspace.h"

#include <QTabWidget>

namespace {

// The pattern page's current draft as the sheet reads it.
class WorkspaceSource : public techsheet::SheetSource
{
  public:
    // The workspace is borrowed and must outlive this object. The getters ask it for the current
    // draft on each call and keep no copy, so a change of draft needs no update here.
    explicit WorkspaceSource(DraftWorkspace* workspace) : workspace_(workspace) {}

    std::map<std::string, std::string> modelInfo() const override
    {
        return workspace_->currentDraft()->model;
    }
    std::vector<std::string> sizes() const override { return workspace_->currentDraft()->sizes; }
    std::string baseSize() const override { return workspace_->currentDraft()->baseSize; }
    QString currentFile() const override { return workspace_->currentFile(); }
    std::vector<TechSheetMould> sheetPieces() override { return workspace_->sheetPieces(); }
    void setModelInfo(std::map<std::string, std::string> info) override
    {
        workspace_->setModelInfo(std::move(info));
    }

  private:
    DraftWorkspace* workspace_;
};

} // namespace

// Members are initialised in declaration order, so source_ must be declared before view_, which
// takes its pointer. Without a workspace the view receives a null source.
SheetPage::SheetPage(DraftWorkspace* workspace, MarkerTabs* markers, QWidget* stackParent,
                     QObject* parent)
    : Page(parent), workspace_(workspace), markers_(markers),
      source_(workspace ? std::make_unique<WorkspaceSource>(workspace) : nullptr),
      view_(new techsheet::View(source_.get(), stackParent))
{
    // fileDialogs() is called at each request, not captured once, so the dialogs in force at that
    // moment are used.
    view_->askOpenPath = [](QWidget* p, const QString& title, const QString& folder,
                            const QString& filter) {
        return fileDialogs().openFile(p, title, folder, filter);
    };
    view_->askSavePath = [](QWidget* p, const QString& title, const QString& suggestion,
                            const QString& filter) {
        return fileDialogs().saveFile(p, title, suggestion, filter);
    };
    // title() is built from the workspace's title, so a change there has to be announced as a
    // change of this page.
    if (workspace_)
        connect(workspace_, &DraftWorkspace::titleChanged, this, &Page::changed);
}

SheetPage::~SheetPage() = default;

QWidget* SheetPage::widget()
{
    return view_;
}

QString SheetPage::title() const
{
    if (!workspace_)
        return {};
    return tr("Ficha técnica — %1").arg(workspace_->titleText());
}

QString SheetPage::contextTitle() const
{
    return tr("Ficha técnica");
}

bool SheetPage::confirmCloseAll()
{
    return view_->confirmLeave();
}

void SheetPage::enterMode(int)
{
    const QTabWidget* tabs = markers_->tabWidget();
    // The index is -1 when there is no tab, and the marker then gets an empty name.
    const int current = tabs->currentIndex();
    view_->setMarker(markers_->currentDocument(),
                     current >= 0 ? tabs->tabText(current) : QString());
    // Comes after setMarker so that the rebuild already has the current marker.
    view_->rebuildFromCurrent();
}

Page::FileKind SheetPage::fileKind() const
{
    return {cloud::sheetsFolder(), QStringLiteral(".fch"), tr("ficha técnica")};
}

QString SheetPage::currentFile() const
{
    return view_->openedPath();
}

// An empty result means there is nothing to save; the reason is written only when the caller
// passed a `whyNot`.
QString SheetPage::copyName(QString* whyNot) const
{
    if (view_->sheet().moldes.empty()) {
        if (whyNot)
            *whyNot = tr("A ficha está vazia: abra uma modelagem ou uma ficha primeiro.");
        return {};
    }
    return view_->suggestedName();
}

bool SheetPage::saveTo(const QString& path)
{
    return view_->saveToPath(path);
}

bool SheetPage::openPath(const QString& path)
{
    return view_->openPath(path);
}

bool SheetPage::holdsFile(const QString& path) const
{
    return sameFile(view_->openedPath(), path);
}
