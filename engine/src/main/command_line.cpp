/*
 * Reads the arguments into local values that start at the defaults, then limits them once after
 * the loop, so only the last occurrence of an option is adjusted. The first bad name or value ends
 * parsing with an error. time_limit_duration applies its own limits, so it can also be called with
 * a value that did not come from the parser.
 */
#include "engine/src/main/command_line.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/varnel/src/util/parse_number.h"

namespace motor {

using varnel::Error;
using varnel::Result;

std::size_t default_workers()
{
    std::size_t n = std::thread::hardware_concurrency();
    if (n == 0)
        n = 2;
    return std::min(n, kMaxWorkers);
}

Result<CommandLine> parse_command_line(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return Error(kUsage);
    CommandLine cl;
    cl.input_path = args[1];
    double t = 60.0;
    std::uint64_t n = default_workers();
    std::uint64_t k = 1;
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--tempo") {
            VARNEL_TRY(t, varnel::parse_f64(value).context("tempo"));
        } else if (name == "--nucleos") {
            VARNEL_TRY(n, varnel::parse_u64(value).context("núcleos"));
            if (n == 0)
                n = 1;
        } else if (name == "--semente") {
            VARNEL_TRY(k, varnel::parse_u64(value).context("semente"));
        } else {
            return Error("opção desconhecida: " + name);
        }
    }
    // NaN needs its own test because std::clamp would return it unchanged.
    cl.time_limit = std::isnan(t) ? 1.0 : std::clamp(t, 1.0, kMaxTimeLimitSeconds);
    // The cap is applied in 64 bits, before the cast could cut off high bits.
    cl.workers = static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxWorkers));
    cl.seed = k;
    return cl;
}

std::chrono::nanoseconds time_limit_duration(double seconds)
{
    double clamped = std::isnan(seconds) ? 1.0 : std::clamp(seconds, 0.0, kMaxTimeLimitSeconds);
    double whole = std::floor(clamped);
    auto secs = static_cast<std::uint64_t>(whole);
    // 2.5 gives 2 whole seconds and 500000000 ns.
    auto nanos = static_cast<std::int64_t>(std::floor((clamped - whole) * 1e9));
    return std::chrono::seconds(secs) + std::chrono::nanoseconds(nanos);
}

} // namespace motor
