// One automatic nesting run on a thread of its own: core::nest::run, or a longer piece of work
// that nests through it (the batch queue reads a file, nests its fabrics and writes it), with
// the channels the user interface watches, and its result handed back once on the thread that
// owns the job. The window's runs, the width comparison and the batch queue start their threads
// here and nowhere else.
//
// Settings and channels. A run is started with its core::nest::Settings; the job owns the
// run's core::nest::Channels: the stop request and the counters the engine writes (progress in
// per mille (0..1000), best efficiency so far x 1000 (rounded) and orders tried), with
// Options::liveView also a fresh live view for each run, shared with whoever keeps liveView(),
// and its pacing delay. Every start resets them to 0 and hands the engine the settings with
// these channels as its Params.
// While the run goes on the owner reads them at any time (the 33 ms tick of a progress bar) and
// the live view under its mutex (core/nest/run_records.h), and asks for a stop with stop().
//
// Thread and time. start() returns at once; the run executes on a new QThread at the priority
// asked for and takes about params.seconds plus the engines' closing work
// (core/nest/dispatcher.h), less after a stop, which the engine sees at its next check. The job
// object lives on its owner's thread (normally the user-interface thread) and every member is
// called there; the work gets its own copies of the items and parameters.
//
// Result. finished() is emitted once per start on the owner's thread: from its event loop after
// the thread has ended, or at once from wait(). Then result() (value<T>() after startWork)
// holds what the run returned. After a stop that is the best layout so far, or, when no complete
// layout was finished, a result with ok false and `stopped` set. A run that threw gives
// failedRun(message): a default result (engine "interno") with ok false, and as message
// "memória insuficiente" for an allocation failure, the exception's text for any other
// std::exception, "falha desconhecida" for anything else. Nothing thrown leaves the thread.
//
// A run counts as running (isRunning()) from start() until finished() is emitted, also after
// its thread has ended while the result waits in the event queue; inside the handlers of
// finished() the job is idle again and may start the next run. A job destroyed while running
// sets the stop request, waits for its thread and emits nothing.
#pragma once

#include <QObject>
#include <QThread>

#include <any>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/nest/run_records.h"

namespace workflow {

// How a run starts (NestJob::Options).
struct NestJobOptions
{
    bool liveView = false; // a fresh live view for the run
    int liveDelayMs = 0;   // with liveView: the engine's pause after each live step, ms
    QThread::Priority priority = QThread::InheritPriority;
};

class NestJob : public QObject
{
    Q_OBJECT

  public:
    using Options = NestJobOptions;

    explicit NestJob(QObject* parent = nullptr);
    ~NestJob() override;

    // Runs core::nest::run(items, params) with the settings and the job's channels. False, and
    // nothing starts, while a run of this job is in progress.
    bool start(std::vector<core::nest::Item> items, core::nest::Settings settings,
               Options options = {});

    // Runs work(params) with the settings and the job's channels in params, for a flow that
    // calls core::nest::run inside a longer piece of work; value<T>() holds its value after
    // finished(). An exception that leaves work becomes fail(failureMessage(exception)).
    // False, and nothing starts, while a run is in progress.
    template <typename T>
    bool startWork(std::function<T(const core::nest::Params&)> work,
                   std::function<T(const std::string& message)> fail,
                   core::nest::Settings settings, Options options = {})
    {
        std::any fallback = fail(failureMessage(std::make_exception_ptr(std::bad_alloc())));
        return launch(
            [work = std::move(work), fail = std::move(fail)](const core::nest::Params& p) {
                try {
                    return std::any(work(p));
                } catch (...) {
                    return std::any(fail(failureMessage(std::current_exception())));
                }
            },
            settings, options, std::move(fallback));
    }

    // Sets the stop request: the engine ends at its next check with its best layout so far.
    void stop();
    bool stopRequested() const;

    bool isRunning() const;

    // Blocks until the run's thread has ended, without limit, then emits finished() at once
    // unless it was emitted already. Nothing when no run is in progress.
    void wait();

    int progress() const;       // per mille, 0..1000
    int bestEfficiency() const; // best efficiency so far x 1000, rounded
    int combinations() const;   // orders tried so far
    // The run's live view; null without Options::liveView. Kept until the next start.
    std::shared_ptr<core::nest::LiveView> liveView() const;

    // What the last run started with start() returned; valid after its finished().
    const core::nest::Result& result() const;
    // What the last run started with startWork<T>() returned; valid after its finished().
    template <typename T> const T& value() const { return std::any_cast<const T&>(value_); }

    // The result of a run that threw: a default result with ok false and `message`.
    static core::nest::Result failedRun(const std::string& message);
    // "memória insuficiente" for std::bad_alloc, what() of any other std::exception, "falha
    // desconhecida" for anything else.
    static std::string failureMessage(std::exception_ptr error);

  signals:
    // On the owner's thread once the run's thread has begun (never after finished()): the
    // moment a display may say that the work is under way.
    void started();
    // Once per start, on the owner's thread, after the run's thread has ended.
    void finished();

  private:
    using Body = std::function<std::any(const core::nest::Params&)>;
    bool launch(Body body, const core::nest::Settings& settings, Options options,
                std::any fallback);
    void report(uint64_t run);

    QThread* thread_ = nullptr;
    uint64_t runs_ = 0; // starts so far; a report names the run it belongs to
    bool running_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> progress_{0};
    std::atomic<int> best_{0};
    std::atomic<int> combinations_{0};
    std::shared_ptr<core::nest::LiveView> live_;
    // Written once by the run's thread before it ends, read after it has ended.
    // What the thread hands back. `written` is stored last with release order and loaded with
    // acquire order after QThread::wait(): the wait alone orders the two threads through Qt's
    // own futex, which the thread sanitizer cannot see.
    struct Outcome
    {
        std::any value;
        std::atomic<bool> written{false};
    };
    std::shared_ptr<Outcome> outcome_;
    std::any fallback_; // the value when even the failure could not be made on the thread
    std::any value_;
};

} // namespace workflow
