// Entry of talvora-motor: one nesting run per process.
//
// Exit status 0 after FIM, 1 after the single ERRO line. The process always ends through
// end_process (flush, then _exit), so it never waits on the stop watcher blocked in a read.
#include <csignal>
#include <string>
#include <vector>

#include "engine/src/main/protocol.h"
#include "engine/src/main/run.h"
#include "engine/src/main/stop_watcher.h"

int main(int argc, char** argv)
{
    // A client that closes its reading end must not end the run: writes then fail with EPIPE,
    // which print_line ignores.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv, argv + argc);
    varnel::Result<void> result = motor::run_engine(args);
    if (!result.ok()) {
        motor::print_error(result.error());
        motor::end_process(1);
    }
    motor::end_process(0);
}
