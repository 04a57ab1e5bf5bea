#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/quenby/src/optimizer/compress.h"
#include "engine/quenby/src/optimizer/explore.h"
#include "engine/quenby/src/quantify/testing/problems.h"

namespace quenby {
namespace {

using testing::at;
using testing::make_problem;
using testing::rect_item;

TEST(InfeasiblePool, InsertPositionKeepsOverlapAscending)
{
    struct Case
    {
        const char* name;
        std::vector<float> pool;
        float overlap;
        std::size_t expected;
    };
    const Case cases[] = {
        {"empty pool", {}, 3.0f, 0},
        {"smallest goes first", {2.0f, 4.0f}, 1.0f, 0},
        {"largest goes last", {2.0f, 4.0f}, 5.0f, 2},
        {"between", {1.0f, 2.0f, 4.0f, 8.0f}, 3.0f, 2},
        {"before the last of equal overlap", {1.0f, 2.0f, 2.0f, 2.0f, 8.0f}, 2.0f, 3},
        {"equal to a single entry", {2.0f}, 2.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pool_insert_position(c.pool, c.overlap), c.expected);
    }
    EXPECT_DEATH((void)pool_insert_position({1.0f}, std::nanf("")), "NaN");
}

TEST(LargeItems, ThresholdWhereTheLargestCoverTheShare)
{
    // Hull areas 100 (demand 1), 50 (demand 2), 10 (demand 5): sum 250, share 0.75 -> 187.5,
    // reached at the second item (100 + 100), so items of hull area >= 50 are large.
    varnel::SPProblem p = make_problem(
        100, 20, {{rect_item(0, 10, 10), 1}, {rect_item(1, 5, 10), 2}, {rect_item(2, 2, 5), 5}});
    EXPECT_EQ(large_items(p, 0.75f), (std::vector<bool>{true, true, false}));
    // A share the sum never exceeds makes every item large.
    EXPECT_EQ(large_items(p, 1.0f), (std::vector<bool>{true, true, true}));
}

TEST(Disruption, SwapsTwoLargeItemsOfDifferentSize)
{
    varnel::SPProblem p =
        make_problem(100, 20, {{rect_item(0, 10, 10), 1}, {rect_item(1, 6, 6), 1}});
    p.place_item(0, at(10, 10));
    p.place_item(1, at(60, 8));
    Separator sep(std::move(p), varnel::Rng(1), SeparatorSettings{5, 1, 1, {50, 25, 3}});
    disrupt(sep, {true, true}, 0.01f);
    for (const auto& e : sep.problem().layout().placed_items()) {
        const varnel::Point t = e.value.d_transf.translation_point();
        SCOPED_TRACE(e.value.item->id);
        if (e.value.item->id == 0) {
            EXPECT_EQ(t, (varnel::Point{60, 8}));
        } else {
            EXPECT_EQ(t, (varnel::Point{10, 10}));
        }
    }
    EXPECT_EQ(sep.tracker().size(), 2u);
}

TEST(Disruption, CarriesTheItemsLyingOnTheSwappedPlace)
{
    // A small item sits on top of b; when a and b swap, it travels with b to a's old place.
    varnel::SPProblem p = make_problem(
        100, 30, {{rect_item(0, 10, 10), 1}, {rect_item(1, 14, 14), 1}, {rect_item(2, 2, 2), 1}});
    p.place_item(0, at(10, 10));
    p.place_item(1, at(60, 12));
    p.place_item(2, at(62, 13));
    Separator sep(std::move(p), varnel::Rng(1), SeparatorSettings{5, 1, 1, {50, 25, 3}});
    disrupt(sep, {true, true, false}, 0.01f);
    for (const auto& e : sep.problem().layout().placed_items()) {
        if (e.value.item->id != 2)
            continue;
        const varnel::Point t = e.value.d_transf.translation_point();
        EXPECT_NEAR(t.x, 12.0f, 1e-4f);
        EXPECT_NEAR(t.y, 11.0f, 1e-4f);
    }
}

TEST(CompressRatio, FallsLinearlyOverTheBudget)
{
    const CompressSettings s;
    EXPECT_FLOAT_EQ(compress_ratio(s, 0.0f, 12.0f), 0.0005f);
    EXPECT_FLOAT_EQ(compress_ratio(s, 6.0f, 12.0f), 0.0005f - 0.000245f);
    EXPECT_NEAR(compress_ratio(s, 12.0f, 12.0f), 0.00001f, 1e-9f);
    EXPECT_LT(compress_ratio(s, 13.0f, 12.0f), s.min_ratio);
}

double seconds_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The set-up before the phases is part of the budget: the phases share what it left, 80 % to
// the exploration, and the run ends when the budget does, counted from its start.
TEST(PhasePlan, PhasesShareWhatTheSetUpLeftOfTheBudget)
{
    struct Case
    {
        double limit;
        double setup; // seconds from the start to the phases
        double explore_end;
        double run_end; // both seconds after the start
    };
    const Case cases[] = {
        {10, 0, 8, 10},     {10, 1, 1 + 0.8 * 9, 10}, {10, 2.5, 2.5 + 0.8 * 7.5, 10},
        {60, 0.5, 0.5 + 0.8 * 59.5, 60},
        {10, 10, 10, 10}, // nothing left
        {10, 12, 12, 12}, // the set-up took longer than the budget: both phases end at once
    };
    const Clock::time_point started = Clock::time_point{} + std::chrono::hours(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " s, set-up " +
                     std::to_string(c.setup) + " s");
        const RunConfig config = RunConfig::from_command_line(c.limit, 1, 1);
        const Clock::time_point now =
            started + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(c.setup));
        const PhasePlan plan = plan_phases(config, started, now);
        EXPECT_NEAR(seconds_between(started, plan.explore_end), c.explore_end, 1e-6);
        EXPECT_NEAR(seconds_between(started, plan.run_end), c.run_end, 1e-6);
    }
}

// The phases and solutions of a run of two items on a 50-wide strip, in the order they come;
// every solution must keep the start width.
std::vector<std::string> two_item_events(const varnel::StopFlag& flag, double time_limit,
                                         Clock::time_point started)
{
    varnel::SPProblem p = make_problem(50, 10, {{rect_item(0, 4, 4), 2}});
    p.place_item(0, at(10, 5));
    p.place_item(0, at(30, 5));
    std::vector<std::string> events;
    const RunReporter report{
        [&](Phase phase) { events.push_back(phase == Phase::Explore ? "explore" : "compress"); },
        [&](ReportKind kind, const varnel::SPSolution& s) {
            events.push_back("solution " + std::to_string(static_cast<int>(kind)));
            EXPECT_EQ(s.strip_width(), 50.0f);
        }};
    varnel::Rng master(1);
    (void)run_phases(std::move(p), RunConfig::from_command_line(time_limit, 2, 1), master, flag,
                     report, started);
    return events;
}

// A run whose set-up used up its budget delivers its start layout at once, as after a stop.
TEST(Phases, SetUpBeyondTheBudgetLeavesNoSearch)
{
    const varnel::StopFlag flag;
    EXPECT_EQ(two_item_events(flag, 5.0, Clock::now() - std::chrono::seconds(6)),
              (std::vector<std::string>{"explore", "solution 0", "compress", "solution 4",
                                        "solution 4"}));
}

// Ten items start in a row along a long strip: both phases must narrow it, with every reported
// layout overlap-free and the reported widths strictly decreasing until the final pair.
TEST(Phases, NarrowTheStripAndReportOnlyFeasibleLayouts)
{
    varnel::SPProblem p = make_problem(200, 10, {{rect_item(0, 8, 4), 6}, {rect_item(1, 4, 4), 4}});
    for (int k = 0; k < 10; ++k) {
        p.place_item(k < 6 ? 0 : 1, at(10.0f + 18.0f * static_cast<float>(k), 5));
    }
    RunConfig config = RunConfig::from_command_line(1.0, 2, 1);
    struct Report
    {
        ReportKind kind;
        float width;
        float overlap;
    };
    std::vector<Report> reports;
    const RunReporter report{
        [](Phase) {},
        [&](ReportKind kind, const varnel::SPSolution& s) {
            const varnel::Layout l = varnel::Layout::from_snapshot(s.layout_snapshot);
            reports.push_back({kind, s.strip_width(), OverlapTracker::build(l).total_overlap()});
        }};
    const varnel::StopFlag flag;
    varnel::Rng master(1);
    const varnel::SPSolution best = run_phases(std::move(p), config, master, flag, report, Clock::now());

    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().kind, ReportKind::Explore);
    EXPECT_EQ(reports.front().width, 200.0f);
    EXPECT_LT(best.strip_width(), 200.0f);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].overlap, 0.0f);
        if (i + 3 < reports.size()) {
            EXPECT_LT(reports[i + 1].width, reports[i].width);
        }
    }
    const Report& last = reports.back();
    const Report& before = reports[reports.size() - 2];
    EXPECT_EQ(last.kind, ReportKind::Final);
    EXPECT_EQ(before.kind, ReportKind::Final);
    EXPECT_EQ(last.width, best.strip_width());
    EXPECT_EQ(before.width, best.strip_width());
}

// Phases and solutions arrive in protocol order, the start layout first and the final one twice.
TEST(Phases, RaisedStopDeliversTheStartLayoutWithoutSearching)
{
    varnel::StopFlag flag;
    flag.raise();
    EXPECT_EQ(two_item_events(flag, 60.0, Clock::now()),
              (std::vector<std::string>{"explore", "solution 0", "compress", "solution 4",
                                        "solution 4"}));
}

// A stop request in the middle of the exploration ends both phases at their next check and
// still delivers the best layout twice. (With the stop ignored the test would run for the whole
// ten-minute budget and hit the test timeout.)
TEST(Phases, StopDuringExplorationDeliversTheBestLayout)
{
    varnel::SPProblem p = make_problem(200, 10, {{rect_item(0, 8, 4), 6}, {rect_item(1, 4, 4), 4}});
    for (int k = 0; k < 10; ++k) {
        p.place_item(k < 6 ? 0 : 1, at(10.0f + 18.0f * static_cast<float>(k), 5));
    }
    std::vector<std::pair<ReportKind, float>> reports;
    const RunReporter report{[](Phase) {},
                             [&](ReportKind kind, const varnel::SPSolution& s) {
                                 const varnel::Layout l =
                                     varnel::Layout::from_snapshot(s.layout_snapshot);
                                 EXPECT_EQ(OverlapTracker::build(l).total_overlap(), 0.0f);
                                 reports.emplace_back(kind, s.strip_width());
                             }};
    varnel::StopFlag flag;
    std::thread stopper([&flag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        flag.raise();
    });
    varnel::Rng master(3);
    const varnel::SPSolution best =
        run_phases(std::move(p), RunConfig::from_command_line(600.0, 2, 3), master, flag, report,
                   Clock::now());
    stopper.join();
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[reports.size() - 1], std::make_pair(ReportKind::Final, best.strip_width()));
    EXPECT_EQ(reports[reports.size() - 2], std::make_pair(ReportKind::Final, best.strip_width()));
    EXPECT_EQ(reports[reports.size() - 3].second, best.strip_width());
}

} // namespace
} // namespace quenby
