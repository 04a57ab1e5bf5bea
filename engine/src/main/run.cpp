#include "engine/src/main/run.h"

#include <memory>
#include <optional>

#include "engine/quenby/src/optimizer/compress.h"
#include "engine/quenby/src/optimizer/lbf.h"
#include "engine/quenby/src/optimizer/run_config.h"
#include "engine/src/main/command_line.h"
#include "engine/src/main/prepare.h"
#include "engine/src/main/protocol.h"
#include "engine/src/main/stop_watcher.h"
#include "engine/varnel/src/probs/spp/io/solution_io.h"
#include "engine/varnel/src/util/rng.h"
#include "engine/varnel/src/util/stop_flag.h"

namespace motor {

using varnel::Error;
using varnel::Result;

namespace {

// The carried layout as a start solution. It must be free of overlap: a layout that collides
// (with another item or with the strip's edge) would otherwise be printed and delivered as a
// solution.
Result<varnel::SPSolution> carried_start(const varnel::SPInstance& instance,
                                         const varnel::ExtSPSolution& record)
{
    VARNEL_TRY(varnel::SPSolution solution, varnel::import_solution(instance, record));
    const varnel::Layout layout = varnel::Layout::from_snapshot(solution.layout_snapshot);
    const std::uint64_t colliding = varnel::count_colliding_items(layout);
    if (colliding > 0) {
        return Error("carried solution is not free of overlap: " + std::to_string(colliding) +
                     " of " + std::to_string(layout.placed_items().size()) +
                     " placed items overlap or lie outside the strip");
    }
    return solution;
}

} // namespace

Result<void> run_engine(const std::vector<std::string>& args)
{
    // The budget counts from here: reading the instance, building the items and the start
    // layout take their time out of it.
    const quenby::Clock::time_point started = quenby::Clock::now();
    VARNEL_TRY(CommandLine cl, parse_command_line(args));
    auto stop = std::make_shared<varnel::StopFlag>();
    start_stop_watcher(stop);
    VARNEL_TRY(PreparedInstance prepared, prepare_instance(cl));
    const quenby::RunConfig& config = prepared.config;
    const varnel::CheckedInstance& checked = prepared.checked;

    varnel::SPInstance instance;
    instance.items = checked.items;
    instance.strip = varnel::Strip{config.strip_surrogate, checked.strip_height,
                                   checked.start_width, config.strip_shape};

    std::optional<varnel::SPSolution> carried;
    if (prepared.solution) {
        VARNEL_TRY(varnel::SPSolution s, carried_start(instance, *prepared.solution));
        carried = std::move(s);
    }

    (void)varnel::run_start();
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

    LineReporter lines;
    (void)quenby::run_phases(std::move(problem), config, master, *stop, lines.reporter(), started);
    print_end();
    return varnel::ok();
}

} // namespace motor
