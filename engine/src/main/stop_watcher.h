// The stop channel: a thread that reads standard input and raises the run's stop flag.
//
// The watcher reads file descriptor 0 directly, line by line. It raises the flag and ends on
//  - a line that is exactly "PARAR" once one trailing LF, then one CR, are removed and Unicode
//    White_Space is trimmed at both ends ("parar" is not a stop command);
//  - the end of input (also an absent or closed standard input) and any read error;
//  - a line that is not UTF-8.
// Every other line is discarded without a reply. The thread is never joined: the process ends
// through end_process, which does not wait for a thread blocked in a read.
#pragma once

#include <memory>
#include <string_view>

#include "engine/varnel/src/util/stop_flag.h"

namespace motor {

// What one input line (its bytes, line feed included when present) means.
enum class StopLine { Parar, NotUtf8, Ignore };
StopLine classify_stop_line(std::string_view bytes);

// Why the watcher raised the flag.
enum class StopReason { Parar, NotUtf8, EndOfInput };

// Reads `fd` until a stop condition, then raises `flag`. Body of the watcher thread.
StopReason watch_stop_command(int fd, varnel::StopFlag& flag);

// Starts the detached watcher on standard input. A thread that cannot be created ends the
// process (broken invariant).
void start_stop_watcher(std::shared_ptr<varnel::StopFlag> flag);

// Ends the process with `status` after flushing stdio, without running static destructors or
// waiting for any thread.
[[noreturn]] void end_process(int status);

} // namespace motor
