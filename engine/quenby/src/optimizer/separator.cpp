#include "engine/quenby/src/optimizer/separator.h"

#include <algorithm>

namespace quenby {

bool StopSignal::reached() const
{
    if (flag != nullptr && flag->is_raised())
        return true;
    return deadline.has_value() && Clock::now() > *deadline;
}

Separator::Separator(varnel::SPProblem problem, varnel::Rng generator,
                     const SeparatorSettings& settings)
    : settings_(settings), problem_(std::move(problem)),
      tracker_(OverlapTracker::build(problem_.layout())), generator_(std::move(generator))
{
    const std::uint64_t n = std::max<std::uint64_t>(1, settings_.workers);
    workers_.reserve(n);
    for (std::uint64_t k = 0; k < n; ++k) {
        workers_.push_back(std::make_unique<WorkerState>(WorkerState{
            problem_, tracker_, varnel::Rng(generator_.next_u64()), settings_.sampling}));
    }
    pool_ = std::make_unique<varnel::WorkerPool>(static_cast<std::size_t>(n));
    if (n > 1)
        shared_ = std::make_unique<SharedEvaluation>(*pool_);
    job_time_.assign(workers_.size(), Clock::duration{});
    job_totals_.assign(workers_.size(), OverlapTracker::Totals{});
}

Clock::duration Separator::busy_time() const
{
    Clock::duration sum{};
    for (const Clock::duration d : job_time_)
        sum += d;
    return sum;
}

void Separator::refresh_workers()
{
    // Seeds in worker order on this thread; the copies, the bulk of the work, on the pool.
    for (auto& w : workers_)
        w->generator = varnel::Rng(generator_.next_u64());
    pool_->run(workers_.size(), [&](std::size_t k) {
        WorkerState& w = *workers_[k];
        w.problem = problem_;
        w.tracker = tracker_;
        w.counts = settings_.sampling;
    });
}

void Separator::restore_state(const varnel::SPSolution& solution, const OverlapTracker* tracker)
{
    problem_.restore(solution);
    if (tracker != nullptr) {
        tracker_ = *tracker;
    } else {
        tracker_ = OverlapTracker::build(problem_.layout());
    }
}

varnel::PlacedItemKey Separator::relocate_item(varnel::PlacedItemKey key,
                                               const varnel::DTransformation& t)
{
    return relocate_placed_item(problem_, tracker_, key, t);
}

varnel::Result<void> Separator::change_strip_width(float new_width,
                                                   std::optional<float> split_position)
{
    VARNEL_CHECK(problem_.change_strip_width(new_width, split_position));
    tracker_ = OverlapTracker::build(problem_.layout());
    refresh_workers();
    return {};
}

void Separator::iterate(std::optional<float> raise)
{
    const Clock::time_point t0 = Clock::now();
    const varnel::SPSolution snapshot = problem_.save();
    const OverlapTracker& shared = tracker_;
    const Clock::time_point t1 = Clock::now();
    // Everything that reads a whole tracker table runs inside the jobs: the weight raise is
    // folded into each worker's copy, and each worker sums its own table when it is done.
    pool_->run(workers_.size(), [&](std::size_t k) {
        const Clock::time_point start = Clock::now();
        WorkerState& w = *workers_[k];
        w.problem.restore(snapshot);
        if (raise)
            w.tracker.assign_raised(shared, *raise);
        else
            w.tracker = shared;
        w.move_items(shared_.get());
        job_totals_[k] = w.tracker.totals();
        job_time_[k] += Clock::now() - start;
    });
    const Clock::time_point t2 = Clock::now();
    pool_time_ += t2 - t1;
    std::size_t chosen = 0;
    for (std::size_t k = 1; k < workers_.size(); ++k) {
        if (job_totals_[k].weighted < job_totals_[chosen].weighted)
            chosen = k;
    }
    WorkerState& winner = *workers_[chosen];
    problem_.restore(winner.problem.save());
    // The winner reloads next iteration, so its table can take the old one's place.
    std::swap(tracker_, winner.tracker);
    totals_ = job_totals_[chosen];
    ++iterations_;
    iteration_time_ += Clock::now() - t0;
}

SeparationResult Separator::run_separation(const StopSignal& stop)
{
    SeparationResult best{problem_.save(), tracker_};
    float min_overlap = tracker_.total_overlap();
    std::uint64_t failed_attempts = 0;
    if (settings_.attempt_limit == 0)
        return best;

    while (!stop.reached()) {
        const float start_overlap = tracker_.total_overlap();
        std::uint64_t stale = 0;
        // The weights go up after every iteration; the next iteration's workers raise them as
        // they copy the table, and the last raise of an attempt is dropped with its state.
        std::optional<float> raise;
        while (stale < settings_.stale_limit) {
            iterate(raise);
            const float o = totals_.overlap;
            if (o == 0.0f) {
                return SeparationResult{problem_.save(), tracker_};
            }
            if (o < min_overlap) {
                best = SeparationResult{problem_.save(), tracker_};
                if (o < 0.98f * min_overlap)
                    stale = 0;
                min_overlap = o;
            } else {
                stale += 1;
            }
            raise = totals_.largest;
            // A stop or the deadline ends the attempt here, not after its last stale iteration.
            if (stop.reached())
                break;
        }
        failed_attempts = min_overlap >= 0.98f * start_overlap ? failed_attempts + 1 : 0;
        restore_state(best.solution, &best.tracker);
        if (failed_attempts >= settings_.attempt_limit)
            return best;
    }
    return best;
}

} // namespace quenby
