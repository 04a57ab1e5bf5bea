// The whole nesting run of talvora-motor, from the command line to the line FIM.
#pragma once

#include <string>
#include <vector>

#include "engine/varnel/src/util/error.h"

namespace motor {

// Runs the engine on the process's arguments (program name first): command line, stop watcher,
// instance reading and checks, the start layout (left-bottom fill, or the layout the file
// carries, which must be free of overlap), then the phases and the closing lines. Returns
// normally after printing FIM, or an error value that the entry prints as the ERRO line; every
// error comes before "FASE explorar". Main thread only.
[[nodiscard]] varnel::Result<void> run_engine(const std::vector<std::string>& args);

} // namespace motor
