// Set-up of a run after the command line: the run configuration, the instance file read and
// checked, the items built.
//
// run_engine calls, in this order: parse_command_line, start_stop_watcher, prepare_instance.
// Every failure here is an error value for the single ERRO line.
#pragma once

#include <optional>

#include "engine/quenby/src/optimizer/run_config.h"
#include "engine/src/main/command_line.h"
#include "engine/varnel/src/probs/spp/io/instance_checks.h"
#include "engine/varnel/src/probs/spp/io/instance_reader.h"
#include "engine/varnel/src/util/error.h"

namespace motor {

struct PreparedInstance
{
    quenby::RunConfig config; // command-line values and the instance's separation
    varnel::ExtSPInstance instance;
    varnel::CheckedInstance checked; // separation, height, built items, area, start width
    std::optional<varnel::ExtSPSolution> solution; // carried start layout, when readable
};

// Reads the instance at the command line's path (read_instance), fills the configuration and
// runs the instance checks with item construction.
[[nodiscard]] varnel::Result<PreparedInstance> prepare_instance(const CommandLine& cl);

} // namespace motor
