// Command line of talvora-motor.
//
//   talvora-motor <entrada.json> [--tempo <s>] [--nucleos <n>] [--semente <k>]
//
// The first argument after the program name is always the instance path (never an option).
// Options follow as pairs of separate arguments, names exact and case-sensitive; the last
// occurrence wins; an odd trailing argument is ignored. Values are taken unchanged even when
// they look like an option.
//
// Adjustments beyond the plain reading:
// - time limit: at least 1 s (NaN gives 1 s) and at most kMaxTimeLimitSeconds, so that every
//   deadline the run computes from it fits the monotonic clock; "inf" or "1e400" therefore mean
//   "until stopped" in practice.
// - workers: 0 becomes 1; more than kMaxWorkers is capped, since a separator pool of that many
//   threads could not be built.
// Arguments that are not valid UTF-8 are taken as bytes; messages that echo them are made
// printable by the line output.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/varnel/src/util/error.h"

namespace motor {

// About 31.7 years; now + this, in nanoseconds, stays far below the clock's 64-bit range.
inline constexpr double kMaxTimeLimitSeconds = 1e9;
inline constexpr std::size_t kMaxWorkers = 1024;

struct CommandLine
{
    std::string input_path;
    double time_limit = 60.0; // seconds, in [1, kMaxTimeLimitSeconds]
    std::size_t workers = 1;  // in [1, kMaxWorkers]
    std::uint64_t seed = 1;
};

inline constexpr const char* kUsage =
    "uso: talvora-motor <entrada.json> --tempo <s> --nucleos <n> [--semente <k>]";

// The default of --nucleos: the logical processor count, 2 when the system reports 0, capped.
std::size_t default_workers();

// Reads the arguments, program name first. Errors carry the exact protocol messages
// ("opção desconhecida: X", "tempo: invalid float literal", ...).
[[nodiscard]] varnel::Result<CommandLine> parse_command_line(const std::vector<std::string>& args);

// The time limit as a duration (whole seconds plus nanoseconds).
std::chrono::nanoseconds time_limit_duration(double seconds);

} // namespace motor
