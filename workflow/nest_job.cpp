/*
 * Runs one computation at a time on its own thread and hands its value back through signals. A
 * start resets the shared atomics, which the worker reaches by pointer, and gives the worker a
 * shared outcome to fill. The run is collected once, either by the queued end of the thread or
 * earlier by a blocking wait; that step joins the thread, picks the value or the prepared
 * fallback, and emits finished().
 */
#include "workflow/nest_job.h"

#include "core/nest/dispatcher.h"

namespace workflow {

NestJob::NestJob(QObject* parent) : QObject(parent) {}

NestJob::~NestJob()
{
    if (!thread_)
        return;
    // The worker holds raw pointers to this object's atomics, so the thread must end before the
    // members are destroyed.
    stop_.store(true);
    thread_->wait();
    delete thread_;
}

bool NestJob::start(std::vector<core::nest::Item> items, core::nest::Settings settings,
                    Options options)
{
    return startWork<core::nest::Result>(
        [items = std::move(items)](const core::nest::Params& p) {
            return core::nest::run(items, p);
        },
        &NestJob::failedRun, settings, options);
}

bool NestJob::launch(Body body, const core::nest::Settings& settings, Options options,
                     std::any fallback)
{
    if (running_)
        return false;
    running_ = true;
    // Tells runs apart in queued calls: if wait() collected run 1 and run 2 has started, a late
    // report(1) finds 1 != 2 and returns.
    const uint64_t run = ++runs_;
    stop_.store(false);
    progress_.store(0);
    best_.store(0);
    combinations_.store(0);
    live_ = options.liveView ? std::make_shared<core::nest::LiveView>() : nullptr;
    const core::nest::Params params{
        settings,
        {&stop_, &progress_, &best_, &combinations_, live_.get(), live_ ? options.liveDelayMs : 0}};
    outcome_ = std::make_shared<Outcome>();
    fallback_ = std::move(fallback);
    value_.reset();

    thread_ = QThread::create(
        [body = std::move(body), params, live = live_, outcome = outcome_]() noexcept {
            // The live view is shared so that it outlives the run whatever the owner drops.
            (void)live;
            try {
                outcome->value = body(params);
            } catch (...) {
                // Only the failure value itself could not be made: report() uses the one made
                // before the start.
            }
            // Set even after an exception, so report() also checks that there is a value; the
            // release pairs with its acquire load.
            outcome->written.store(true, std::memory_order_release);
        });
    connect(
        thread_, &QThread::started, this,
        [this, run] {
            if (run == runs_ && running_)
                emit started();
        },
        Qt::QueuedConnection);
    connect(
        thread_, &QThread::finished, this, [this, run] { report(run); }, Qt::QueuedConnection);
    thread_->start(options.priority);
    return true;
}

void NestJob::report(uint64_t run)
{
    if (run != runs_ || !running_ || !thread_)
        return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const bool written = outcome_->written.load(std::memory_order_acquire);
    value_ = written && outcome_->value.has_value() ? std::move(outcome_->value)
                                                    : std::move(fallback_);
    outcome_.reset();
    fallback_.reset();
    // Cleared before the signal, so a slot of finished() can start the next run.
    running_ = false;
    emit finished();
}

void NestJob::stop()
{
    // Only raises the flag; the run still ends through report().
    stop_.store(true);
}

bool NestJob::stopRequested() const
{
    return stop_.load();
}

bool NestJob::isRunning() const
{
    return running_;
}

void NestJob::wait()
{
    // Emits finished() before returning; the queued report then finds running_ false and does
    // nothing.
    if (running_)
        report(runs_);
}

int NestJob::progress() const
{
    return progress_.load();
}

int NestJob::bestEfficiency() const
{
    return best_.load();
}

int NestJob::combinations() const
{
    return combinations_.load();
}

std::shared_ptr<core::nest::LiveView> NestJob::liveView() const
{
    return live_;
}

const core::nest::Result& NestJob::result() const
{
    return value<core::nest::Result>();
}

core::nest::Result NestJob::failedRun(const std::string& message)
{
    core::nest::Result r;
    r.ok = false;
    r.message = message;
    return r;
}

std::string NestJob::failureMessage(std::exception_ptr error)
{
    // Rethrown to sort it by type; bad_alloc comes first because it derives from std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "memória insuficiente";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "falha desconhecida";
    }
}

} // namespace workflow
