/*
 * Splits a run's remaining time between exploring and compressing, then shrinks the strip step by
 * step. Each compression round starts again from the best layout, cuts the strip at a random
 * position and lets the separator resolve the overlaps; only an overlap-free result replaces the
 * best. The problem passes from the first separator to the second, while the best layout travels
 * separately as a solution.
 */
#include "engine/quenby/src/optimizer/compress.h"

#include <cmath>

#include "engine/quenby/src/optimizer/lower_bound.h"
#include "engine/varnel/src/util/not_nan.h"

namespace quenby {

namespace {

float seconds_f32(Clock::duration d)
{
    if (d.count() < 0)
        return 0.0f;
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(d);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(d - whole);
    return static_cast<float>(static_cast<double>(whole.count()) +
                              static_cast<double>(nanos.count()) / 1e9);
}

// time_limit x share in 64-bit floats, the 32-bit share widened.
Clock::duration budget_of(double time_limit, float share)
{
    const std::chrono::duration<double> d(time_limit * static_cast<double>(share));
    return std::chrono::duration_cast<Clock::duration>(d);
}

} // namespace

float compress_ratio(const CompressSettings& settings, float elapsed, float budget)
{
    // With initial ratio 0.02 and decay 0.01, half the budget gives 0.015. A zero budget yields
    // NaN (0/0) or minus infinity for a positive decay, and compress stops on either.
    return settings.initial_ratio - settings.ratio_decay * elapsed / budget;
}

varnel::SPSolution compress(Separator& separator, varnel::SPSolution best,
                            const CompressSettings& settings, const StopSignal& stop,
                            Clock::duration budget, const SolutionReporter& report)
{
    const float lower_bound = strip_width_lower_bound(separator.problem());
    const Clock::time_point start = Clock::now();
    const float budget_s = seconds_f32(budget);
    const bool stopped = stop.flag != nullptr && stop.flag->is_raised();
    while (!stopped) {
        if (stop.deadline && Clock::now() > *stop.deadline)
            break;
        const float r = compress_ratio(settings, seconds_f32(Clock::now() - start), budget_s);
        if (r < settings.min_ratio || std::isnan(r))
            break;
        const float best_width = best.strip.width;
        const float new_width = (1.0f - r) * best_width;
        // Besides the lower bound, this ends the loop when the ratio is too small to change the
        // float width, or is not positive.
        if (lower_bound > new_width || !(new_width < best_width))
            break;

        // The previous round may have left the separator at another width with other placements,
        // so the best width is set first and the best layout restored into it before the new cut.
        if (separator.change_strip_width(best_width, std::nullopt).ok()) {
            separator.restore_state(best, nullptr);
            const float w = separator.problem().strip_width();
            if (!(std::isfinite(w) && w > 0.0f)) {
                varnel::invariant_failure("strip width must be finite and positive");
            }
            const float split = w * separator.generator().unit_f32();
            if (separator.change_strip_width(new_width, split).ok()) {
                SeparationResult result = separator.run_separation(stop);
                if (result.tracker.total_overlap() == 0.0f) {
                    // Must report before the move below, which gives the solution's contents away
                    // to best.
                    report(ReportKind::Compress, result.solution);
                    best = std::move(result.solution);
                }
            }
        }
        if (stop.flag != nullptr && stop.flag->is_raised())
            break;
    }
    report(ReportKind::Final, best);
    return best;
}

PhasePlan plan_phases(const RunConfig& config, Clock::time_point started, Clock::time_point now)
{
    const Clock::time_point run_end = started + budget_of(config.time_limit, 1.0f);
    if (!(now < run_end))
        return {now, now};
    const double left = std::chrono::duration<double>(run_end - now).count();
    // With a limit of 600 s, 100 s already used and a share of 0.8, 500 s are left: exploration
    // ends about 500 s after the start, compression at 600 s.
    return {now + budget_of(left, config.explore_share), run_end};
}

varnel::SPSolution run_phases(varnel::SPProblem problem, const RunConfig& config,
                              varnel::Rng& master, const varnel::StopFlag& stop,
                              const RunReporter& report, Clock::time_point started)
{
    const PhasePlan plan = plan_phases(config, started, Clock::now());
    varnel::SPSolution best;
    {
        report.phase(Phase::Explore);
        const StopSignal explore_stop{&stop, plan.explore_end};
        // Draws from master in a fixed order, explorer before compressor; swapping the draws would
        // change the result for a given seed.
        Separator explorer(std::move(problem), varnel::Rng(master.next_u64()),
                           config.explore_separator);
        varnel::SPSolution explored =
            explore(explorer, config.explore_settings, explore_stop, report.solution);

        report.phase(Phase::Compress);
        const StopSignal compress_stop{&stop, plan.run_end};
        Separator compressor(explorer.take_problem(), varnel::Rng(master.next_u64()),
                             config.compress_separator);
        // The compression has what is left of the budget, however late the exploration ended.
        const Clock::time_point compress_start = Clock::now();
        // An overrun gives a zero budget instead of a negative one; compress then ends without a
        // shrink and returns the explored layout.
        const Clock::duration compress_budget =
            compress_start < plan.run_end ? plan.run_end - compress_start : Clock::duration{};
        best = compress(compressor, std::move(explored), config.compress_settings, compress_stop,
                        compress_budget, report.solution);
    }
    report.solution(ReportKind::Final, best);
    return best;
}

} // namespace quenby
