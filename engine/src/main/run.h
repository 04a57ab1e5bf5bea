// The whole nesting run of talvora-motor, from the command line to the line FIM.
#pragma once

#include <string>
#include <vector>

#include "engine/varnel/src/util/error.h"

namespace motor {

// Runs the engine on the process's arguments (program name first). Returns normally after
// printing FIM, or an error value that the entry prints as the ERRO line.
[[nodiscard]] varnel::Result<void> run_engine(const std::vector<std::string>& args);

}  // namespace motor
