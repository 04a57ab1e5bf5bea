// Separator: turns a layout with overlapping items into one without overlap, or into the layout
// with the least overlap it could reach, by guided local search with parallel workers.
//
// Every iteration all workers start from the separator's layout and tracker, each moves the
// overlapping items its own way, the separator takes over the best worker's layout (least total
// weighted overlap, lower worker number on ties) and raises the weights of the overlaps that
// remain. Iterations are grouped into attempts; a run gives up after `attempt_limit`
// consecutive attempts without a real gain (2 %).
//
// Threads: the separator's own pool has `workers` threads; during an iteration the workers run
// on it while the calling thread waits, reading the separator's snapshot and tracker only. A
// thread whose worker is done takes evaluations that the others hand out, which leaves every
// worker's moves as they are. The stop signal is read before each attempt and after each
// iteration. All other calls run on the caller's thread.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/quenby/src/optimizer/run_config.h"
#include "engine/quenby/src/optimizer/worker.h"
#include "engine/quenby/src/quantify/tracker.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"
#include "engine/varnel/src/util/error.h"
#include "engine/varnel/src/util/rng.h"
#include "engine/varnel/src/util/stop_flag.h"
#include "engine/varnel/src/util/thread_pool.h"

namespace quenby {

using Clock = std::chrono::steady_clock;

// What ends a separator run between iterations: the shared stop flag and an optional deadline.
struct StopSignal
{
    const varnel::StopFlag* flag = nullptr;
    std::optional<Clock::time_point> deadline;

    // True when the flag is up or the deadline has passed.
    bool reached() const;
};

struct SeparationResult
{
    varnel::SPSolution solution;
    OverlapTracker tracker;
};

class Separator
{
  public:
    // Builds the tracker of the problem's layout and `settings.workers` workers (at least one),
    // worker k seeded with the k-th output of `generator`, and the pool.
    Separator(varnel::SPProblem problem, varnel::Rng generator, const SeparatorSettings& settings);

    // Least-overlap state reached (feasible exactly when its tracker's total overlap is 0). On
    // return the separator's problem and tracker equal the returned pair.
    SeparationResult run_separation(const StopSignal& stop);

    // The problem takes `solution`; the tracker becomes a copy of `tracker`, or, when none is
    // given, is rebuilt from the restored layout (every weight 1).
    void restore_state(const varnel::SPSolution& solution, const OverlapTracker* tracker);

    // Moves one placed item of the separator's problem; returns its new key.
    varnel::PlacedItemKey relocate_item(varnel::PlacedItemKey key,
                                        const varnel::DTransformation& t);

    // Changes the strip width of the separator's problem (items right of the split move by the
    // change; default split: half the width). On success the tracker is rebuilt and every worker
    // refreshed; on error nothing changed.
    [[nodiscard]] varnel::Result<void> change_strip_width(float new_width,
                                                          std::optional<float> split_position);

    const varnel::SPProblem& problem() const { return problem_; }
    const OverlapTracker& tracker() const { return tracker_; }
    varnel::Rng& generator() { return generator_; }
    std::size_t worker_count() const { return workers_.size(); }
    // Moves the problem out; the separator must not be used afterwards except to destroy it.
    varnel::SPProblem take_problem() { return std::move(problem_); }

    // Figures of all run_separation calls so far: iterations, time the workers ran on the pool
    // (from handing out the jobs to the last one's end) and time of the whole iterations.
    std::uint64_t iterations() const { return iterations_; }
    Clock::duration pool_time() const { return pool_time_; }
    Clock::duration iteration_time() const { return iteration_time_; }
    // Sum over all worker jobs of their running time; busy_time / (pool_time x workers) is the
    // share of the pool threads' time spent in their own workers.
    Clock::duration busy_time() const;
    // Time the pool threads spent on evaluations handed out by other workers.
    Clock::duration help_time() const { return pool_->help_time(); }

  private:
    void refresh_workers();
    // One iteration: all workers load the current state and move items; the best one wins and
    // its tracker's totals become totals_. With `raise`, the weights the workers start from
    // are the separator's raised by update_weights (`raise` being its largest overlap), and so
    // are the winner's; the separator's own table is not raised first.
    void iterate(std::optional<float> raise);

    SeparatorSettings settings_;
    varnel::SPProblem problem_;
    OverlapTracker tracker_;
    OverlapTracker::Totals totals_; // of tracker_ after each iteration
    varnel::Rng generator_;
    std::vector<std::unique_ptr<WorkerState>> workers_;
    std::unique_ptr<varnel::WorkerPool> pool_;
    std::unique_ptr<SharedEvaluation> shared_; // none with a single worker
    std::uint64_t iterations_ = 0;
    Clock::duration pool_time_{};
    Clock::duration iteration_time_{};
    std::vector<Clock::duration> job_time_; // per worker, written by that worker's job only
    std::vector<OverlapTracker::Totals> job_totals_; // likewise: its tracker's at the job's end
};

} // namespace quenby
