// Throughput of the exploration phase on one instance: separator iterations per second, how the
// iteration time splits between the workers' parallel section and the separator's own serial
// work, the process's CPU use as a share of the worker count, and whether idle cores come from
// workers waiting for the slowest one or from running workers waiting for a processor.
//
// Usage: exploration_throughput <instance.json> [--tempo <s>] [--nucleos <n>] [--semente <k>]
//                               [--layouts <k>]
//
// The options read as talvora-motor reads them; --tempo is the length of the exploration alone.
// With --layouts the exploration has no time limit and ends at its k-th reported layout (the
// start layout is the first); every reported layout is printed as talvora-motor prints it,
// then the iteration count, so that two builds can be compared line by line for equal seed and
// worker count whatever the machine's speed.
// The start layout and the generators are those of a run with the same seed. Nothing is read from
// standard input; the figures go to standard output, numbers in the C locale.
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/quenby/src/optimizer/explore.h"
#include "engine/quenby/src/optimizer/lbf.h"
#include "engine/quenby/src/optimizer/separator.h"
#include "engine/src/main/command_line.h"
#include "engine/src/main/prepare.h"
#include "engine/src/main/protocol.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"
#include "engine/varnel/src/util/rng.h"
#include "engine/varnel/src/util/stop_flag.h"
#include "engine/varnel/src/util/line_output.h"
#include "engine/varnel/src/util/parse_number.h"
#include "engine/varnel/src/util/thread_pool.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds of all threads of the process so far.
double process_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU seconds of the calling thread so far.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall seconds of one pool run of `workers` jobs that each burn `job_cpu` seconds of CPU, mean
// over `rounds` runs: the pool's hand-out and the machine's scheduling alone, since the jobs are
// equal.
double equal_jobs_section(std::size_t workers, double job_cpu, int rounds) {
    varnel::WorkerPool pool(workers);
    const Clock::time_point t0 = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        pool.run(workers, [job_cpu](std::size_t) {
            const double end = thread_cpu_seconds() + job_cpu;
            volatile std::uint64_t spin = 0;
            while (thread_cpu_seconds() < end) spin = spin + 1;
        });
    }
    return seconds(Clock::now() - t0) / rounds;
}

struct Figures {
    double wall = 0.0;
    double cpu = 0.0;
    std::uint64_t reports = 0;
};

// Takes "--layouts <k>" out of args: k, 0 when absent, -1 when k is not a positive count.
long long take_layouts(std::vector<std::string>& args) {
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] != "--layouts")
            continue;
        const auto k = varnel::parse_u64(args[i + 1]);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return k.ok() && k.value() > 0 ? static_cast<long long>(k.value()) : -1;
    }
    return 0;
}

// The exploration until its k-th reported layout, printed as talvora-motor prints them.
int trace_layouts(quenby::Separator& explorer, const quenby::ExploreSettings& settings,
                  long long layouts) {
    varnel::StopFlag stop;
    float best_reported = std::numeric_limits<float>::infinity();
    long long reported = 0;
    quenby::explore(explorer, settings, quenby::StopSignal{&stop, std::nullopt},
                    [&](quenby::ReportKind kind, const varnel::SPSolution& solution) {
                        motor::report_solution(best_reported, kind, solution);
                        if (++reported == layouts)
                            stop.raise();
                    });
    varnel::print_line("iterations " + std::to_string(explorer.iterations()));
    return 0;
}

int run(std::vector<std::string> args) {
    const long long layouts = take_layouts(args);
    if (args.size() < 2 || layouts < 0) {
        std::printf("usage: exploration_throughput <instance.json> [--tempo <s>] [--nucleos <n>] "
                    "[--semente <k>] [--layouts <k>]\n");
        return 2;
    }
    auto cl = motor::parse_command_line(args);
    if (!cl.ok()) {
        std::printf("%s\n", cl.error().to_string().c_str());
        return 2;
    }
    auto prepared = motor::prepare_instance(cl.value());
    if (!prepared.ok()) {
        std::printf("%s\n", prepared.error().to_string().c_str());
        return 1;
    }
    const quenby::RunConfig& config = prepared.value().config;
    const varnel::CheckedInstance& checked = prepared.value().checked;
    varnel::SPInstance instance;
    instance.items = checked.items;
    instance.strip = varnel::Strip{config.strip_surrogate, checked.strip_height,
                                   checked.start_width, config.strip_shape};

    varnel::Rng master(config.seed);
    auto problem = varnel::SPProblem::create(instance);
    if (!problem.ok()) {
        std::printf("%s\n", problem.error().to_string().c_str());
        return 1;
    }
    varnel::Rng lbf_rng(master.next_u64());
    auto start = quenby::construct_lbf(std::move(problem.value()), lbf_rng, config.lbf_sampling);
    if (!start.ok()) {
        std::printf("%s\n", start.error().to_string().c_str());
        return 1;
    }
    const float start_width = start.value().strip_width();
    const std::uint64_t placed = start.value().layout().placed_items().size();

    quenby::Separator explorer(std::move(start.value()), varnel::Rng(master.next_u64()),
                               config.explore_separator);
    if (layouts > 0)
        return trace_layouts(explorer, config.explore_settings, layouts);
    varnel::StopFlag stop;
    const Clock::duration budget = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(cl.value().time_limit));

    Figures f;
    const double cpu0 = process_cpu_seconds();
    const Clock::time_point t0 = Clock::now();
    const quenby::StopSignal signal{&stop, t0 + budget};
    const varnel::SPSolution best =
        quenby::explore(explorer, config.explore_settings, signal,
                        [&](quenby::ReportKind, const varnel::SPSolution&) { ++f.reports; });
    f.wall = seconds(Clock::now() - t0);
    f.cpu = process_cpu_seconds() - cpu0;

    const double workers = static_cast<double>(explorer.worker_count());
    const double iterations = static_cast<double>(explorer.iterations());
    const double pool = seconds(explorer.pool_time());
    const double iterating = seconds(explorer.iteration_time());
    // The serial parts run on one core: the separator's own work inside iterations and the
    // phase's work between separator runs. What remains of the CPU time ran in the workers.
    const double serial = (iterating - pool) + (f.wall - iterating);
    const double in_workers = f.cpu - serial;

    std::printf("instance %s: %llu placed items, %.0f workers, exploration %.1f s\n",
                cl.value().input_path.c_str(), static_cast<unsigned long long>(placed), workers,
                f.wall);
    std::printf("iterations %.0f, %.2f per second, %.1f ms each\n", iterations,
                iterations / f.wall, iterations > 0 ? iterating / iterations * 1e3 : 0.0);
    std::printf("time: workers' parallel section %.1f%%, separator serial part %.1f%%, "
                "phase outside separator runs %.1f%%\n",
                100.0 * pool / f.wall, 100.0 * (iterating - pool) / f.wall,
                100.0 * (f.wall - iterating) / f.wall);
    // Jobs in progress over the parallel section shows how long the workers wait for the slowest
    // one; with the evaluations that threads whose job is done take from the others, how long
    // the pool's threads work at all (the rest of their CPU time is spent looking for work).
    // CPU over job time shows how long running jobs wait for a processor.
    const double busy = seconds(explorer.busy_time());
    const double helping = seconds(explorer.help_time());
    std::printf("cpu %.1f s = %.1f%% of %.0f cores; jobs in progress %.1f%% of the parallel "
                "section, with evaluations for other jobs %.1f%%; on a processor %.1f%% of "
                "their time\n",
                f.cpu, 100.0 * f.cpu / (f.wall * workers), workers,
                pool > 0 ? 100.0 * busy / (pool * workers) : 0.0,
                pool > 0 ? 100.0 * (busy + helping) / (pool * workers) : 0.0,
                busy > 0 ? 100.0 * in_workers / (busy + helping) : 0.0);
    std::printf("width %.3f -> %.3f (density %.4f), %llu layouts reported\n",
                static_cast<double>(start_width), static_cast<double>(best.strip_width()),
                static_cast<double>(best.density()), static_cast<unsigned long long>(f.reports));
    // The same pool with jobs of equal length (the mean job of the exploration): what remains
    // of the gap to the exploration's figure is the workers' unequal job lengths.
    if (explorer.iterations() > 0 && busy > 0) {
        const double job = busy / (iterations * workers);
        const double section = equal_jobs_section(explorer.worker_count(), job, 200);
        const double empty = equal_jobs_section(explorer.worker_count(), 0.0, 2000);
        std::printf("pool with %.0f equal jobs of %.2f ms cpu: section %.2f ms (jobs %.1f%% of it); "
                    "with empty jobs %.3f ms; exploration's section %.2f ms\n",
                    workers, job * 1e3, section * 1e3, 100.0 * job / section, empty * 1e3,
                    pool / iterations * 1e3);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv, argv + argc));
}
