/*
 * Times nesting runs on the real window and prints the results as a table with one row per run.
 * run() loads the imported pieces into the current document, then for each engine calls oneRun()
 * twice, once left whole and once stopped part way. oneRun() waits in a local event loop while a
 * poll timer watches for the first complete layout, the stop time and the end; Stalls measures how
 * long the main thread goes without serving its timer, and BoxAnswer closes message boxes that
 * would otherwise hold the run. An applied result is undone afterwards, so the runs start from the
 * same layout.
 */
#include "app/shell/bench/window_clock.h"

#include "app/files/import_flow.h"
#include "app/shell/main_window.h"
#include "app/shell/nest_controller.h"
#include "app/shell/status_bar.h"
#include "app/startup/startup_options.h"
#include "core/nest/engine_client.h"
#include "marker/document.h"
#include "workflow/nest_job.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace window_clock {

namespace {

// The longest time between two beats of a 5 ms timer on the main thread: while the run
// prepares (from start() until prepared()) and over the whole run.
class Stalls : public QObject
{
  public:
    // The clock starts before the timer and is not restarted; beats and start() read times from
    // it, so their differences are comparable.
    explicit Stalls(QObject* parent) : QObject(parent), timer_(this)
    {
        clock_.start();
        // Qt's default coarse timer may shift its ticks to save wake-ups, which would show up as
        // false stalls; the precise type aims at millisecond accuracy.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { beat(); });
        timer_.start();
    }

    // Moving last_ to now drops the idle time since the previous run, and clearing both maxima
    // lets one Stalls serve run after run.
    void start()
    {
        last_ = clock_.nsecsElapsed();
        preparing_ = true;
        preparingMs_ = 0;
        overallMs_ = 0;
    }
    // The run has its first complete layout, or has ended.
    void prepared()
    {
        // The poll calls this again at each tick after the first complete layout; the flag makes
        // the repeats harmless.
        if (!preparing_)
            return;
        // Closes the current gap while preparing_ is still true, so a stall that ends right here
        // is charged to the preparation.
        beat();
        preparing_ = false;
    }
    double preparingMs() const { return preparingMs_; }
    double overallMs() const { return overallMs_; }

  private:
    // Takes the time since the last beat as a gap: last_ at 100 ms and now at 142 ms give 42 ms.
    // An idle thread shows about 5 ms, the timer's own interval, so figures near that mean no
    // stall.
    void beat()
    {
        const qint64 now = clock_.nsecsElapsed();
        const double gap = static_cast<double>(now - last_) / 1e6;
        last_ = now;
        overallMs_ = std::max(overallMs_, gap);
        if (preparing_)
            preparingMs_ = std::max(preparingMs_, gap);
    }

    QTimer timer_;
    QElapsedTimer clock_;
    // Nanoseconds on clock_, not a wall time.
    qint64 last_ = 0;
    bool preparing_ = false;
    double preparingMs_ = 0;
    double overallMs_ = 0;
};

// What one run showed.
struct Outcome
{
    bool ended = false;
    double pressToResult = 0; // s
    double stopAt = -1;       // s after the press; -1: not stopped
    double stopToResult = 0;  // s
    double preparingMs = 0;
    double overallMs = 0;
    QString status; // the status line right after the run
    QString box;    // the text of the message box it showed, if any
    bool applied = false;
};

// Closes every message box that opens while it lives, keeping the last one's text, and its
// picture when `picture` is not empty.
class BoxAnswer : public QObject
{
  public:
    // The box text is written through the pointer, so the string must outlive this object;
    // oneRun() declares its Outcome first for that. The timer keeps firing inside a message box's
    // own event loop, which is how a modal box can be answered from here.
    BoxAnswer(QString* text, const QString& picture) : text_(text)
    {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this, picture] {
            // The cast gives null for other modal widgets and when none is open, so those are left
            // alone.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *text_ = box->text();
                // The picture is taken before accept(), while the box is still on screen.
                if (!picture.isEmpty())
                    box->grab().save(picture);
                box->accept();
            }
        });
        timer_.start();
    }

  private:
    QString* text_;
    QTimer timer_;
};

// Whether the run's live view shows a complete layout.
bool completeLayoutShown(NestController* nest)
{
    // The shared pointer keeps the view alive while it is read, and the lock makes version and
    // building belong to the same moment.
    const std::shared_ptr<core::nest::LiveView> live = nest->job()->liveView();
    if (!live)
        return false;
    const std::lock_guard<std::mutex> lock(live->mutex);
    return live->version > 0 && !live->building;
}

double seconds(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// One run pressed on the window, stopped after stopAfter seconds when that is 0 or more;
// `pictures` (when not empty) names the pictures of its box and of the window after it.
Outcome oneRun(MainWindow& window, Stalls& stalls, double budget, double stopAfter,
               const QString& pictures)
{
    Outcome out;
    Document* doc = window.currentDocument();
    // The undo position before the press; a different position after the run means that a result
    // was applied.
    const int steps = doc->undoStack()->index();
    NestController* nest = window.nest();
    BoxAnswer answer(&out.box, pictures.isEmpty() ? QString() : pictures + "-caixa.png");
    bool done = false;
    QElapsedTimer t;
    QElapsedTimer sinceStop;
    // Both clocks start before startNest(), so the work done inside the press counts as stall and
    // as waiting time.
    stalls.start();
    t.start();
    // A refused start leaves ended false, which run() counts as a failure.
    if (!window.startNest(budget, [&done] { done = true; }))
        return out;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done || completeLayoutShown(nest))
            stalls.prepared();
        // stopAt doubles as the "already stopped" mark: once it holds a time, the stop is not
        // asked for again.
        if (stopAfter >= 0 && out.stopAt < 0 && seconds(t) >= stopAfter) {
            out.stopAt = seconds(t);
            sinceStop.start();
            nest->stop();
        }
        // The ceiling on waiting: with a budget of 10 s the loop gives up at 610 s, and ended
        // stays false.
        if (done || seconds(t) > budget + 600)
            loop.quit();
    });
    poll.start();
    loop.exec();
    out.ended = done;
    out.pressToResult = seconds(t);
    if (out.stopAt >= 0)
        out.stopToResult = seconds(sinceStop);
    // For a run that never showed a complete layout this closes the preparation at the end;
    // otherwise it does nothing.
    stalls.prepared();
    out.preparingMs = stalls.preparingMs();
    out.overallMs = stalls.overallMs();
    out.status = window.status()->currentMessage();
    out.applied = doc->undoStack()->index() != steps;
    if (!pictures.isEmpty()) {
        // The window as the user then sees it: what the end queued is drawn first.
        QElapsedTimer settle;
        // Events are served for 300 ms, outside the measured time, which was already read above.
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        window.grab().save(pictures + "-fim.png");
    }
    // The next run starts from the imported layout again.
    if (out.applied)
        doc->undoStack()->undo();
    return out;
}

// Line breaks in the box text become spaces because the text goes into one table cell.
QString ending(const Outcome& o)
{
    if (!o.ended)
        return QStringLiteral("did not end");
    QString text = o.applied ? QStringLiteral("applied") : QStringLiteral("kept the marker");
    if (!o.box.isEmpty())
        text += QStringLiteral(" · box: ") + QString(o.box).replace('\n', ' ');
    return text;
}

} // namespace

bool parse(const QStringList& args, Options& o, QString& error)
{
    // Keys and values go in pairs after the program name and --clock. The --threads pair is taken
    // out by the caller in main.cpp, since here it would be an unknown option.
    for (qsizetype k = 2; k + 1 < args.size(); k += 2) {
        const QString& key = args[k];
        const QString& value = args[k + 1];
        if (key == QStringLiteral("--import"))
            o.import << value;
        else if (key == QStringLiteral("--grade"))
            o.grade = app::parseStartupOptions({QStringLiteral("--grade"), value}).sizeGrade;
        else if (key == QStringLiteral("--width"))
            o.width = value.toDouble();
        else if (key == QStringLiteral("--budget"))
            o.budget = value.toDouble();
        else if (key == QStringLiteral("--stop-after"))
            o.stopAfter = value.toDouble();
        else if (key == QStringLiteral("--engines"))
            o.engines = value.split(',', Qt::SkipEmptyParts);
        else if (key == QStringLiteral("--pictures"))
            o.pictures = value;
        else {
            error = QStringLiteral("unknown option ") + key;
            return false;
        }
    }
    if (o.import.isEmpty() || o.grade.empty()) {
        error = QStringLiteral("--clock needs --import FILE and --grade LIST");
        return false;
    }
    return true;
}

int run(MainWindow& window, const Options& o)
{
    import_flow::ImportedPieces pieces = import_flow::readCommandLineImport(o.import, o.grade);
    if (pieces.copies.empty()) {
        std::printf("no pieces in %s\n", qPrintable(o.import.join(' ')));
        return 1;
    }
    Document* doc = window.currentDocument();
    doc->setFabricWidth(o.width);
    doc->setMolds(pieces.molds.molds, pieces.molds.garments, pieces.molds.copiesPerGarment,
                  pieces.molds.properties, false);
    // The copies are moved into the document, so later code must count doc->pieces(), as the rows
    // below do.
    doc->addPieces(std::move(pieces.copies), false);
    // Lets the work queued by the import finish before the first measurement.
    QCoreApplication::processEvents();

    Stalls stalls(&window);
    // A negative value means half the budget: 10 s gives a stop at 5 s.
    const double stopAfter = o.stopAfter >= 0 ? o.stopAfter : o.budget / 2;
    std::printf("| engine | pieces | budget s | run | press to result s | beyond budget s | "
                "longest stall preparing ms | longest stall in the run ms | stop at s | "
                "stop to result s | status line after | how it ended |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int failures = 0;
    for (const QString& engine : o.engines) {
        core::nest::setEnginePath(engine == QStringLiteral("motor") ? o.motor.toStdString()
                                                                    : std::string());
        for (const bool stopped : {false, true}) {
            // A folder "shots", engine "motor" and 200 pieces give "shots/motor-200-parado" for
            // the stopped run; oneRun() adds the endings for the box and the window.
            const QString pictures =
                o.pictures.isEmpty()
                    ? QString()
                    : QStringLiteral("%1/%2-%3-%4")
                          .arg(o.pictures, engine, QString::number(doc->pieces().size()),
                               stopped ? QStringLiteral("parado") : QStringLiteral("inteiro"));
            const Outcome r = oneRun(window, stalls, o.budget, stopped ? stopAfter : -1, pictures);
            failures += r.ended ? 0 : 1;
            std::printf(
                "| %s | %zu | %.0f | %s | %.2f | %+.2f | %.0f | %.0f | %s | %s | %s | %s |\n",
                qPrintable(engine), doc->pieces().size(), o.budget, stopped ? "stopped" : "whole",
                r.pressToResult, r.pressToResult - o.budget, r.preparingMs, r.overallMs,
                r.stopAt >= 0 ? qPrintable(QString::number(r.stopAt, 'f', 2)) : "-",
                r.stopAt >= 0 ? qPrintable(QString::number(r.stopToResult, 'f', 2)) : "-",
                qPrintable(r.status.isEmpty() ? QStringLiteral("(empty)") : r.status),
                qPrintable(ending(r)));
            // Shows each row as soon as its run ends, even when the output goes to a file or pipe
            // and would be buffered.
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace window_clock
