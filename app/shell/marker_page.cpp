/*
 * Presents the marker workspace to the window as a Page by handing each call to the part that does
 * the work. The constructor makes only the workspace, so the widget, title and activation calls
 * work from then on. The other parts are null until setUp has run, and the calls that reach them
 * do not check. After setUp, wireActions and followNest connect the action table and the nesting
 * controller. Signals travel the other way, from the parts up to the page's own.
 */
#include "app/shell/marker_page.h"

#include "app/shell/marker_documents.h"
#include "app/shell/marker_metrics.h"
#include "app/shell/marker_page_commands.h"
#include "app/shell/marker_run_display.h"
#include "app/shell/marker_tabs.h"
#include "cloud/onedrive.h"

#include <QTabWidget>

MarkerPage::MarkerPage(QWidget* window)
    : Page(window), window_(window), tabs_(new MarkerTabs(window))
{
}

// The order matters: documents_ is built over files_, and `services` is used up step by step.
void MarkerPage::setUp(ActionTable* actions, Services services)
{
    actions_ = actions;
    commands_ = new MarkerPageCommands(tabs_, actions, window_);
    metrics_ = new MarkerMetrics(this);
    // busy is copied here because MarkerDocuments needs it too; only that last use may move it.
    // Moving it here would leave the later part with a moved-from function.
    files_ = new MarkerFileCommands(tabs_, services.busy, std::move(services.setMode),
                                    std::move(services.openPattern), window_);
    documents_ = new MarkerDocuments(tabs_, files_, std::move(services.busy), window_);
    runDisplay_ = new MarkerRunDisplay(tabs_, window_);
    metrics_->follow(tabs_, std::move(services.liveShown));
    connect(tabs_, &MarkerTabs::changed, this, &Page::changed);
    // contextEnabled reads runDisplay_->shown(), so a change there must be announced as a change
    // of the enabled state.
    connect(runDisplay_, &MarkerRunDisplay::shownChanged, this, &Page::enabledChanged);
    connect(files_, &MarkerFileCommands::saved, this, &Page::saved);
    connect(tabs_, &MarkerTabs::statusMessage, this, &MarkerPage::statusMessage);
    connect(files_, &MarkerFileCommands::statusMessage, this, &MarkerPage::statusMessage);
    connect(documents_, &MarkerDocuments::statusMessage, this, &MarkerPage::statusMessage);
}

// Needs setUp first. The Nest action gets its handler here and not in wireActions, because that
// handler needs the controller, which it keeps as a plain pointer: the controller must outlive its
// use.
void MarkerPage::followNest(NestController* nest)
{
    runDisplay_->follow(nest);
    commands_->wireNest(nest);
}

std::optional<NestRequest> MarkerPage::nestRequest(double seconds) const
{
    return commands_->nestRequest(seconds);
}

// Needs setUp first, since it uses the parts and the stored action table.
void MarkerPage::wireActions()
{
    commands_->wireActions();
    documents_->wireActions(*actions_);
    files_->wireActions(*actions_);
}

QWidget* MarkerPage::widget()
{
    return tabs_->tabWidget();
}

QString MarkerPage::title() const
{
    return tabs_->title();
}

QString MarkerPage::contextTitle() const
{
    return commands_->contextTitle();
}

QList<QAction*> MarkerPage::contextActions() const
{
    return commands_->contextActions();
}

bool MarkerPage::contextEnabled() const
{
    return !runDisplay_->shown();
}

QList<QWidget*> MarkerPage::metrics() const
{
    return metrics_->widgets();
}

QList<UnsavedDocument> MarkerPage::unsavedDocuments() const
{
    return documents_->unsavedDocuments();
}

QList<UnsavedDocument> MarkerPage::openDocuments() const
{
    return documents_->openDocuments();
}

bool MarkerPage::confirmCloseAll()
{
    return documents_->confirmCloseAll();
}

void MarkerPage::setActive(bool active)
{
    tabs_->setActive(active);
}

void MarkerPage::updateCommands(bool shown)
{
    commands_->updateCommands(shown);
}

Page::FileKind MarkerPage::fileKind() const
{
    return {cloud::markersFolder(), QStringLiteral(".tlx"), tr("encaixe")};
}

QString MarkerPage::currentFile() const
{
    return documents_->currentFile();
}

// The reason argument is left untouched, so a caller learns nothing from it; the result is the
// tab's title as it stands.
QString MarkerPage::copyName(QString*) const
{
    return tabs_->title();
}

bool MarkerPage::saveTo(const QString& path)
{
    return files_->saveMarker(false, path);
}

bool MarkerPage::openPath(const QString& path)
{
    return files_->openMarkerFile(path);
}

bool MarkerPage::holdsFile(const QString& path) const
{
    return documents_->holdsFile(path);
}

bool MarkerPage::reopenRecovered(const QString& copyPath, const QString& original,
                                 const QString& name, QStringList*)
{
    return documents_->reopenRecovered(copyPath, original, name);
}
