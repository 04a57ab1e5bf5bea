// The marker page in the window's page stack (mode Encaixe): the marker workspace (MarkerTabs,
// which the page makes and owns) behind the Page interface, beside the pattern-making page and
// the technical sheet. It forwards: the widget, the title and the runs to the workspace; the
// context toolbar and the selection commands to MarkerPageCommands; the status-bar figures to
// MarkerMetrics, which follows the current page; saving and opening to the page's own marker
// file commands (.tlx marker files); the unsaved documents, the close questions and the
// recovered copies to MarkerDocuments.
//
// A nesting run is shown by the page's MarkerRunDisplay (followNest), and the context toolbar is
// disabled while it is. The workspace's changed() is the page's; the file commands' saved(path) is
// the page's. statusMessage gathers the status texts of its parts.
//
// The page is built in two steps: the constructor makes the workspace, whose undo group the
// window's action table is built over; setUp then makes the parts, which act through that
// table. Between the two, only its workspace is asked of the page.
//
// GUI thread only. The page and its workspace live as long as the window.
#pragma once

#include <functional>
#include <optional>

#include "app/shell/marker_file_commands.h"
#include "app/shell/page.h"
#include "ui/marker/nest_request.h"

class ActionTable;
class MarkerDocuments;
class MarkerMetrics;
class MarkerPageCommands;
class MarkerRunDisplay;
class MarkerTabs;
class NestController;

class MarkerPage : public Page
{
    Q_OBJECT

  public:
    // What the page's parts ask of the window.
    struct Services
    {
        std::function<bool()> busy;                  // a nesting run is in progress
        std::function<void(int)> setMode;            // the window's mode switch
        MarkerFileCommands::OpenPattern openPattern; // a pattern file to the pattern page
        std::function<bool()> liveShown;             // a run's live view is shown
    };

    // Makes the marker workspace (its tab widget and undo group, children of the window).
    explicit MarkerPage(QWidget* window);
    // Makes the page's parts over the window's action table; once, before the page joins the
    // page stack.
    void setUp(ActionTable* actions, Services services);

    MarkerTabs* workspace() const { return tabs_; }
    MarkerPageCommands* commands() const { return commands_; }
    MarkerMetrics* metricsLabels() const { return metrics_; }
    MarkerFileCommands* files() const { return files_; }
    MarkerDocuments* documents() const { return documents_; }

    // The page shows the runs of the controller, and its "Encaixar automaticamente" starts one.
    void followNest(NestController* nest);
    // The current side panel's request for a run (MarkerPageCommands::nestRequest).
    std::optional<NestRequest> nestRequest(double seconds) const;

    // Gives the page's rows of the action table their handlers: new, close, fit and the side
    // panel (with the "+" beside the tabs), open, save, save as and merge.
    void wireActions();

    QWidget* widget() override;
    QString title() const override;
    QString contextTitle() const override;
    QList<QAction*> contextActions() const override;
    // False while a nesting run is shown on the page.
    bool contextEnabled() const override;
    QList<QWidget*> metrics() const override;
    // The tabs with a modified fabric page, in tab order.
    QList<UnsavedDocument> unsavedDocuments() const override;
    // Every tab, in tab order.
    QList<UnsavedDocument> openDocuments() const override;
    bool confirmCloseAll() override;
    void setActive(bool active) override;
    // The eight selection commands follow the current piece while the page is shown.
    void updateCommands(bool shown) override;

    FileKind fileKind() const override;
    // The current fabric page's file.
    QString currentFile() const override;
    // The current tab's text.
    QString copyName(QString* whyNot) const override;
    // The current tab, to path.
    bool saveTo(const QString& path) override;
    bool openPath(const QString& path) override;
    bool holdsFile(const QString& path) const override;
    // In the tab the file opens in, titled `name` (or "Recuperado"), its pages modified and
    // carrying original as their file.
    // A marker copy is taken as it is: nothing goes into *changes.
    bool reopenRecovered(const QString& copyPath, const QString& original, const QString& name,
                         QStringList* changes) override;

  signals:
    void statusMessage(const QString& text, int ms);

  private:
    QWidget* window_;
    MarkerTabs* tabs_;
    ActionTable* actions_ = nullptr;
    MarkerPageCommands* commands_ = nullptr;
    MarkerMetrics* metrics_ = nullptr;
    MarkerFileCommands* files_ = nullptr;
    MarkerDocuments* documents_ = nullptr;
    MarkerRunDisplay* runDisplay_ = nullptr;
};
