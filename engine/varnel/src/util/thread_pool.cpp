#include "engine/varnel/src/util/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <climits>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

namespace {

// How long an idle pool thread keeps looking for the next run before it sleeps: about the
// separator's own work between two iterations, so that the next iteration mostly finds its
// threads awake (longer spins cost processor time on a busy machine and gained nothing
// measurable). The caller looks for the end of a run only briefly: runs are far longer.
constexpr std::chrono::microseconds kThreadSpin{50};
constexpr std::chrono::microseconds kCallerSpin{10};
// How long a thread whose job is done keeps looking for other jobs' tasks when none comes: a
// job opens its next set after about one placement search. Past it the thread waits for the
// next run as it would have without tasks.
constexpr std::chrono::microseconds kHelpPatience{200};

// The pool thread running the calling code, if any.
thread_local const WorkerPool* tl_pool = nullptr;
thread_local std::size_t tl_thread = 0;

inline void cpu_relax()
{
    cpu_pause();
}

// Pauses per microsecond on this machine, measured once. Spins count pauses instead of reading
// the clock: on some virtual machines every clock read is a system call, which made the idle
// spin's clock reads a visible share of the exploration's processor time.
std::uint64_t pauses_per_microsecond()
{
    static const std::uint64_t value = [] {
        using Clock = std::chrono::steady_clock;
        constexpr int kPauses = 2000;
        // The fastest of a few rounds: a round the system interrupted only looks slower.
        double best_ns = 0.0;
        for (int round = 0; round < 5; ++round) {
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < kPauses; ++i)
                cpu_relax();
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            if (round == 0 || ns < best_ns)
                best_ns = ns;
        }
        const double per_us = best_ns > 0.0 ? kPauses * 1000.0 / best_ns : 1000.0;
        return static_cast<std::uint64_t>(std::clamp(per_us, 1.0, 100000.0));
    }();
    return value;
}

// Spins until ready() holds or about `limit` has passed; returns whether it holds.
template <class Ready> bool spin_until(Ready&& ready, std::chrono::microseconds limit)
{
    const std::uint64_t pauses =
        static_cast<std::uint64_t>(limit.count()) * pauses_per_microsecond();
    for (std::uint64_t i = 0; i < pauses; ++i) {
        if (ready())
            return true;
        cpu_relax();
    }
    return ready();
}

// Sleeps while word holds `value` (or until a spurious wake-up), and wakes the sleepers of word.
// On Linux straight futex calls: the standard library's atomic wait first yields the processor
// a dozen times, which on a busy machine can keep a thread away from it for whole time slices.
#if defined(__linux__)
void sleep_while(std::atomic<std::uint32_t>& word, std::uint32_t value)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr,
            nullptr, 0);
}
void wake_all(std::atomic<std::uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX,
            nullptr, nullptr, 0);
}
#else
void sleep_while(std::atomic<std::uint32_t>& word, std::uint32_t value)
{
    word.wait(value);
}
void wake_all(std::atomic<std::uint32_t>& word)
{
    word.notify_all();
}
#endif

} // namespace

void TaskShare::open(std::size_t count, Task task, void* context)
{
    if (count > kMaxTasks)
        invariant_failure("too many tasks in one share");
    if (count > capacity_) {
        done_ = std::make_unique<std::atomic<std::uint32_t>[]>(count);
        for (std::size_t i = 0; i < count; ++i)
            done_[i].store(0, std::memory_order_relaxed);
        capacity_ = count;
        generation_ = 0;
    }
    if (++generation_ == 0) { // after 2^32 sets: no task may still look done
        for (std::size_t i = 0; i < capacity_; ++i)
            done_[i].store(0, std::memory_order_relaxed);
        generation_ = 1;
    }
    task_ = task;
    context_ = context;
    const std::uint64_t w =
        (std::uint64_t{generation_} << 32) | (static_cast<std::uint64_t>(count) << kIndexBits);
    word_.store(w, std::memory_order_release); // publishes everything above
}

std::optional<std::size_t> TaskShare::claim()
{
    if (const std::optional<std::uint64_t> taken = take())
        return static_cast<std::size_t>(*taken & kIndexMask);
    return std::nullopt;
}

void TaskShare::complete(std::size_t index)
{
    done_[index].store(generation_, std::memory_order_release);
}

bool TaskShare::done(std::size_t index) const
{
    return done_[index].load(std::memory_order_acquire) == generation_;
}

std::optional<std::uint64_t> TaskShare::take()
{
    std::uint64_t w = word_.load(std::memory_order_relaxed);
    for (;;) {
        const std::uint64_t next = w & kIndexMask;
        if (next >= ((w >> kIndexBits) & kIndexMask))
            return std::nullopt;
        if (word_.compare_exchange_weak(w, w + 1, std::memory_order_acquire,
                                        std::memory_order_relaxed)) {
            return w;
        }
    }
}

void TaskShare::run_taken(std::uint64_t taken, std::size_t thread)
{
    // The set of `taken` stays open until this task is marked done: its owner waits for that
    // before it opens the next one, so task_, context_ and done_ are still the set's.
    const std::size_t index = static_cast<std::size_t>(taken & kIndexMask);
    task_(context_, index, thread);
    done_[index].store(static_cast<std::uint32_t>(taken >> 32), std::memory_order_release);
}

WorkerPool::WorkerPool(std::size_t threads)
{
    if (threads == 0)
        threads = 1;
    pauses_per_microsecond(); // measured before the threads' first spin
    slots_ = std::make_unique<std::atomic<std::uint64_t>[]>(threads);
    shares_ = std::make_unique<TaskShare[]>(threads);
    help_ns_ = std::make_unique<std::atomic<std::int64_t>[]>(threads);
    for (std::size_t j = 0; j < threads; ++j)
        help_ns_[j].store(0, std::memory_order_relaxed);
    for (std::size_t j = 0; j < threads; ++j)
        slots_[j].store(1, std::memory_order_relaxed); // taken in run 0, which never runs
    threads_.reserve(threads);
    try {
        for (std::size_t i = 0; i < threads; ++i)
            threads_.emplace_back([this, i] { loop(i); });
    } catch (const std::system_error&) {
        invariant_failure("failed to spawn a worker pool thread");
    }
}

WorkerPool::~WorkerPool()
{
    stopping_.store(true);
    run_.fetch_add(1);
    wake_.fetch_add(1);
    wake_all(wake_);
    for (std::thread& t : threads_)
        t.join();
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& job)
{
    for (std::size_t first = 0; first < count; first += size())
        run_batch(first, std::min(size(), count - first), job);
}

void WorkerPool::run_batch(std::size_t first, std::size_t count,
                           const std::function<void(std::size_t)>& job)
{
    const std::uint64_t r = run_.load(std::memory_order_relaxed) + 1;
    job_.store(&job, std::memory_order_relaxed);
    first_.store(first, std::memory_order_relaxed);
    count_.store(count, std::memory_order_relaxed);
    unfinished_.store(static_cast<std::uint32_t>(count), std::memory_order_relaxed);
    for (std::size_t j = 0; j < count; ++j)
        slots_[j].store(2 * r, std::memory_order_relaxed);
    run_.store(r); // publishes everything above
    if (sleeping_.load() != 0) {
        wake_.fetch_add(1);
        wake_all(wake_);
    }
    const auto done = [this] { return unfinished_.load(std::memory_order_acquire) == 0; };
    if (spin_until(done, kCallerSpin))
        return;
    caller_sleeping_.store(true);
    for (std::uint32_t u = unfinished_.load(); u != 0; u = unfinished_.load())
        sleep_while(unfinished_, u);
    caller_sleeping_.store(false, std::memory_order_relaxed);
}

std::uint64_t WorkerPool::wait_for_run(std::uint64_t seen)
{
    std::uint64_t r = seen;
    // Sequentially consistent, as is the caller's store: a thread that counts itself asleep
    // and then still sees no new run cannot miss the caller's wake-up.
    const auto fresh = [&] {
        r = run_.load();
        return r != seen;
    };
    while (!spin_until(fresh, kThreadSpin)) {
        const std::uint32_t w = wake_.load();
        sleeping_.fetch_add(1);
        if (!fresh())
            sleep_while(wake_, w);
        sleeping_.fetch_sub(1);
        if (fresh())
            break;
    }
    return stopping_.load() ? 0 : r;
}

void WorkerPool::take_jobs(std::size_t self, std::uint64_t r)
{
    const std::size_t count = count_.load(std::memory_order_relaxed);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t j = (self + k) % count;
        std::uint64_t free = 2 * r;
        if (slots_[j].load(std::memory_order_relaxed) != free ||
            !slots_[j].compare_exchange_strong(free, 2 * r + 1, std::memory_order_acquire)) {
            continue;
        }
        // The slot belonged to run r and the run is not over, so these are run r's.
        const std::function<void(std::size_t)>& job = *job_.load(std::memory_order_relaxed);
        job(first_.load(std::memory_order_relaxed) + j);
        if (unfinished_.fetch_sub(1) == 1 && caller_sleeping_.load())
            wake_all(unfinished_);
    }
}

void WorkerPool::help_others(std::size_t self, std::uint64_t r)
{
    const std::size_t n = size();
    if (n < 2)
        return;
    using Clock = std::chrono::steady_clock;
    const std::uint64_t patience =
        static_cast<std::uint64_t>(kHelpPatience.count()) * pauses_per_microsecond();
    looking_.fetch_add(1, std::memory_order_relaxed);
    std::uint64_t idle = 0;
    // The clock is read only at the start and end of an unbroken run of tasks.
    bool in_burst = false;
    Clock::time_point burst_start{};
    auto end_burst = [&] {
        if (!in_burst)
            return;
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - burst_start);
        help_ns_[self].fetch_add(ns.count(), std::memory_order_relaxed);
        in_burst = false;
    };
    while (unfinished_.load(std::memory_order_acquire) != 0 &&
           run_.load(std::memory_order_relaxed) == r) {
        bool helped = false;
        for (std::size_t k = 1; k < n && !helped; ++k) {
            TaskShare& share = shares_[(self + k) % n];
            if (const std::optional<std::uint64_t> taken = share.take()) {
                if (!in_burst) {
                    burst_start = Clock::now();
                    in_burst = true;
                }
                share.run_taken(*taken, self);
                helped = true;
            }
        }
        if (helped) {
            idle = 0;
            continue;
        }
        end_burst();
        if (++idle > patience)
            break;
        cpu_relax();
    }
    end_burst();
    looking_.fetch_sub(1, std::memory_order_relaxed);
}

std::optional<std::size_t> WorkerPool::own_thread() const
{
    if (tl_pool != this)
        return std::nullopt;
    return tl_thread;
}

TaskShare* WorkerPool::own_share()
{
    if (tl_pool != this)
        return nullptr;
    return &shares_[tl_thread];
}

std::chrono::steady_clock::duration WorkerPool::help_time() const
{
    std::int64_t ns = 0;
    for (std::size_t j = 0; j < size(); ++j)
        ns += help_ns_[j].load(std::memory_order_relaxed);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::nanoseconds(ns));
}

void WorkerPool::loop(std::size_t self)
{
    tl_pool = this;
    tl_thread = self;
    std::uint64_t seen = 0;
    for (;;) {
        const std::uint64_t r = wait_for_run(seen);
        if (r == 0)
            return;
        seen = r;
        take_jobs(self, r);
        help_others(self, r);
    }
}

} // namespace varnel
