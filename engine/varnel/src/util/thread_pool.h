// Parallel work of the engine.
//
// parallel_try_map: runs f(0) ... f(n - 1) as parallel jobs on the process-wide oneTBB pool
// (sized by the logical processor count) and returns the results in index order, or the error
// of the lowest failing index. Once a job fails, jobs of higher index that have not started do
// nothing; jobs of lower index still run, so the reported error does not depend on the thread
// count or on timing. f must be safe to call from several threads at once.
//
// WorkerPool: a fixed pool of N threads for the separators: run(count, job) runs job(0) ...
// job(count - 1) on the pool's threads (the calling thread only waits) and returns when all
// are done. One run at a time; the pool's threads end when it is destroyed. Handing out and
// joining take no lock: thread k takes job k first, then any job no thread has started yet (so a
// thread the system keeps waiting loses its job to one that is done), and an idle thread spins
// briefly for the next run before it sleeps, as does the caller for the end of a run.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "engine/varnel/src/util/error.h"

namespace varnel {

namespace detail {
template <class R> struct ResultValue;
template <class T> struct ResultValue<Result<T>>
{
    using type = T;
};

// oneTBB is not built with ThreadSanitizer, so the ordering its scheduler guarantees (what the
// caller did before parallel_for happens before every job, every job before parallel_for
// returns) is invisible to it. In a ThreadSanitizer build these state that ordering; elsewhere
// they are nothing.
#if defined(__SANITIZE_THREAD__)
#define VARNEL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARNEL_TSAN 1
#endif
#endif
#ifdef VARNEL_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
inline void tbb_handoff_acquire(void* token)
{
    __tsan_acquire(token);
}
inline void tbb_handoff_release(void* token)
{
    __tsan_release(token);
}
#else
inline void tbb_handoff_acquire(void*) {}
inline void tbb_handoff_release(void*) {}
#endif
} // namespace detail

template <class F,
          class T = typename detail::ResultValue<std::invoke_result_t<F&, std::size_t>>::type>
Result<std::vector<T>> parallel_try_map(std::size_t n, F&& f)
{
    std::vector<std::optional<T>> values(n);
    std::vector<std::optional<Error>> errors(n);
    std::atomic<std::size_t> first_failed{std::numeric_limits<std::size_t>::max()};
    char started = 0; // addresses only: the two edges of the hand-off
    char finished = 0;
    detail::tbb_handoff_release(&started);
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, n, 1), [&](const tbb::blocked_range<std::size_t>& r) {
            detail::tbb_handoff_acquire(&started);
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                if (i > first_failed.load(std::memory_order_relaxed))
                    continue;
                Result<T> result = f(i);
                if (result.ok()) {
                    values[i].emplace(std::move(result).value());
                    continue;
                }
                errors[i].emplace(std::move(result).error());
                std::size_t seen = first_failed.load(std::memory_order_relaxed);
                while (i < seen &&
                       !first_failed.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
                }
            }
            detail::tbb_handoff_release(&finished);
        });
    detail::tbb_handoff_acquire(&finished);
    const std::size_t failed = first_failed.load();
    if (failed < n)
        return std::move(*errors[failed]);
    std::vector<T> out;
    out.reserve(n);
    for (std::optional<T>& v : values)
        out.push_back(std::move(*v));
    return out;
}

class WorkerPool
{
  public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t size() const { return threads_.size(); }
    // Runs job(0) ... job(count - 1) on the pool and waits for all of them.
    void run(std::size_t count, const std::function<void(std::size_t)>& job);

  private:
    // At most size() jobs, job(first + j) for slot j.
    void run_batch(std::size_t first, std::size_t count,
                   const std::function<void(std::size_t)>& job);
    void loop(std::size_t self);
    // The number of the next run after `seen` (spinning a little, then sleeping), or 0 to stop.
    std::uint64_t wait_for_run(std::uint64_t seen);
    // Takes and runs the free slots of `run`, its own slot first.
    void take_jobs(std::size_t self, std::uint64_t run);

    std::vector<std::thread> threads_;
    // Slot j holds 2 r while job j of run r is free and 2 r + 1 once a thread took it: a thread
    // late from an earlier run can never take a job of a later one.
    std::unique_ptr<std::atomic<std::uint64_t>[]> slots_;
    // Set by run_batch before it publishes the run's number; read by the thread that took a slot.
    std::atomic<const std::function<void(std::size_t)>*> job_{nullptr};
    std::atomic<std::size_t> first_{0};
    std::atomic<std::size_t> count_{0};
    std::atomic<std::uint64_t> run_{0};  // number of the latest run, raised once more at the end
    std::atomic<std::uint32_t> wake_{0}; // futex word of sleeping threads
    std::atomic<std::uint32_t> sleeping_{0};   // threads asleep on wake_
    std::atomic<std::uint32_t> unfinished_{0}; // jobs of the current run not yet done
    std::atomic<bool> caller_sleeping_{false};
    std::atomic<bool> stopping_{false};
};

} // namespace varnel
