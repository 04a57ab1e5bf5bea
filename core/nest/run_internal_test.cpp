#include "core/nest/run_internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/nest/greedy.h"
#include "core/nest/testing/fixtures.h"
#include "core/nest/testing/layout_check.h"
#include "core/nest/testing/scoped_env.h"

namespace core::nest {
namespace {

using testing::faultText;
using testing::generatedItems;
using testing::rectItem;
using testing::ScopedEnv;

std::string faultsOf(const std::vector<Item>& items, const Result& r, const Params& params)
{
    // The result's placements carry Item::index; the checker wants them in item order.
    return faultText(items, r.placements, params, r.length);
}

TEST(TimePlan, WorkedExamples)
{
    struct Case
    {
        double seconds;
        bool compact, compress;
        int items, movable;
        double reserve;
        int64_t total, compression, search;
        bool compressionOn;
    } cases[] = {
        {10, true, true, 40, 40, 0.8, 10000, 9200, 2760, true},
        {10, true, true, 20, 20, 0.8, 10000, 9200, 5520, true}, // under 30 movable: 60 %
        {3.9, true, true, 40, 40, 0.312, 3900, 3588, 3588, false},
        {0, true, true, 40, 40, 0, 0, 0, 0, false},
        {10, false, true, 40, 40, 0, 10000, 10000, 3000, true},
        {10, true, false, 40, 40, 0.8, 10000, 9200, 9200, false},
        {10, true, true, 1501, 1501, 0.8, 10000, 9200, 9200, false},
        {10, true, true, 5, 1, 0.8, 10000, 9200, 9200, false},
        {100, true, true, 40, 40, 5, 100000, 95000, 28500, true},
        {2, true, true, 40, 40, 0.3, 2000, 1700, 1700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s, " + std::to_string(c.items) + " items");
        Params params;
        params.seconds = c.seconds;
        params.compact = c.compact;
        params.compress = c.compress;
        const TimePlan plan = makeTimePlan(params, c.items, c.movable);
        EXPECT_EQ(plan.budget, c.seconds > 0);
        EXPECT_DOUBLE_EQ(plan.reserve, c.reserve);
        EXPECT_EQ(plan.totalMs, c.total);
        EXPECT_EQ(plan.compressionMs, c.compression);
        EXPECT_EQ(plan.searchMs, c.search);
        EXPECT_EQ(plan.compressionOn, c.compressionOn);
        EXPECT_DOUBLE_EQ(plan.searchSeconds, std::max(c.search / 1000.0, 0.001));
    }
}

TEST(InitialOrders, SortByEachKeyLargestFirstWithoutRepeats)
{
    Params params;
    // Keys 0 (x extent) and 2 (larger extent) agree here, and so do 3 (box area) and 4 (area).
    std::vector<Item> items{rectItem(30, 30, 0), rectItem(100, 5, 1), rectItem(50, 50, 2)};
    items.push_back(rectItem(10, 10, 3));
    items[3].fixed = true;
    const std::vector<PreparedItem> prepared = prepareItems(items, params);
    const std::vector<std::vector<int>> orders = initialOrders(prepared);
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0], (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(orders[1], (std::vector<int>{2, 1, 0})); // 0.25 x 100² + 500 < 0.25 x 50² + 2500
    EXPECT_EQ(orders[2], (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(initialOrders({prepared[3]}), (std::vector<std::vector<int>>{{}}));
}

TEST(RunInternal, WithoutBudgetOneDeterministicGreedyPass)
{
    const std::vector<Item> items = generatedItems(20);
    std::atomic<int> progress{0}, best{0}, combinations{0};
    LiveView live;
    Params params;
    params.width = 900;
    params.gap = 2;
    params.seconds = 0;
    params.progress = &progress;
    params.bestEfficiency = &best;
    params.combinations = &combinations;
    params.live = &live;
    const Result a = runInternal(items, params);
    EXPECT_TRUE(a.ok);
    EXPECT_FALSE(a.stopped);
    EXPECT_EQ(a.engine, "interno");
    EXPECT_EQ(a.placed, 20);
    EXPECT_EQ(progress.load(), 1000);
    EXPECT_EQ(best.load(), static_cast<int>(std::lround(a.efficiency * 1000)));
    EXPECT_GE(a.combinations, 1);
    EXPECT_LE(a.combinations, 5);
    EXPECT_EQ(combinations.load(), a.combinations);
    EXPECT_EQ(faultsOf(items, a, params), "");
    // Every piece of the first pass, then the finished layout at least once.
    EXPECT_GE(live.version, 21);
    EXPECT_FALSE(live.building);
    EXPECT_EQ(live.current, -1);
    EXPECT_EQ(live.length, a.length);

    params.live = nullptr;
    const Result b = runInternal(items, params);
    ASSERT_EQ(b.placements.size(), a.placements.size());
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(a.placements[k].x, b.placements[k].x);
        EXPECT_EQ(a.placements[k].y, b.placements[k].y);
        EXPECT_EQ(a.placements[k].rot180, b.placements[k].rot180);
    }
    EXPECT_EQ(a.length, b.length);
}

TEST(RunInternal, FirstPassShowsEachPieceAsItIsLaid)
{
    std::vector<Item> items = generatedItems(12);
    for (size_t k = 0; k < items.size(); ++k)
        items[k].index = static_cast<int32_t>(100 + 7 * k);
    LiveView live;
    Params params;
    params.width = 700;
    params.seconds = 0;
    params.compact = false;
    params.live = &live;
    params.liveDelayMs = 20; // time for the reader to see the pass grow
    std::atomic<bool> done{false};
    int partial = 0;
    std::thread reader([&] {
        int seen = 0;
        while (!done) {
            {
                std::lock_guard<std::mutex> lock(live.mutex);
                if (live.building && live.version != seen) {
                    seen = live.version;
                    ++partial;
                    // The piece just laid is named by its own index and lies in the view.
                    int placed = 0;
                    bool currentPlaced = false;
                    for (const Placement& p : live.placements) {
                        placed += p.placed ? 1 : 0;
                        currentPlaced = currentPlaced || (p.placed && p.index == live.current);
                    }
                    EXPECT_TRUE(currentPlaced) << live.current;
                    EXPECT_EQ(placed, live.placed);
                    EXPECT_EQ(live.placements.size(), items.size());
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const Result r = runInternal(items, params);
    done = true;
    reader.join();
    EXPECT_TRUE(r.ok);
    EXPECT_GE(partial, 1);
    EXPECT_FALSE(live.building);
    EXPECT_EQ(live.current, -1);
    EXPECT_EQ(live.placed, 12);
}

TEST(RunInternal, ResultCarriesTheItemIndices)
{
    std::vector<Item> items{rectItem(40, 30, 17), rectItem(60, 20, 4), rectItem(30, 30, 9)};
    Params params;
    params.width = 100;
    params.seconds = 0;
    const Result r = runInternal(items, params);
    ASSERT_EQ(r.placements.size(), 3u);
    EXPECT_EQ(r.placements[0].index, 17);
    EXPECT_EQ(r.placements[1].index, 4);
    EXPECT_EQ(r.placements[2].index, 9);
    EXPECT_EQ(r.placed, 3);
}

TEST(RunInternal, EmptyAndUnplaceableItems)
{
    Params params;
    params.width = 100;
    params.seconds = 0;
    const Result empty = runInternal({}, params);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.length, 0);
    EXPECT_EQ(empty.efficiency, 0);
    const Result tall = runInternal({rectItem(10, 150, 0), rectItem(20, 20, 1)}, params);
    EXPECT_TRUE(tall.ok);
    EXPECT_EQ(tall.placed, 1);
    EXPECT_FALSE(tall.placements[0].placed);
}

TEST(RunInternal, StopBeforeTheFirstLayoutKeepsNothing)
{
    const std::vector<Item> items = generatedItems(8);
    std::atomic<bool> stop{true};
    std::atomic<int> progress{0};
    Params params;
    params.width = 800;
    params.seconds = 30;
    params.stop = &stop;
    params.progress = &progress;
    const Result r = runInternal(items, params);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(progress.load(), 1000);
}

// A stop ends the run already while it prepares the items: no layout is begun.
TEST(RunInternal, AStopEndsThePreparation)
{
    const std::vector<Item> items = generatedItems(400);
    std::atomic<bool> stop{true};
    Params params;
    params.width = 800;
    params.seconds = 30;
    params.stop = &stop;
    const Result r = runInternal(items, params);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.combinations, 0) << "not even the first layout was begun";
    EXPECT_EQ(r.placed, 0);
    EXPECT_EQ(r.placements.size(), items.size());
}

// With a budget the first greedy pass ends at the deadline, and sooner when its pace shows that
// it cannot end by then; the run has no layout and says why, with the time it would need.
TEST(RunInternal, AMarkerTooLargeForItsBudgetEndsWithoutALayoutAndSaysWhy)
{
    struct Case
    {
        const char* what;
        int items;
        double seconds;
        std::string says;
    } cases[] = {
        // Shorter than the pace's first measure: the deadline ends the pass.
        {"cut at the deadline", 1500, 0.3,
         "o tempo de 0,3 s acabou antes da primeira montagem completa: "},
        // Far beyond its budget: given up once measured (or, on a very slow machine, cut at the
        // deadline); either way with the time the pass would need.
        {"given up", 3000, 2, "levaria cerca de "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Item> items = generatedItems(c.items);
        std::atomic<int> progress{0};
        Params params;
        params.width = 400;
        params.gap = 1;
        params.seconds = c.seconds;
        params.progress = &progress;
        const Result r = runInternal(items, params);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.stopped) << "no complete layout";
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(std::to_string(c.items) + " peças"), std::string::npos)
            << r.message;
        EXPECT_EQ(progress.load(), 1000);
        RecordProperty(c.what, r.message);
    }
}

// The live view's pauses after each piece of the first pass give way to the budget: a short
// run of a few pieces, whose pauses alone would outlast it, still ends with its layout.
TEST(RunInternal, TheLiveViewsPausesNeverCostTheLayout)
{
    std::vector<Item> items;
    for (int k = 0; k < 24; ++k)
        items.push_back(rectItem(60 + 5 * (k % 4), 40, k));
    LiveView live;
    Params params;
    params.width = 300;
    params.seconds = 1;
    params.live = &live;
    params.liveDelayMs = 60; // 24 x 60 ms: more than the budget
    const Result r = runInternal(items, params);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.placed, 24);
    EXPECT_EQ(faultsOf(items, r, params), "");
}

// The search time is what the run spent after its first complete layout: part of the run's
// time, and none when no layout was finished.
TEST(RunInternal, SearchTimeIsTheRunAfterItsFirstLayout)
{
    const std::vector<Item> items = generatedItems(8);
    struct Case
    {
        const char* what;
        double seconds;
        bool stop;
    } cases[] = {{"one pass", 0, false}, {"short budget", 0.6, false}, {"stopped", 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> stop{c.stop};
        Params params;
        params.width = 800;
        params.seconds = c.seconds;
        params.stop = &stop;
        const Result r = runInternal(items, params);
        if (c.stop) {
            EXPECT_EQ(r.searchSeconds, 0);
            continue;
        }
        EXPECT_GT(r.searchSeconds, 0);
        EXPECT_LE(r.searchSeconds, r.seconds);
    }
}

// The final compaction seldom needs all the time kept for it: what it leaves goes back to the
// search, so a run that nothing stops ends at its deadline, not before (a search stage does not
// start again for the last 50 ms).
TEST(RunInternal, ARunSearchesUntilItsDeadline)
{
    const std::vector<Item> items = generatedItems(12);
    struct Case
    {
        const char* what;
        double seconds;
        bool compress;
    } cases[] = {{"order search", 2.5, false}, {"compression", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Params params;
        params.width = 600;
        params.gap = 1;
        params.seconds = c.seconds;
        params.compress = c.compress;
        params.threads = 2;
        const Result r = runInternal(items, params);
        EXPECT_TRUE(r.ok);
        EXPECT_GE(r.seconds, c.seconds - 0.05);
        EXPECT_EQ(faultsOf(items, r, params), "");
    }
}

TEST(RunInternal, StopRequestEndsALongRunWithTheBestCompleteLayout)
{
    const std::vector<Item> items = generatedItems(12);
    std::atomic<bool> stop{false};
    LiveView live;
    Params params;
    params.width = 700;
    params.gap = 1;
    params.seconds = 600;
    params.threads = 3;
    params.stop = &stop;
    params.live = &live;
    // The user stops once the first finished layout is shown (or after a second).
    std::thread user([&] {
        for (int k = 0; k < 200; ++k) {
            {
                std::lock_guard<std::mutex> lock(live.mutex);
                if (!live.building)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    const Result r = runInternal(items, params);
    user.join();
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.placed, 12);
    EXPECT_EQ(faultsOf(items, r, params), "");
}

TEST(RunInternal, TargetMetByTheFirstPassSkipsTheSearch)
{
    const std::vector<Item> items = generatedItems(10);
    std::atomic<int> combinations{0};
    Params params;
    params.width = 800;
    params.seconds = 60;
    params.compact = false;
    params.targetEfficiency = 0.01;
    params.combinations = &combinations;
    const Result r = runInternal(items, params);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.stopped);
    EXPECT_LE(r.combinations, 5); // the initial orders only
    EXPECT_EQ(r.compressionGain, 0);
    EXPECT_EQ(faultsOf(items, r, params), "");
}

TEST(RunInternal, BoundedSearchIsRepeatableOnOneThread)
{
    const ScopedEnv searchN("ZQ_NEST_SEARCHN", "30");
    std::vector<Item> items = generatedItems(10);
    items[4].fixed = true;
    items[4].x = 300;
    items[4].y = 300;
    for (size_t k = 0; k < items.size(); k += 3)
        items[k].group = 0;
    Params params;
    params.width = 600;
    params.gap = 2;
    params.seconds = 60;
    params.compress = false;
    params.threads = 1;
    params.seed = 7;
    const Result a = runInternal(items, params);
    const Result b = runInternal(items, params);
    EXPECT_EQ(a.combinations, 30);
    EXPECT_EQ(b.combinations, 30);
    EXPECT_EQ(a.length, b.length);
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(a.placements[k].x, b.placements[k].x);
        EXPECT_EQ(a.placements[k].y, b.placements[k].y);
    }
    EXPECT_EQ(faultsOf(items, a, params), "");
}

TEST(RunInternal, ShortRunsOnSeveralThreadsGiveSoundLayouts)
{
    struct Case
    {
        int count;
        double width, gap, tilt, repeatLength, repeatWidth;
    } cases[] = {{14, 700, 2, 0, 0, 0}, {12, 600, 0, 2, 0, 0}, {10, 700, 3, 0, 40, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pieces");
        std::vector<Item> items = generatedItems(c.count);
        for (size_t k = 0; k < items.size(); k += 2)
            items[k].matchStripe = c.repeatLength > 0;
        Params params;
        params.width = c.width;
        params.gap = c.gap;
        params.tiltDegrees = c.tilt;
        params.repeatLength = c.repeatLength;
        params.repeatWidth = c.repeatWidth;
        params.seconds = 0.8;
        params.threads = 3;
        const Result r = runInternal(items, params);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.placed, c.count);
        EXPECT_GE(r.compactionGain, 0);
        EXPECT_EQ(faultsOf(items, r, params), "");
    }
}

TEST(RunInternal, CompressionStageGivesASoundShorterOrEqualLayout)
{
    // Four seconds switch compression on; the user stops soon after it begins.
    const std::vector<Item> items = generatedItems(12);
    std::atomic<bool> stop{false};
    std::atomic<int> progress{0};
    Params params;
    params.width = 600;
    params.gap = 1;
    params.seconds = 4;
    params.threads = 2;
    params.stop = &stop;
    params.progress = &progress;
    std::thread user([&] {
        for (int k = 0; k < 300 && progress.load() < 700; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
    });
    const Result r = runInternal(items, params);
    user.join();
    EXPECT_TRUE(r.ok);
    EXPECT_GE(r.compressionGain, 0);
    EXPECT_EQ(faultsOf(items, r, params), "");
}

} // namespace
} // namespace core::nest
