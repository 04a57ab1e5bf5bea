#include "engine/src/main/run.h"

#include <limits>
#include <memory>
#include <optional>

#include "engine/quenby/src/optimizer/lbf.h"
#include "engine/quenby/src/optimizer/run_config.h"
#include "engine/src/main/command_line.h"
#include "engine/src/main/stop_watcher.h"
#include "engine/varnel/src/probs/spp/io/instance_checks.h"
#include "engine/varnel/src/probs/spp/io/instance_reader.h"
#include "engine/varnel/src/probs/spp/io/solution_io.h"
#include "engine/varnel/src/util/line_output.h"
#include "engine/varnel/src/util/rng.h"
#include "engine/varnel/src/util/stop_flag.h"

namespace motor {

using varnel::Error;
using varnel::Result;

namespace {

// The phases on the start layout in `problem`. For now: the exploration starts from the start
// layout and reports it, the compression keeps it, and the final layout is reported twice.
void run_phases(varnel::SPProblem& problem, float& best_reported_width) {
    varnel::print_line("FASE explorar");
    const varnel::SPSolution start = problem.save();
    varnel::report_solution(best_reported_width, 0, start);
    varnel::print_line("FASE comprimir");
    const varnel::SPSolution& best = start;
    varnel::report_solution(best_reported_width, 4, best);  // the compression's final report
    varnel::report_solution(best_reported_width, 4, best);  // the run's final report
}

// The carried layout as a start solution. It must be free of overlap: a layout that collides
// (with another item or with the strip's edge) would otherwise be printed and delivered as a
// solution.
Result<varnel::SPSolution> carried_start(const varnel::SPInstance& instance,
                                         const varnel::json::Value& value) {
    VARNEL_TRY(varnel::ExtSPSolution record, varnel::ext_solution_from_value(value));
    VARNEL_TRY(varnel::SPSolution solution, varnel::import_solution(instance, record));
    const varnel::Layout layout = varnel::Layout::from_snapshot(solution.layout_snapshot);
    const std::uint64_t colliding = varnel::count_colliding_items(layout);
    if (colliding > 0) {
        return Error("carried solution is not free of overlap: " + std::to_string(colliding) +
                     " placed items overlap or lie outside the strip");
    }
    return solution;
}

}  // namespace

Result<void> run_engine(const std::vector<std::string>& args) {
    VARNEL_TRY(CommandLine cl, parse_command_line(args));
    auto stop = std::make_shared<varnel::StopFlag>();
    start_stop_watcher(stop);
    quenby::RunConfig config = quenby::RunConfig::from_command_line(cl.time_limit, cl.workers, cl.seed);

    const varnel::SolutionCheck solution_reads = [](const varnel::json::Value& v) {
        return varnel::ext_solution_from_value(v).ok();
    };
    VARNEL_TRY(varnel::InstanceFile file, varnel::read_instance(cl.input_path, solution_reads));
    config.set_separation(file.instance.min_item_separation);
    const varnel::ItemBuildConfig item_config{config.item_surrogate, config.item_shape};
    VARNEL_TRY(varnel::CheckedInstance checked, varnel::check_instance(file.instance, item_config));

    varnel::SPInstance instance;
    instance.items = checked.items;
    instance.strip = varnel::Strip{config.strip_surrogate, checked.strip_height, checked.start_width,
                                   config.strip_shape};

    std::optional<varnel::SPSolution> carried;
    if (file.solution) {
        VARNEL_TRY(varnel::SPSolution s, carried_start(instance, *file.solution));
        carried = std::move(s);
    }

    (void)varnel::run_start();
    float best_reported_width = std::numeric_limits<float>::infinity();
    varnel::Rng master(config.seed);

    VARNEL_TRY(varnel::SPProblem problem, varnel::SPProblem::create(instance));
    if (carried) {
        problem.restore(*carried);
    } else {
        varnel::Rng lbf_rng(master.next_u64());
        VARNEL_TRY(varnel::SPProblem built,
                   quenby::construct_lbf(std::move(problem), lbf_rng, config.lbf_sampling));
        problem = std::move(built);
    }

    run_phases(problem, best_reported_width);
    varnel::print_line("FIM");
    return varnel::ok();
}

}  // namespace motor
