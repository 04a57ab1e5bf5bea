/*
 * Runs one automatic nesting at a time and puts its result into the document it was started on.
 * start builds the items and hands them to the job, tick polls the job's counters for the display,
 * and engineEnded wraps the result in pendingApply_. That closure is run once, by a timer or
 * earlier by finishNow, and leads to apply. running_ stays true from start until apply has dealt
 * with the result, so it outlasts the worker.
 */
#include "app/shell/nest_controller.h"

#include "app/shell/live_view.h"
#include "app/shell/marker_tabs.h"
#include "core/units/units.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "ui/foundation/localize.h"
#include "workflow/nest_job.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <set>

NestController::NestController(MarkerTabs* tabs, QWidget* window)
    : QObject(window), tabs_(tabs), window_(window), live_(new LiveViewAnimator(this)),
      progressTimer_(new QTimer(this)), job_(new workflow::NestJob(this))
{
    progressTimer_->setInterval(33);
    connect(progressTimer_, &QTimer::timeout, this, &NestController::tick);
    connect(job_, &workflow::NestJob::finished, this, &NestController::engineEnded);
}

NestController::~NestController()
{
    // Unlike finishNow, this does not run pendingApply_: a result still waiting there is dropped
    // with the controller.
    stopAndWait();
}

bool NestController::liveShown() const
{
    return live_->active();
}

bool NestController::workerRunning() const
{
    return job_->isRunning();
}

void NestController::stop()
{
    // The request reaches the job before the guard, but the announcement is made once per run. A
    // second press finds stopping_ set, and a press between the engine's end and apply finds the
    // worker gone.
    job_->stop();
    if (!running_ || stopping_ || !job_->isRunning())
        return;
    stopping_ = true;
    emit stopping();
    showRunText(tr("Parando…"));
}

void NestController::showRunText(const QString& text)
{
    runText_ = text;
    emit statusMessage(text, 0);
}

void NestController::forgetWhenUndone(Document* document, const QString& text)
{
    // One result message is watched at a time, so the watch of an earlier run goes first.
    QObject::disconnect(undoWatch_);
    const int index = document->undoStack()->index();
    undoWatch_ = connect(document->undoStack(), &QUndoStack::indexChanged, this,
                         [this, index, text](int now) {
                             // The index is taken with the nest already on the stack. If it is 5,
                             // an undo to 4 or a further edit to 6 both withdraw the message. The
                             // watch then ends, so a redo back to 5 does not bring the text back.
                             if (now == index)
                                 return;
                             QObject::disconnect(undoWatch_);
                             emit messageWithdrawn(text);
                         });
}

void NestController::wireButtons()
{
    connect(tabs_, &MarkerTabs::nestRequested, this,
            [this](const NestRequest& request) { start(request, {}); });
    connect(tabs_, &MarkerTabs::stopRequested, this, &NestController::stop);
}

void NestController::stopAndWait()
{
    if (!job_->isRunning())
        return;
    // Neither stopping_ nor stopping() is touched here, so the display is not told of this kind of
    // stop.
    job_->stop();
    job_->wait();
}

void NestController::finishNow()
{
    stopAndWait();
    if (pendingApply_) {
        // The closure is moved out and the member cleared before the call, so the timer set in
        // engineEnded finds nothing and the result is applied only once.
        std::function<void()> run = std::move(pendingApply_);
        pendingApply_ = nullptr;
        run();
    }
}

bool NestController::start(const NestRequest& request, std::function<void()> done)
{
    Document* doc = tabs_->currentDocument();
    if (running_ || !doc || doc->pieces().empty())
        return false;
    // From here on other commands wait, also while the question below is open.
    running_ = true;
    core::nest::Settings settings = request.settings;
    // The stripe repeat comes from the document and replaces whatever the request carried.
    settings.repeatLength = doc->stripes().repeatLength;
    settings.repeatWidth = doc->stripes().repeatWidth;
    settings.repeatStartLength = doc->stripes().repeatStartLength;
    settings.repeatStartWidth = doc->stripes().repeatStartWidth;
    seconds_ = settings.seconds;
    // This count is only for display; the job gets settings.threads unchanged. Without a time
    // budget one thread is reported.
    cores_ = settings.seconds > 0 ? settings.threads : 1;

    // Only pieces the user took out are asked about: those the grade leaves out (a quantity of
    // 0, say) stay out without a word.
    const int deleted = request.askAboutDeleted ? doc->deletedCount() : 0;
    if (deleted > 0) {
        if (localize::question(window_, tr("Peças apagadas"),
                               tr("%1 peça(s) deste encaixe foram apagadas e estão fora dele. "
                                  "Incluir no encaixe automático?")
                                   .arg(deleted),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes)
            doc->restoreDeleted();
    }
    // Built after the question, so that pieces just restored are among the items.
    std::vector<core::nest::Item> items = doc->nestItems(request.sense, request.pinnedMode);
    if (items.empty()) {
        running_ = false;
        emit statusMessage(tr("Nenhuma peça no tecido para reencaixar."), 6000);
        return false;
    }
    std::set<int> movable;
    for (const core::nest::Item& item : items) {
        if (!item.fixed)
            movable.insert(item.index);
    }
    workflow::NestJob::Options options;
    options.liveView = request.liveView;
    if (options.liveView) {
        const int pieces = std::max<int>(1, static_cast<int>(doc->pieces().size()));
        // Shares about two seconds among the pieces, within 1 to 60 ms each: 24 pieces give 83,
        // cut to 60; 100 give 20; 3000 give 0, raised to 1.
        options.liveDelayMs = std::clamp(2000 / pieces, 1, 60);
    }
    // Counted now because the items are moved into the job below, while the status text still
    // needs the number.
    const size_t count = items.size();
    run_ = {settings, std::move(done), doc};
    // The clock starts with the run, not before the question above.
    startMs_ = QDateTime::currentMSecsSinceEpoch();
    if (!job_->start(std::move(items), settings, options)) {
        running_ = false;
        return false;
    }
    if (options.liveView)
        live_->start(doc, tabs_->currentCanvas(), job_->liveView(), movable);

    stopping_ = false;
    emit started();
    progressTimer_->start();
    showRunText(
        tr("Encaixando %1 peças em %2 de largura…").arg(count).arg(units::format(settings.width)));
    return true;
}

void NestController::tick()
{
    const double elapsed = (QDateTime::currentMSecsSinceEpoch() - startMs_) / 1000.0;
    // With a budget of 30 s and 12.5 s elapsed, 17.5 is reported; an overrun reads 0 instead of
    // going negative.
    const double remaining = seconds_ > 0 ? std::max(0.0, seconds_ - elapsed) : 0.0;
    emit progressed(job_->progress(), job_->bestEfficiency(), job_->combinations(), remaining,
                    cores_);
    const QString text = live_->refresh(workerRunning(), job_->combinations());
    // While stopping, the live view's text is discarded so that it does not replace "Parando…".
    if (!text.isEmpty() && !stopping_)
        showRunText(text);
}

void NestController::engineEnded()
{
    const QString text = live_->refresh(false, job_->combinations());
    if (!text.isEmpty() && !stopping_)
        showRunText(text);
    // The last pieces of the live view land before the result goes in, unless the user asked
    // to stop: then it goes in at once.
    int delay = 0;
    // The wait is 30 ms plus the animation's remaining time, capped at one second: 0.4 s left
    // gives 430 ms, 5 s left gives 1030 ms.
    if (live_->active() && !stopping_)
        delay = 30 + static_cast<int>(1000 * std::min(live_->remainingSeconds(), 1.0));
    // The closure owns the result and the run's data, which it moves on to apply, so it can be
    // called only once.
    pendingApply_ = [this, result = job_->result(), run = std::move(run_)]() mutable {
        apply(result, std::move(run));
    };
    run_ = {};
    emit resultPending();
    // Even a delay of 0 goes through the event loop, so handlers of resultPending finish before
    // the timer applies the result.
    QTimer::singleShot(delay, this, [this] {
        if (!pendingApply_)
            return;
        std::function<void()> run = std::move(pendingApply_);
        pendingApply_ = nullptr;
        run();
    });
}

void NestController::apply(const core::nest::Result& result, Run run)
{
    Document* document = run.document;
    // The user may have changed pages or closed the marker during the run. The pointer is
    // therefore only compared with the open records, and not dereferenced until it is known to be
    // the current document.
    if (document != tabs_->currentDocument()) {
        for (const FabricPage& p : tabs_->records()) {
            if (p.document == document) {
                tabs_->showRecord(p);
                break;
            }
        }
    }
    progressTimer_->stop();
    stopping_ = false;
    const bool onItsPage = document == tabs_->currentDocument();
    emit finished(onItsPage);
    // The run's own texts ("Encaixando…", the live view's, "Parando…") end with it, whatever
    // the end says next, if anything.
    emit messageWithdrawn(runText_);
    runText_.clear();
    if (!onItsPage) {
        // The run's marker is no longer open: the result goes nowhere.
        running_ = false;
        // Returning here also drops the run's done callback.
        return;
    }
    // The live view ends before the result is applied, and also when there is no result to apply.
    const bool liveLayout = live_->finish();
    if (result.ok) {
        document->select(-1);
        document->applyNestResult(result, run.settings);
        // Cleared before resultShown, so that handlers asking running() already see the run as
        // over.
        running_ = false;
        emit resultShown(true, liveLayout);
        // The marker's figures, as the result card and the status bar show them.
        const LastNestInfo& nest = document->lastNest();
        const QString text = tr("Encaixe: aproveitamento %1% · comprimento %2 m · %3 de %4 peças")
                                 .arg(marker_figures::efficiencyPercent(nest.efficiency, 1))
                                 .arg(marker_figures::length(nest.length, 1000, 3))
                                 .arg(result.placed)
                                 .arg(result.placements.size());
        emit statusMessage(text, 15000);
        // Has to follow applyNestResult, since the watch takes the undo index at this moment as
        // the one to keep.
        forgetWhenUndone(document, text);
    } else {
        running_ = false;
        emit resultShown(false, liveLayout);
        // A failure with a reason opens a box and leaves the status line alone; one without a
        // reason is reported as an interrupted run.
        if (!result.message.empty()) {
            localize::warning(window_, tr("Encaixe automático"),
                              tr("O encaixe não pôde ser calculado (%1). O risco anterior foi "
                                 "mantido.\n\nTente com menos peças ou feche outros programas.")
                                  .arg(QString::fromStdString(result.message)));
        } else {
            emit statusMessage(tr("Encaixe interrompido antes da primeira montagem completa: o "
                                  "risco anterior foi mantido."),
                               15000);
        }
    }
    tabs_->refreshCurrent();
    // Called last, with running_ already false, so the callback can start another run.
    if (run.done)
        run.done();
}
