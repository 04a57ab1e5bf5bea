/*
 * Runs NestJob on real threads with a real Qt event loop. Each test starts a run or a small
 * hand-written work, lets waitFor handle events until Reports has counted finished(), and then
 * reads the result and the channels. finished() waits in this thread's event queue, so a test has
 * to handle events or call wait() before it reads a result. The fixture creates the application
 * object and sets up a short run, which the test of stop() turns into a long one.
 */
#include "workflow/nest_job.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/nest/testing/fixtures.h"

namespace workflow {
namespace {

using core::nest::Item;
using core::nest::Params;
using core::nest::Result;
using core::nest::testing::rectItem;

// The application object is made at the first call and shared by the later ones, as Qt allows one
// at a time. QCoreApplication keeps references to argc and argv, so they are static too and, being
// built first, outlive it.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "workflow-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

// Handles events until the condition holds; false when it still does not after two minutes.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 120000) {
        // Handles pending events for at most about 20 ms, so that the condition and the clock are
        // looked at regularly. The short sleep after it keeps the loop from spinning when the
        // queue is empty.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    // Asked once more, so a condition that came true in the last round counts even when the time
    // has run out.
    return done();
}

// Three rectangles on a 300 mm fabric.
std::vector<Item> items()
{
    return {rectItem(100, 60, 4), rectItem(80, 50, 5), rectItem(40, 40, 6)};
}

// Twelve rectangles of different sizes: a search on them goes on until it is stopped.
std::vector<Item> manyItems()
{
    // The remainders by 5 and by 3 repeat together only after 15 steps, so twelve items give
    // twelve different pairs of sides. For k = 7 the sides are 60 + 17 * 2 = 94 and 40 + 23 * 1 =
    // 63.
    std::vector<Item> out;
    for (int k = 0; k < 12; ++k)
        out.push_back(rectItem(60 + 17 * (k % 5), 40 + 23 * (k % 3), k));
    return out;
}

// Watches a job's finished(): how often, and on which thread.
struct Reports
{
    // The handlers keep the address of this object, so it must not be copied or moved while
    // connected. The tests declare it after the job; it goes first, and the job's destructor emits
    // nothing that could still reach it.
    explicit Reports(NestJob& job)
    {
        QObject::connect(&job, &NestJob::started, &job, [this] { ++starts; });
        QObject::connect(&job, &NestJob::finished, &job, [this, &job] {
            ++count;
            thread = QThread::currentThread();
            runningInside = job.isRunning();
        });
    }
    int starts = 0;
    int count = 0;
    QThread* thread = nullptr;
    // Starts as true, so a test that expects false fails unless the handler really ran.
    bool runningInside = true;
};

class NestJobTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        app();
        params.width = 300;
        params.seconds = 0; // one greedy pass
        params.compact = false;
    }
    Params params;
};

TEST_F(NestJobTest, RunsOnItsOwnThreadAndReportsOnceOnTheOwnersThread)
{
    NestJob job;
    Reports reports(job);
    std::atomic<bool> foreignStop{true}; // the job's own channels replace the caller's
    params.stop = &foreignStop;
    ASSERT_TRUE(job.start(items(), params));
    // Holds even if the thread has already ended: the run counts until finished() is emitted, and
    // no event has been handled since the start. The second start is refused for the same reason.
    EXPECT_TRUE(job.isRunning());
    EXPECT_FALSE(job.start(items(), params)); // one run at a time
    ASSERT_TRUE(waitFor([&] { return reports.count > 0; }));
    // One more round of events would deliver a second report if one were queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.starts, 1);
    EXPECT_EQ(reports.thread, QThread::currentThread());
    EXPECT_FALSE(reports.runningInside);
    EXPECT_FALSE(job.isRunning());
    const Result& r = job.result();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.placed, 3);
    EXPECT_EQ(job.progress(), 1000);
    EXPECT_GT(job.bestEfficiency(), 0);
    EXPECT_EQ(job.liveView(), nullptr);
}

TEST_F(NestJobTest, LiveViewIsFreshForEachRunAndFilledByTheEngine)
{
    NestJob job;
    Reports reports(job);
    ASSERT_TRUE(job.start(items(), params, {.liveView = true}));
    // Keeping this pointer holds the first view alive past the next start. The second view
    // therefore cannot get the same address, which makes the comparison below meaningful.
    const auto first = job.liveView();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitFor([&] { return reports.count == 1; }));
    {
        std::lock_guard lock(first->mutex);
        EXPECT_GT(first->version, 0);
        EXPECT_EQ(first->placed, 3);
    }
    // The next run's channels start again from 0. The run waits to be released, so that the
    // check cannot see it already at work.
    std::atomic<bool> release{false};
    ASSERT_TRUE(job.startWork<Result>(
        [&release](const Params&) {
            while (!release.load())
                QThread::yieldCurrentThread();
            return Result{};
        },
        &NestJob::failedRun, params, {.liveView = true}));
    // Up to the release below use EXPECT, not ASSERT: an early return would leave the work waiting
    // for `release` while the job's destructor waits for the work.
    EXPECT_NE(job.liveView(), first);
    EXPECT_NE(job.liveView(), nullptr);
    EXPECT_EQ(job.progress(), 0);
    EXPECT_EQ(job.bestEfficiency(), 0);
    release.store(true);
    ASSERT_TRUE(waitFor([&] { return reports.count == 2; }));
}

TEST_F(NestJobTest, StopEndsALongRunWithItsBestLayout)
{
    NestJob job;
    Reports reports(job);
    // Far longer than the 120 s that waitFor allows, so the test passes only if stop() ends the
    // run.
    params.seconds = 600;
    params.targetEfficiency = 0;
    ASSERT_TRUE(job.start(manyItems(), params));
    // A stop before the first complete layout would give ok false, so the test waits until an
    // order has been tried.
    ASSERT_TRUE(waitFor([&] { return job.combinations() > 0; }));
    job.stop();
    EXPECT_TRUE(job.stopRequested());
    ASSERT_TRUE(waitFor([&] { return reports.count == 1; }));
    EXPECT_TRUE(job.result().ok);
    EXPECT_TRUE(job.result().stopped);
    EXPECT_EQ(job.result().placed, 12);
    EXPECT_EQ(job.progress(), 1000);
}

TEST_F(NestJobTest, WaitReportsAtOnceAndTheQueuedReportAddsNothing)
{
    NestJob job;
    Reports reports(job);
    ASSERT_TRUE(job.start(items(), params));
    // No events are handled before the check, so the count of 1 must come from wait() itself.
    job.wait();
    EXPECT_EQ(reports.count, 1);
    EXPECT_FALSE(job.isRunning());
    EXPECT_EQ(job.result().placed, 3);
    // The thread's own end, still queued, belongs to the run already reported.
    ASSERT_TRUE(job.start(items(), params));
    job.wait();
    // Delivers what both threads left in the queue; the count stays at 2 because each run was
    // already reported by its wait().
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.count, 2);
    job.wait(); // nothing runs: nothing happens
    EXPECT_EQ(reports.count, 2);
    EXPECT_EQ(reports.starts, 0); // a start queued behind a report already made is dropped
}

TEST_F(NestJobTest, WhatARunThrowsBecomesItsMessage)
{
    struct Case
    {
        const char* name;
        // The lambdas below name Result as their return type because a body that only throws would
        // be deduced as void and would not fit this signature.
        std::function<Result(const Params&)> work;
        std::string message;
    } cases[] = {
        {"out of memory", [](const Params&) -> Result { throw std::bad_alloc(); },
         "memória insuficiente"},
        {"a std::exception", [](const Params&) -> Result { throw std::runtime_error("sem motor"); },
         "sem motor"},
        {"anything else", [](const Params&) -> Result { throw 42; }, "falha desconhecida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new job and observer for each case, so the count starts at 0 and no result is left
        // from the case before.
        NestJob job;
        Reports reports(job);
        ASSERT_TRUE(job.startWork<Result>(c.work, &NestJob::failedRun, params));
        ASSERT_TRUE(waitFor([&] { return reports.count == 1; }));
        EXPECT_FALSE(job.result().ok);
        EXPECT_EQ(job.result().engine, "interno");
        EXPECT_EQ(job.result().message, c.message);
    }
}

TEST_F(NestJobTest, AWorkGetsTheJobsChannelsAndHandsBackItsOwnValue)
{
    NestJob job;
    Reports reports(job);
    // A plain bool is enough: the work writes it on its thread, and the test reads it after
    // finished(), when that thread has ended.
    bool sawChannels = false;
    ASSERT_TRUE(job.startWork<std::string>(
        [&sawChannels](const Params& p) {
            // Without liveView in the options the work must find no view and no delay, but still a
            // progress counter and a stop request.
            sawChannels = p.progress && p.stop && p.live == nullptr && p.liveDelayMs == 0;
            p.progress->store(1000);
            return std::string("feito");
        },
        [](const std::string& message) { return "erro: " + message; }, params,
        {.priority = QThread::LowPriority}));
    ASSERT_TRUE(waitFor([&] { return reports.count == 1; }));
    EXPECT_TRUE(sawChannels);
    EXPECT_EQ(job.progress(), 1000);
    EXPECT_EQ(job.value<std::string>(), "feito");

    // startWork calls the second function once on this thread, to prepare its fallback, and again
    // on the job's thread after the throw. It must therefore bear being called twice.
    ASSERT_TRUE(job.startWork<std::string>(
        [](const Params&) -> std::string { throw std::runtime_error("não abriu"); },
        [](const std::string& message) { return "erro: " + message; }, params));
    ASSERT_TRUE(waitFor([&] { return reports.count == 2; }));
    EXPECT_EQ(job.value<std::string>(), "erro: não abriu");
}

TEST_F(NestJobTest, DestroyingARunningJobStopsAndWaitsWithoutReporting)
{
    int reports = 0;
    std::atomic<bool> workEnded{false};
    {
        NestJob job;
        // The counter is declared outside the block because this handler refers to it and the job
        // dies at the block's end.
        QObject::connect(&job, &NestJob::finished, [&reports] { ++reports; });
        ASSERT_TRUE(job.startWork<int>(
            [&workEnded](const Params& p) {
                // Nothing in the test calls stop(), so this loop ends only through the stop
                // request that the destructor sets.
                while (!p.stopRequested())
                    QThread::msleep(1);
                workEnded = true;
                return 1;
            },
            [](const std::string&) { return 0; }, params));
    }
    // True only if the destructor waited for the work to end. The events handled next would bring
    // out a report still queued.
    EXPECT_TRUE(workEnded);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
}

} // namespace
} // namespace workflow
