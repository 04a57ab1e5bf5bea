// Automatic nesting runs of the marker page ("Encaixar automaticamente"): one run at a time on
// the current fabric page, on a worker thread, with the progress in the status bar and the side
// panel, an optional live view (LiveViewAnimator), a stop that keeps the best layout found, and
// the result applied as one undo step "Encaixe automático", or the previous marker kept with a
// message.
//
// A run counts as running from start until its result has been applied or dropped, not
// only while its worker thread lives: between the two the live view's last pieces land and the
// marker holds a transient layout, so every command that tests running() (saving, exporting,
// autosave, the piece commands, closing tabs) waits for the applied result.
//
// The run is announced, and the widgets that show it follow: started (the status bar shows the
// progress and "Parar", the marker page disables the run's canvas, its tab bars, its undo and
// the side panel's settings, and the context toolbar follows the page), progressed on every
// 33 ms tick, stopping once "Parar" was pressed, finished when the engine's result is in hand
// and the display goes back to idle (the result is applied right after, and the run counts as
// running until then), resultShown once it was applied (the page's canvas then shows the
// marker).
//
// Threads: the run is a workflow::NestJob, which runs core::nest::run on its own thread with its
// own copies of the items and settings, owns the stop request, the counters and the live view,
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

class Document;
class LiveViewAnimator;
class MarkerTabs;
class QTimer;
class QWidget;
namespace workflow {
class NestJob;
}

class NestController : public QObject
{
    Q_OBJECT

  public:
    NestController(MarkerTabs* tabs, QWidget* window);
    ~NestController() override;

    // Starts the run the request asks for on the current fabric page (the side panel's button,
    // the page's "Encaixar automaticamente" and the window's timed runs send it): false when no
    // run starts. `done` is called once the result was applied or rejected; it is dropped when
    // no run starts or the run's marker was closed.
    bool start(const NestRequest& request, std::function<void()> done);
    // The stop request: the engine ends with its best layout; stopping() at once (the side
    // panel's stop button and the status bar's "Parar" then read "Parando…").
    void stop();
    // Sets the stop request and waits for the worker without a time limit.
    void stopAndWait();
    // stopAndWait, then the result is applied at once instead of after the last pieces landed:
    // the window does this before it asks about unsaved markers.
    void finishNow();
    // Gives the side panel's nest and stop buttons their handlers here.
    void wireButtons();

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
    // The status bar's message goes if it still is `text`.
    void messageWithdrawn(const QString& text);
    // A run began on the current fabric page.
    void started();
    // One tick of the running run: per mille done, best efficiency per mille (0 while no full
    // layout exists), orders tried, seconds left of the budget (0 when none) and threads.
    void progressed(int permille, int bestPermille, int combinations, double remainingSeconds,
                    int threads);
    // "Parar" was pressed: the engine is ending with its best layout.
    void stopping();
    // The run's display goes back to idle, right before its result is applied. `onItsPage`:
    // the run's fabric page is the current one again (false when its marker is no longer open
    // and the result is dropped).
    void finished(bool onItsPage);
    // The result is in the run's marker, the current one (`ok`), or the previous marker was
    // kept; `liveLayout`: the live view left the pieces where the result puts them.
    void resultShown(bool ok, bool liveLayout);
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
    // Shows a text of the running run, without a time-out, until the next one or the run's end.
    void showRunText(const QString& text);
    // The engine has ended: the result goes in at once or after the live view's last pieces.
    void engineEnded();
    void apply(const core::nest::Result& result, Run run);
    // The result message goes once the marker's undo history moves away from the nest.
    void forgetWhenUndone(Document* document, const QString& text);

    MarkerTabs* tabs_;
    QWidget* window_;
    LiveViewAnimator* live_;
    QTimer* progressTimer_;

    workflow::NestJob* job_;
    Run run_;
    std::function<void()> pendingApply_; // the result waiting for the live view's last pieces
    bool running_ = false;
    bool stopping_ = false;
    QString runText_; // the last text the run showed
    QMetaObject::Connection undoWatch_;
    double seconds_ = 0;
    int cores_ = 1;
    qint64 startMs_ = 0;
};
