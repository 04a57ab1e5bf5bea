// Automatic nesting runs of the marker page ("Encaixar automaticamente"): one run at a time on
// the current fabric page, on a worker thread, with the progress in the status bar and the side
// panel, an optional live view (LiveViewAnimator), a stop that keeps the best layout found, and
// the result applied as one undo step "Encaixe automático", or the previous marker kept with a
// message.
//
// A run counts as running from startNest until its result has been applied or dropped, not
// only while its worker thread lives: between the two the live view's last pieces land and the
// marker holds a transient layout, so every command that tests running() (saving, exporting,
// autosave, the piece commands, closing tabs) waits for the applied result.
//
// Threads: the run is a workflow::NestJob, which runs core::nest::run on its own thread with its
// own copies of the items and parameters, owns the stop request, the counters and the live view,
// and hands the result back once on the GUI thread. Destroying the controller (the window)
// sets the stop request and waits for the run.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/nest/run_records.h"
#include "ui/marker/nest_request.h"

class ActionTable;
class CanvasWidget;
class ContextToolbar;
class Document;
class LiveViewAnimator;
class MarkerTabs;
class QTimer;
class QWidget;
class SidePanel;
class StatusBar;
namespace workflow {
class NestJob;
}

class NestController : public QObject
{
    Q_OBJECT

  public:
    NestController(MarkerTabs* tabs, ContextToolbar* toolbar, StatusBar* status, QWidget* window);
    ~NestController() override;

    // Starts a run on the current fabric page as its side panel sets it. seconds < 0:
    // interactive (the side panel's time budget, and the question about deleted pieces); >= 0:
    // that budget, no question. `done` is called once the result was applied or rejected; it
    // is dropped when no run starts or the run's marker was closed.
    void startNest(double seconds, std::function<void()> done);
    // Starts the run the request asks for on the current fabric page (the side panel's button
    // sends it), as startNest does.
    void start(const NestRequest& request, std::function<void()> done);
    // The stop request: the engine ends with its best layout. The side panel's stop button
    // and the status bar's "Parar" read "Parando…" at once.
    void stop();
    // Sets the stop request and waits for the worker without a time limit.
    void stopAndWait();
    // stopAndWait, then the result is applied at once instead of after the last pieces landed:
    // the window does this before it asks about unsaved markers.
    void finishNow();
    // Gives the table's "Encaixar automaticamente" and the side panel's nest and stop buttons
    // their handlers here.
    void wireActions(ActionTable& actions);

    bool running() const { return running_; }
    // The engine still runs (the result is not back yet).
    bool workerRunning() const;
    // A live view of the run is shown.
    bool liveShown() const;
    LiveViewAnimator* liveView() const { return live_; }

    workflow::NestJob* job() const { return job_; }
    double seconds() const { return seconds_; }
    int cores() const { return cores_; }
    // When the running (or last) run's clock started, ms since the epoch: once its question
    // about deleted pieces was answered.
    qint64 startMs() const { return startMs_; }

  signals:
    void statusMessage(const QString& text, int ms);
    // The engine has ended; the result is applied next (at once without a live view or after a
    // stop, else when the last pieces have landed). The run still counts as running.
    void resultPending();

  private:
    // What a run needs when its result comes back.
    struct Run
    {
        core::nest::Settings settings;
        std::function<void()> done;
        Document* document = nullptr;
    };

    void tick();
    void finished();
    void apply(const core::nest::Result& result, Run run);
    void setIdleWidgets();
    // The keys go to the window's commands while a run's buttons come and go: the focus leaves
    // the canvas (disabled during the run), the side panel and the status bar, which would
    // otherwise hand it on to the next box ("Altura do texto").
    void releaseFocus(CanvasWidget* canvas, SidePanel* panel);
    // The result message goes once the marker's undo history moves away from the nest.
    void forgetWhenUndone(Document* document, const QString& text);

    MarkerTabs* tabs_;
    ContextToolbar* toolbar_;
    StatusBar* status_;
    QWidget* window_;
    LiveViewAnimator* live_;
    QTimer* progressTimer_;

    workflow::NestJob* job_;
    Run run_;
    std::function<void()> pendingApply_; // the result waiting for the live view's last pieces
    bool running_ = false;
    bool stopping_ = false;
    QMetaObject::Connection undoWatch_;
    double seconds_ = 0;
    int cores_ = 1;
    qint64 startMs_ = 0;
};
