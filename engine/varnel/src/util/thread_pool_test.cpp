#include "engine/varnel/src/util/thread_pool.h"

#include <gtest/gtest.h>

#include <tbb/global_control.h>

namespace varnel {
namespace {

TEST(ParallelTryMap, KeepsIndexOrderOnAnyThreadCount)
{
    for (std::size_t threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(threads);
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        Result<std::vector<std::size_t>> r =
            parallel_try_map(1000, [](std::size_t i) -> Result<std::size_t> { return i * i; });
        ASSERT_TRUE(r.ok());
        for (std::size_t i = 0; i < 1000; ++i)
            ASSERT_EQ((*r)[i], i * i);
    }
    Result<std::vector<int>> empty =
        parallel_try_map(0, [](std::size_t) -> Result<int> { return 1; });
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
}

TEST(ParallelTryMap, LowestFailingIndexWins)
{
    for (std::size_t threads : {1u, 4u, 16u}) {
        SCOPED_TRACE(threads);
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        Result<std::vector<int>> r = parallel_try_map(500, [](std::size_t i) -> Result<int> {
            if (i % 97 == 13)
                return Error("bad " + std::to_string(i));
            return static_cast<int>(i);
        });
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "bad 13");
    }
}

TEST(WorkerPool, RunsEveryJobOnceAndWaits)
{
    WorkerPool pool(3);
    EXPECT_EQ(pool.size(), 3u);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> hits(5);
        pool.run(5, [&](std::size_t k) { hits[k].fetch_add(1); });
        for (auto& h : hits)
            ASSERT_EQ(h.load(), 1);
    }
    pool.run(0, [](std::size_t) { FAIL(); });
}

TEST(WorkerPool, BackToBackRunsOfAnySizeRunEachJobOnceAndPublishTheirWrites)
{
    // Fewer jobs than threads leaves threads without a job; more runs them in batches. Runs
    // follow each other at once, so threads late from one run meet the next.
    WorkerPool pool(4);
    for (const std::size_t count : {1u, 3u, 4u, 6u, 9u}) {
        std::vector<int> hits(count); // plain ints: the pool's hand-over orders the writes
        for (int round = 0; round < 300; ++round) {
            pool.run(count, [&](std::size_t k) { ++hits[k]; });
        }
        for (std::size_t k = 0; k < count; ++k)
            ASSERT_EQ(hits[k], 300) << count << " jobs, job " << k;
    }
}

// One job opens sets of tasks and claims some itself; the other jobs are empty, so their threads
// take tasks until the run ends. Every task runs exactly once, on some thread of the pool, and
// the owner sees its result once it is done.
TEST(TaskShare, EveryTaskRunsOnceAndItsResultReachesTheOwner)
{
    struct Context
    {
        std::vector<std::atomic<int>> runs;
        std::vector<std::size_t> value; // written by whichever thread runs the task
    };
    for (const std::size_t threads : {2u, 4u}) {
        WorkerPool pool(threads);
        for (const std::size_t count : {1u, 2u, 75u, 1000u}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << count << " tasks");
            for (int round = 0; round < 20; ++round) {
                Context c{std::vector<std::atomic<int>>(count), std::vector<std::size_t>(count)};
                std::size_t seen = 0;
                pool.run(threads, [&](std::size_t job) {
                    TaskShare* share = pool.own_share();
                    ASSERT_NE(share, nullptr);
                    if (job != 0)
                        return;
                    share->open(
                        count,
                        [](void* context, std::size_t i, std::size_t) {
                            auto& ctx = *static_cast<Context*>(context);
                            ctx.runs[i].fetch_add(1);
                            ctx.value[i] = i * 3 + 1;
                        },
                        &c);
                    // The owner runs what nobody took, then waits for the rest in order.
                    while (const auto k = share->claim()) {
                        c.runs[*k].fetch_add(1);
                        c.value[*k] = *k * 3 + 1;
                        share->complete(*k);
                    }
                    for (std::size_t i = 0; i < count; ++i) {
                        while (!share->done(i))
                            cpu_pause();
                        seen += c.value[i] == i * 3 + 1;
                    }
                });
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_EQ(c.runs[i].load(), 1) << "task " << i;
                ASSERT_EQ(seen, count);
            }
        }
    }
}

// A share is reopened for every set: a set's tasks are claimed once each, nothing of an earlier
// set (its claims, its done marks, a larger or smaller count) carries into the next, and a set
// of no tasks has nothing to claim.
TEST(TaskShare, EachSetStartsFresh)
{
    // The task notes its index in the order the tasks ran.
    const auto note = [](void* order, std::size_t i, std::size_t) {
        static_cast<std::vector<std::size_t>*>(order)->push_back(i);
    };
    TaskShare share;
    // Counts that shrink, grow past the storage held so far and come back to empty.
    const std::size_t counts[] = {3, 1, 0, 5, 2, 40, 40, 7, TaskShare::kMaxTasks};
    for (const std::size_t count : counts) {
        SCOPED_TRACE(count);
        std::vector<std::size_t> order;
        share.open(count, note, &order);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_FALSE(share.done(i)) << "task " << i << " done before it ran";
        // The owner claims half; the rest is taken as a helping thread takes it.
        while (order.size() < count / 2) {
            const std::optional<std::size_t> k = share.claim();
            ASSERT_TRUE(k.has_value());
            order.push_back(*k);
            share.complete(*k);
        }
        while (const std::optional<std::uint64_t> taken = share.take())
            share.run_taken(*taken, 1);
        EXPECT_FALSE(share.claim().has_value());
        ASSERT_EQ(order.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(order[i], i); // handed out in index order, each once
            ASSERT_TRUE(share.done(i));
        }
    }
}

TEST(TaskShare, OutsideThePoolThereIsNoShare)
{
    WorkerPool pool(2);
    EXPECT_EQ(pool.own_share(), nullptr);
    EXPECT_FALSE(pool.own_thread().has_value());
    std::vector<std::size_t> threads(2);
    pool.run(2, [&](std::size_t job) { threads[job] = pool.own_thread().value_or(99); });
    for (const std::size_t t : threads)
        EXPECT_LT(t, 2u);
}

} // namespace
} // namespace varnel
