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
//
// TaskShare: a running job can hand small independent tasks to the threads of its pool whose
// own jobs are done, so that a run is not left waiting for its longest job alone. The job opens
// a set of tasks in its thread's share (WorkerPool::own_share), claims and runs tasks itself
// too, and waits until every task is done; the threads without a job of the run take the tasks
// it has not claimed yet, one at a time, until the run ends. Which thread runs which task depends
// on timing, so a task's result must not depend on the thread that runs it.
#pragma once

#include <atomic>
#include <chrono>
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

// One spin-wait hint to the processor (a pause on x86), for loops that wait on another thread.
inline void cpu_pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

class TaskShare
{
  public:
    // Task i of a set, run on pool thread `thread` (0 .. size() - 1 of the pool).
    using Task = void (*)(void* context, std::size_t index, std::size_t thread);
    static constexpr std::size_t kMaxTasks = 0xffff;

    TaskShare() = default;
    TaskShare(const TaskShare&) = delete;
    TaskShare& operator=(const TaskShare&) = delete;

    // By the owning job: publishes tasks 0 .. count - 1 (at most kMaxTasks). Every task of the
    // previous set must be done.
    void open(std::size_t count, Task task, void* context);
    // By the owning job: claims the next task nobody has claimed, to run it itself; none when
    // every task is claimed.
    std::optional<std::size_t> claim();
    // By the owning job: marks a task it claimed and ran as done.
    void complete(std::size_t index);
    // Whether task `index` of the open set is done (its results, written by whichever thread
    // ran it, are then visible to the caller). The owner must see every task done before it
    // opens the next set or lets the context go.
    bool done(std::size_t index) const;

    // By another thread of the pool: claims one unclaimed task (none when there was none) and
    // then runs it.
    std::optional<std::uint64_t> take();
    void run_taken(std::uint64_t taken, std::size_t thread);

  private:
    static constexpr std::uint64_t kIndexBits = 16;
    static constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
    // Generation of the set (upper 32 bits), task count and next unclaimed task (16 bits each):
    // a claim is one compare-and-swap, and one on a word of an earlier set fails.
    alignas(64) std::atomic<std::uint64_t> word_{0};
    Task task_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t generation_ = 0;
    std::size_t capacity_ = 0;
    // Per task the generation of the set in which it was last done.
    std::unique_ptr<std::atomic<std::uint32_t>[]> done_;
};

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

    // Inside a job of this pool: the number of the pool thread running it (0 .. size() - 1)
    // and its share of tasks (see TaskShare). Outside the pool's threads: none / nullptr.
    std::optional<std::size_t> own_thread() const;
    TaskShare* own_share();
    // Threads of the pool looking for tasks to help with at the moment (a hint: a share opened
    // while none is looking is still done, by its owner).
    std::size_t helpers_looking() const { return looking_.load(std::memory_order_relaxed); }
    // Time the pool's threads spent running other jobs' tasks, over the pool's life.
    std::chrono::steady_clock::duration help_time() const;

  private:
    // At most size() jobs, job(first + j) for slot j.
    void run_batch(std::size_t first, std::size_t count,
                   const std::function<void(std::size_t)>& job);
    void loop(std::size_t self);
    // The number of the next run after `seen` (spinning a little, then sleeping), or 0 to stop.
    std::uint64_t wait_for_run(std::uint64_t seen);
    // Takes and runs the free slots of `run`, its own slot first.
    void take_jobs(std::size_t self, std::uint64_t run);
    // Runs tasks of the other threads' shares until run `r` is over or none came for a while.
    void help_others(std::size_t self, std::uint64_t r);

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
    std::unique_ptr<TaskShare[]> shares_; // one per thread
    alignas(64) std::atomic<std::uint32_t> looking_{0};
    // Per thread, written by that thread only; read by help_time() between runs.
    std::unique_ptr<std::atomic<std::int64_t>[]> help_ns_;
};

} // namespace varnel
