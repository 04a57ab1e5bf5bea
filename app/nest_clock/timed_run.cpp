#include "app/nest_clock/timed_run.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "core/nest/dispatcher.h"
#include "core/nest/run_internal.h"

namespace nestclock {

using Clock = std::chrono::steady_clock;

TimedRun timedRun(const std::vector<core::nest::Item>& items, core::nest::Params params,
                  Engine engine, double stopAfter)
{
    std::atomic<bool> stop{false};
    std::atomic<int> progress{0};
    std::atomic<int> best{0};
    std::atomic<int> combinations{0};
    params.stop = &stop;
    params.progress = &progress;
    params.bestEfficiency = &best;
    params.combinations = &combinations;
    params.live = nullptr;
    params.liveDelayMs = 0;

    TimedRun out;
    std::atomic<bool> done{false};
    Clock::time_point end;
    const Clock::time_point start = Clock::now();
    std::thread worker([&] {
        out.result = engine == Engine::Internal ? core::nest::runInternal(items, params)
                                                : core::nest::run(items, params);
        end = Clock::now();
        done.store(true, std::memory_order_release);
    });
    Clock::time_point asked;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    while (!done.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (stopAfter >= 0 && out.stopAt < 0 && seconds(Clock::now() - start) >= stopAfter) {
            asked = Clock::now();
            stop.store(true);
            out.stopAt = seconds(asked - start);
        }
    }
    worker.join();
    out.wallSeconds = seconds(end - start);
    if (out.stopAt >= 0)
        out.stopSeconds = seconds(end - asked);
    return out;
}

} // namespace nestclock
