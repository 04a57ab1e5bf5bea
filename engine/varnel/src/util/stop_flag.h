// The run's stop flag: one shared boolean, raised at most once and never lowered.
//
// The stop watcher raises it (one atomic store); the run and every separator read it with
// atomic loads. Nothing else passes between the threads, so relaxed ordering is enough.
#pragma once

#include <atomic>

namespace varnel {

class StopFlag
{
  public:
    void raise() noexcept { raised_.store(true, std::memory_order_relaxed); }
    bool is_raised() const noexcept { return raised_.load(std::memory_order_relaxed); }

  private:
    std::atomic<bool> raised_{false};
};

} // namespace varnel
