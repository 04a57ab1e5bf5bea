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

} // namespace
} // namespace varnel
