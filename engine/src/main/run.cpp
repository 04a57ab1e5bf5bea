#include "engine/src/main/run.h"

#include <memory>

#include "engine/src/main/command_line.h"
#include "engine/src/main/stop_watcher.h"

namespace motor {

varnel::Result<void> run_engine(const std::vector<std::string>& args) {
    VARNEL_TRY(CommandLine cl, parse_command_line(args));
    auto stop = std::make_shared<varnel::StopFlag>();
    start_stop_watcher(stop);
    (void)cl;
    return varnel::Error("a otimização ainda não está construída neste motor");
}

}  // namespace motor
