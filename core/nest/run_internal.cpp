/*
 * Runs the nesting stages in sequence and hands one best layout from each to the next. The time
 * plan gives every stage its deadline, counted from the start of the run so that preparation uses
 * up budget too. The first greedy decode gives the base layout, and later stages run only if it is
 * complete. A parallel stage copies the best into a state guarded by a mutex, lets the workers
 * improve it, joins them and moves the result back. The workers read Run without a lock, so it
 * must be filled in before the first of them starts.
 */
#include "core/nest/run_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/nest/compact_tail.h"
#include "core/nest/compress.h"
#include "core/nest/first_pass_pace.h"
#include "core/nest/greedy.h"
#include "core/nest/sampling.h"

namespace core::nest {

using std::chrono::milliseconds;

namespace {
// Time left after the final compaction below which no search stage starts again.
constexpr int kLeftoverMs = 50;
} // namespace

// For 60 s with compaction and 40 movable items: reserve 4.8 s, total 60000 ms, compression until
// 55200 ms, search until 0.3 x 55200 = 16560 ms. With 10 movable items the search gets 0.6, until
// 33120 ms. For 2 s the reserve is raised from 0.16 to 0.3 s, compression is off and the search
// runs until 1700 ms. Without a budget the deadlines are all 0, so check budget before using them.
TimePlan makeTimePlan(const Params& params, int itemCount, int movable)
{
    TimePlan plan;
    plan.budget = params.seconds > 0;
    if (plan.budget && params.compact)
        plan.reserve = std::clamp(0.08 * params.seconds, 0.3, 5.0);
    // Negative seconds count as 0, which means no budget.
    plan.totalMs = static_cast<int64_t>(std::max(params.seconds, 0.0) * 1000);
    plan.compressionMs = plan.totalMs - static_cast<int64_t>(plan.reserve * 1000);
    plan.compressionOn =
        plan.budget && params.compress && params.seconds >= 4 && movable >= 2 && itemCount <= 1500;
    plan.searchMs = plan.compressionMs;
    if (plan.compressionOn)
        plan.searchMs = static_cast<int64_t>((movable >= 30 ? 0.3 : 0.6) *
                                             static_cast<double>(plan.compressionMs));
    plan.searchSeconds = std::max(static_cast<double>(plan.searchMs) / 1000, 0.001);
    // storeProgress divides by this span, so it must not be 0.
    plan.progressSpan = std::max(static_cast<double>(plan.compressionMs) / 1000, 0.001);
    return plan;
}

// Measures the true box, not the outline grown by the gap. Any key outside 0 to 3 sorts by area.
double orderKey(const std::vector<PreparedItem>& items, int key, int position)
{
    const PreparedItem& item = items[static_cast<size_t>(position)];
    const core::geom::Bounds& b = item.shapes[0].trueBox;
    const double w = b.maxX - b.minX;
    const double h = b.maxY - b.minY;
    switch (key) {
    case 0:
        return w;
    case 1:
        // Favours long pieces among equal areas: 40 x 10 gives 400 + 400 = 800, while 20 x 20
        // gives 100 + 400 = 500.
        return 0.25 * w * w + item.area;
    case 2:
        return std::max(w, h);
    case 3:
        return w * h;
    default:
        return item.area;
    }
}

std::vector<std::vector<int>> initialOrders(const std::vector<PreparedItem>& items)
{
    std::vector<int> movable;
    for (size_t k = 0; k < items.size(); ++k)
        if (!items[k].fixed)
            movable.push_back(static_cast<int>(k));
    std::vector<std::vector<int>> orders;
    for (int key = 0; key < 5; ++key) {
        std::vector<int> order = movable;
        // Stability keeps ties in item order, so the result is repeatable and keys that rank the
        // items alike give identical orders.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return orderKey(items, key, a) > orderKey(items, key, b);
        });
        // Equal pieces give the same order for all five keys, and one decode is then enough. The
        // first order is always kept, so the result is never empty and runInternal can read
        // orders[0].
        if (std::find(orders.begin(), orders.end(), order) == orders.end())
            orders.push_back(std::move(order));
    }
    return orders;
}

namespace {

// a is better than b: more items placed, or as many and shorter by more than 0.01 mm.
bool better(const RunOut& a, const RunOut& b)
{
    // The margin keeps differences at rounding level from counting as progress: with equal counts,
    // 899.995 does not beat 900. A longer layout with one more item placed does win.
    return a.placed > b.placed || (a.placed == b.placed && a.length < b.length - 0.01);
}

// Shared by the workers through const references. items and params belong to the caller and must
// outlive the run; prepared and areas are indexed by the item's position.
struct Run
{
    const std::vector<Item>& items;
    const Params& params;
    std::vector<PreparedItem> prepared;
    std::vector<double> areas;
    Clock::time_point start;
    TimePlan plan;
    Clock::time_point searchDeadline;
    Clock::time_point compressionDeadline;
    Clock::time_point totalDeadline;
    int movable = 0;

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }
    double efficiency(const RunOut& layout) const
    {
        return layoutEfficiency(layout, areas, params.width);
    }
    // A target of 0 or less means there is none.
    bool targetReached(const RunOut& layout) const
    {
        return params.targetEfficiency > 0 && efficiency(layout) >= params.targetEfficiency;
    }
    // current is the position just placed, or -1 when the whole layout is new.
    void publish(const RunOut& layout, int current, bool building) const
    {
        publishLive(items, areas, params, layout, current, building);
    }
    void storeBestEfficiency(const RunOut& layout) const
    {
        // Stored as an integer in thousandths of the efficiency.
        if (params.bestEfficiency)
            params.bestEfficiency->store(static_cast<int>(std::lround(efficiency(layout) * 1000)));
    }
    // Progress of the search and compression stages: 300 + 700 x elapsed / span.
    void storeProgress() const
    {
        // Half the span gives 300 + 350 = 650. The last stage may run past the span, up to the
        // total deadline, hence the cap at 1000.
        if (params.progress)
            params.progress->store(
                std::min(1000, 300 + static_cast<int>(700 * elapsed() / plan.progressSpan)));
    }
    bool stopped() const { return params.stopRequested(); }
    // At least 1, since runWorkers reserves count - 1 threads and always runs worker 0 itself.
    int workers() const { return std::clamp(params.threads, 1, 64); }
};

// Runs body(w) for w = 1 .. W - 1 on threads and for w = 0 here, then joins them.
template <typename Body> void runWorkers(int count, Body body)
{
    // body must not let an exception out: on a thread it would end the program, and from body(0)
    // it would skip the joins below, with the same effect. Both worker functions therefore catch
    // everything.
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count - 1));
    for (int w = 1; w < count; ++w)
        threads.emplace_back(body, w);
    body(0);
    for (std::thread& t : threads)
        t.join();
}

// --- order search ----------------------------------------------------------------------------

struct SearchState
{
    // Guards best and bestOrder, which must change together. The atomics can be read without it.
    std::mutex mutex;
    RunOut best;
    std::vector<int> bestOrder;
    // Raised with each new best, so that a worker notices one without taking the lock.
    std::atomic<int> version{0};
    // Decodes completed in the whole run, not just in this stage.
    std::atomic<int> counter{0};
    std::atomic<bool> done{false};
};

// The order must not be empty: n - 1 would wrap around. The caller checks this.
void mutate(std::vector<int>& order, std::mt19937& engine, int w)
{
    const auto n = static_cast<uint32_t>(order.size());
    // The worker number sets how bold the changes are: worker 0 makes 1 to 3 steps, worker 3 makes
    // 1 to 6, and worker 4 starts again at 1 to 3.
    const uint32_t steps = engine() % static_cast<uint32_t>(w % 4 + 3) + 1;
    for (uint32_t s = 0; s < steps; ++s) {
        const uint32_t i = uniformBelow(engine, n);
        const uint32_t r = engine();
        // One step in three takes an item out and puts it back elsewhere, shifting those between;
        // the others swap two items.
        if (r % 3 == 0) {
            const uint32_t j = std::min(uniformBelow(engine, n), n - 1);
            const int moved = order[i];
            order.erase(order.begin() + i);
            // After the erase n - 1 items are left, so index n - 1 is the end and still a valid
            // place to insert.
            order.insert(order.begin() + std::min<uint32_t>(j, n - 1), moved);
        } else {
            uint32_t j;
            if (engine() % 4 != 0) {
                // Three swaps in four stay within 3 places of i. With i = 1 and a draw of 0 this
                // is -2, which is clamped to 0. j may equal i, and the step then changes nothing.
                const int64_t near = static_cast<int64_t>(i) + engine() % 7 - 3;
                j = static_cast<uint32_t>(std::clamp<int64_t>(near, 0, n - 1));
            } else {
                j = uniformBelow(engine, n);
            }
            std::swap(order[i], order[j]);
        }
    }
}

// Searches until `untilSeconds` after the run's start (the decodes end at `deadline`, the same
// moment).
void searchWorker(const Run& run, SearchState& state, int w, double untilSeconds,
                  Clock::time_point deadline)
{
    try {
        // Each worker gets its own sequence, repeatable for the same seed: with seed 0, worker 0
        // starts from 1 and worker 1 from 104730.
        std::mt19937 engine(static_cast<uint32_t>(w) * 104729u +
                            static_cast<uint32_t>(run.params.seed) * 7919u + 1u);
        std::vector<int> order;
        RunOut localBest;
        // Differs from any version, so the first round copies the shared best.
        int copied = -1;
        int rounds = 0;
        if (state.done.load())
            return;
        for (;;) {
            const double elapsed = run.elapsed();
            if (elapsed >= untilSeconds || run.stopped())
                return;
            if (w == 0)
                run.storeProgress();
            // rounds grows only while the version is unchanged, because || stops at the first true
            // condition.
            if (copied != state.version.load() || ++rounds > 40) {
                std::lock_guard<std::mutex> lock(state.mutex);
                order = state.bestOrder;
                localBest = state.best;
                // Read under the lock that also covers the raising of the version, so it belongs
                // to the best just copied.
                copied = state.version.load();
                rounds = 0;
            }
            // Works on a copy, so that a failed attempt leaves the order to mutate from as it was.
            std::vector<int> mutated = order;
            if (!mutated.empty())
                mutate(mutated, engine, w);
            if (state.counter.load() >= nestTunable("ZQ_NEST_SEARCHN", 1073741824))
                return;
            RunOut out =
                decodeOrder(run.prepared, mutated, run.params, nullptr, 0, {}, deadline);
            // Cut short by a stop or the deadline: a partial layout is neither counted nor
            // compared.
            if (!out.complete)
                return;
            const int c = state.counter.fetch_add(1) + 1;
            if (run.params.combinations)
                run.params.combinations->store(c);
            // The first comparison uses the worker's own copy and needs no lock. It is repeated
            // under the lock because another worker may have stored something better meanwhile.
            if (better(out, localBest)) {
                localBest = out;
                order = mutated;
                std::lock_guard<std::mutex> lock(state.mutex);
                if (better(out, state.best)) {
                    state.best = out;
                    state.bestOrder = mutated;
                    // Takes over its own new version, so the worker does not copy back what it has
                    // just stored.
                    copied = state.version.fetch_add(1) + 1;
                    // Published while the lock is held, so the live view gets the layouts in the
                    // order they improve.
                    run.publish(state.best, -1, false);
                    run.storeBestEfficiency(state.best);
                    if (run.targetReached(state.best))
                        state.done.store(true);
                }
            }
            if (state.done.load())
                return;
        }
    } catch (...) {
        state.done.store(true); // the best layout found so far stands
    }
}

// --- compression -----------------------------------------------------------------------------

struct Stage
{
    // Guards best. No item order is kept here, because a compressed layout no longer follows from
    // one.
    std::mutex mutex;
    RunOut best;
};

void compressWorker(const Run& run, const Covers& covers, Stage& stage, int w,
                    Clock::time_point deadline)
{
    try {
        RunOut mine;
        {
            // Worker 0 or another thread may already be storing an improvement while this one
            // starts.
            std::lock_guard<std::mutex> lock(stage.mutex);
            mine = stage.best;
        }
        std::mt19937 engine(static_cast<uint32_t>(w) * 7907u +
                            static_cast<uint32_t>(run.params.seed) * 31337u + 11u);
        Compressor compressor(run.prepared, covers, run.params, engine, deadline);
        const Compressor::Improve improve = [&](const RunOut& layout) {
            if (w == 0)
                run.storeProgress();
            std::lock_guard<std::mutex> lock(stage.mutex);
            // Length alone decides, since compression starts only when every item is placed. The
            // other fields of stage.best keep their values from the start of the stage.
            if (layout.length < stage.best.length - 0.01) {
                stage.best.placements = layout.placements;
                stage.best.length = layout.length;
                run.publish(stage.best, -1, false);
                run.storeBestEfficiency(stage.best);
            }
        };
        const Compressor::Share share = [&](double myLength, RunOut& candidate) {
            const char* v = std::getenv("ZQ_NEST_SHARE");
            // A value of 0, or text that is not a number, turns sharing off; unset leaves it on.
            if (v && std::strtoll(v, nullptr, 10) == 0)
                return false;
            std::lock_guard<std::mutex> lock(stage.mutex);
            // Hands over the shared best only if it is clearly shorter, so that workers keep their
            // own layouts while they are close. At a length of 1000, a best of 999.6 is refused
            // and one of 999.4 is taken.
            if (stage.best.length >= myLength - 0.5)
                return false;
            candidate = stage.best;
            return true;
        };
        compressor.compress(mine, deadline, improve, share);
    } catch (...) {
        // This worker ends; the shared best only ever holds complete layouts.
    }
}

} // namespace

Result runInternal(const std::vector<Item>& items, const Params& params)
{
    // Values follow the order of Run's members, so a new member must be added here too. The clock
    // starts now, before the preparation.
    Run run{items, params, {}, {}, Clock::now(), {}, {}, {}, {}, 0};
    Result result;
    result.placements.resize(items.size());

    // A stop ends the preparation too: on a large marker it takes a while of its own.
    run.prepared.reserve(items.size());
    for (const Item& item : items) {
        if (run.stopped()) {
            result.stopped = true;
            result.ok = false;
            result.seconds = run.elapsed();
            if (params.progress)
                params.progress->store(1000);
            return result;
        }
        // One entry per item, in the same order: orders, placements and areas all rely on equal
        // positions.
        run.prepared.push_back(prepareItem(item, params));
    }
    run.areas = itemAreas(items);
    for (const PreparedItem& p : run.prepared)
        run.movable += p.fixed ? 0 : 1;
    const std::vector<std::vector<int>> orders = initialOrders(run.prepared);

    run.plan = makeTimePlan(params, static_cast<int>(items.size()), run.movable);
    // Without a budget these moments have already passed, so each use below is guarded by budget
    // or by compressionOn, which implies it.
    run.totalDeadline = run.start + milliseconds(run.plan.totalMs);
    run.compressionDeadline = run.start + milliseconds(run.plan.compressionMs);
    run.searchDeadline = run.start + milliseconds(run.plan.searchMs);
    const bool budget = run.plan.budget;

    // With a budget the first pass ends at the run's deadline, or as soon as its pace shows
    // that it cannot end by then: a marker too large for its time is said so at its start. The
    // live view's pauses count in neither the pace nor the time it would need, and are left out
    // when the pass needs the time.
    const Clock::time_point passStart = Clock::now();
    // Gets the time left after the preparation, not the full budget.
    FirstPassPace pace(static_cast<int>(orders[0].size()),
                       std::chrono::duration<double>(run.totalDeadline - passStart).count());
    double paused = 0;
    const auto passSeconds = [&passStart] {
        return std::chrono::duration<double>(Clock::now() - passStart).count();
    };
    OnPlaced live;
    if (params.live)
        live = [&](const RunOut& layout, int position) {
            run.publish(layout, position, true);
            const double pause = params.liveDelayMs / 1000.0;
            if (params.liveDelayMs < 1 || params.stopRequested() ||
                (budget && !pace.mayPause(pause, passSeconds())))
                return;
            const Clock::time_point before = Clock::now();
            std::this_thread::sleep_for(milliseconds(params.liveDelayMs));
            // Measures the real pause, as a sleep can last longer than asked.
            paused += std::chrono::duration<double>(Clock::now() - before).count();
        };
    bool givenUp = false;
    Proceed proceed;
    // Left empty without a budget, so the first pass then runs to its end unless it is stopped.
    if (budget)
        proceed = [&](int done) {
            pace.note(done, passSeconds() - paused);
            givenUp = pace.hopeless();
            return !givenUp;
        };
    // With a budget the first pass fills progress up to 300 and the later stages do the rest;
    // without one it takes the whole range.
    RunOut best =
        decodeOrder(run.prepared, orders[0], params, params.progress, budget ? 300 : 1000, live,
                    budget ? std::optional(run.totalDeadline) : std::nullopt, proceed);
    // A stop by the caller needs no explanation, so the message is kept for passes that ran out of
    // time.
    if (budget && !best.complete && !run.stopped())
        result.message = firstPassMessage(pace, params.seconds, givenUp);
    std::vector<int> bestOrder = orders[0];
    result.combinations = 1;
    const Clock::time_point firstLayout = Clock::now();

    for (size_t k = 1; k < orders.size() && best.complete; ++k) {
        if (run.stopped() || (budget && Clock::now() >= run.searchDeadline))
            break;
        // Counted even if the deadline cuts it short, but only a complete layout may replace the
        // best.
        RunOut out = decodeOrder(run.prepared, orders[k], params, nullptr, 0, {},
                                 budget ? std::optional(run.searchDeadline) : std::nullopt);
        ++result.combinations;
        if (out.complete && better(out, best)) {
            best = std::move(out);
            bestOrder = orders[k];
        }
    }

    run.publish(best, -1, false);
    run.storeBestEfficiency(best);
    if (params.combinations)
        params.combinations->store(result.combinations);

    // The order search and the compression, each until the deadline it is given.
    const auto search = [&](double untilSeconds, Clock::time_point deadline) {
        SearchState state;
        state.best = best;
        state.bestOrder = bestOrder;
        // Carries the count on, so that a second search adds to it instead of starting again.
        state.counter.store(result.combinations);
        runWorkers(run.workers(),
                   [&](int w) { searchWorker(run, state, w, untilSeconds, deadline); });
        state.done.store(true);
        // All workers have been joined, so no lock is needed from here on.
        best = std::move(state.best);
        bestOrder = std::move(state.bestOrder);
        result.combinations = state.counter.load();
    };
    std::optional<Covers> covers;
    const auto compress = [&](Clock::time_point deadline) {
        // Built on first use and kept, as a leftover compression needs the same covers.
        if (!covers)
            covers = buildCovers(run.prepared);
        Stage stage;
        stage.best = best;
        const double before = best.length;
        runWorkers(run.workers(),
                   [&](int w) { compressWorker(run, *covers, stage, w, deadline); });
        best = std::move(stage.best);
        // Adds up, because compression may run twice.
        result.compressionGain += std::max(before - best.length, 0.0);
        if (std::getenv("ZQ_DEBUG_COMPRESS"))
            std::fputs(("movimentos: " + std::to_string(moveCounter().load()) + "\n").c_str(),
                       stderr);
    };

    bool searched = false;
    if (budget && best.complete && run.movable >= 2 && Clock::now() < run.searchDeadline &&
        !run.targetReached(best)) {
        search(run.plan.searchSeconds, run.searchDeadline);
        searched = true;
    }

    bool compressed = false;
    // Requires every item to be placed, fixed ones included, because the workers compare by length
    // alone.
    if (run.plan.compressionOn && best.complete &&
        best.placed == static_cast<int32_t>(items.size()) &&
        Clock::now() < run.compressionDeadline && !run.stopped() && !run.targetReached(best)) {
        compress(run.compressionDeadline);
        compressed = true;
    }

    if (params.compact && best.complete && !run.stopped()) {
        // Compaction runs without a budget too, and then gets 300 ms.
        const Clock::time_point deadline =
            budget ? run.totalDeadline : Clock::now() + milliseconds(300);
        if (Clock::now() < deadline) {
            result.compactionGain = compactTail(run.prepared, best, params, deadline);
            if (result.compactionGain > 0)
                run.publish(best, -1, false);
        }
    }

    // The compaction seldom needs all the time kept for it: what it leaves goes back to the
    // last search stage, so the run ends at its deadline.
    if (budget && best.complete && !run.stopped() && !run.targetReached(best) &&
        Clock::now() + milliseconds(kLeftoverMs) < run.totalDeadline) {
        // After a compression only compression resumes, since bestOrder no longer describes the
        // best layout. If neither stage ran, the time left is not used.
        if (compressed)
            compress(run.totalDeadline);
        else if (searched)
            search(static_cast<double>(run.plan.totalMs) / 1000, run.totalDeadline);
    }

    result.placements = best.placements;
    // Inside the run an index is a position in items; the caller gets the item's own index. This
    // changes the copy, so best stays valid for the efficiency below.
    for (Placement& p : result.placements)
        p.index = items[static_cast<size_t>(p.index)].index;
    result.placed = best.placed;
    result.length = best.length;
    result.efficiency = run.efficiency(best);
    // Also set when the first pass ran out of time, not only after a stop request.
    result.stopped = run.stopped() || !best.complete;
    result.ok = best.complete;
    const Clock::time_point end = Clock::now();
    result.seconds = std::chrono::duration<double>(end - run.start).count();
    if (best.complete)
        result.searchSeconds = std::chrono::duration<double>(end - firstLayout).count();
    if (params.progress)
        params.progress->store(1000);
    return result;
}

} // namespace core::nest
