/*
 * Adapts a set of marker tabs to the Page interface by delegation, keeping no marker data of its
 * own. Titles, the active state and the widget come from the tabs, opening and saving go to the
 * file commands, and questions about open or unsaved documents go to the documents object. Change,
 * save and status signals from these helpers are passed on as the page's own, so a listener needs
 * to connect only here. The nest controller arrives through followNest, and actions are connected
 * by wireActions, both after construction.
 */
#include "app/shell/marker_tabs_page.h"

#include "app/shell/marker_documents.h"
#include "app/shell/marker_metrics.h"
#include "app/shell/marker_page_commands.h"
#include "app/shell/marker_run_display.h"
#include "app/shell/marker_tabs.h"
#include "cloud/onedrive.h"

#include <QTabWidget>

// The file commands copy services.busy before the documents object moves it away, and the latter
// also receives files_. So files_ must be initialised first, which depends on the member
// declaration order in the class and not on the order written here.
MarkerTabsPage::MarkerTabsPage(MarkerTabs* tabs, ActionTable* actions, Services services,
                               QWidget* window)
    : Page(window), tabs_(tabs), actions_(actions),
      commands_(new MarkerPageCommands(tabs, actions, window)), metrics_(new MarkerMetrics(this)),
      files_(new MarkerFileCommands(tabs, services.busy, std::move(services.setMode),
                                    std::move(services.openPattern), window)),
      documents_(new MarkerDocuments(tabs, files_, std::move(services.busy), window)),
      runDisplay_(new MarkerRunDisplay(tabs, window))
{
    metrics_->follow(tabs, std::move(services.liveShown));
    connect(tabs, &MarkerTabs::changed, this, &Page::changed);
    // contextEnabled is computed from the run display, so its change signal is what tells
    // listeners to ask again.
    connect(runDisplay_, &MarkerRunDisplay::shownChanged, this, &Page::enabledChanged);
    connect(files_, &MarkerFileCommands::saved, this, &Page::saved);
    connect(tabs, &MarkerTabs::statusMessage, this, &MarkerTabsPage::statusMessage);
    connect(files_, &MarkerFileCommands::statusMessage, this, &MarkerTabsPage::statusMessage);
    connect(documents_, &MarkerDocuments::statusMessage, this, &MarkerTabsPage::statusMessage);
}

void MarkerTabsPage::followNest(NestController* nest)
{
    runDisplay_->follow(nest);
}

void MarkerTabsPage::wireActions()
{
    // The page commands received the action table in the constructor; the other two get it here by
    // reference, so actions_ must not be null.
    commands_->wireActions();
    documents_->wireActions(*actions_);
    files_->wireActions(*actions_);
}

QWidget* MarkerTabsPage::widget()
{
    return tabs_->tabWidget();
}

QString MarkerTabsPage::title() const
{
    return tabs_->title();
}

QString MarkerTabsPage::contextTitle() const
{
    return commands_->contextTitle();
}

QList<QAction*> MarkerTabsPage::contextActions() const
{
    return commands_->contextActions();
}

bool MarkerTabsPage::contextEnabled() const
{
    // Nothing is cached: the context commands are off exactly while the run display reports itself
    // shown.
    return !runDisplay_->shown();
}

QList<QWidget*> MarkerTabsPage::metrics() const
{
    return metrics_->widgets();
}

QList<UnsavedDocument> MarkerTabsPage::unsavedDocuments() const
{
    return documents_->unsavedDocuments();
}

QList<UnsavedDocument> MarkerTabsPage::openDocuments() const
{
    return documents_->openDocuments();
}

bool MarkerTabsPage::confirmCloseAll()
{
    return documents_->confirmCloseAll();
}

void MarkerTabsPage::setActive(bool active)
{
    tabs_->setActive(active);
}

void MarkerTabsPage::updateCommands(bool shown)
{
    commands_->updateCommands(shown);
}

Page::FileKind MarkerTabsPage::fileKind() const
{
    return {cloud::markersFolder(), QStringLiteral(".tlx"), tr("encaixe")};
}

QString MarkerTabsPage::currentFile() const
{
    return documents_->currentFile();
}

QString MarkerTabsPage::copyName(QString*) const
{
    // The pointer argument is ignored, so a caller finds whatever it points to unchanged.
    return tabs_->title();
}

bool MarkerTabsPage::saveTo(const QString& path)
{
    return files_->saveMarker(false, path);
}

bool MarkerTabsPage::openPath(const QString& path)
{
    return files_->openMarkerFile(path);
}

bool MarkerTabsPage::holdsFile(const QString& path) const
{
    return documents_->holdsFile(path);
}

bool MarkerTabsPage::reopenRecovered(const QString& copyPath, const QString& original,
                                     const QString& name)
{
    return documents_->reopenRecovered(copyPath, original, name);
}
