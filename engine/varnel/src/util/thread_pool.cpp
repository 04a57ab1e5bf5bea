#include "engine/varnel/src/util/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <climits>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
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

WorkerPool::WorkerPool(std::size_t threads)
{
    if (threads == 0)
        threads = 1;
    pauses_per_microsecond(); // measured before the threads' first spin
    slots_ = std::make_unique<std::atomic<std::uint64_t>[]>(threads);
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

void WorkerPool::loop(std::size_t self)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::uint64_t r = wait_for_run(seen);
        if (r == 0)
            return;
        seen = r;
        take_jobs(self, r);
    }
}

} // namespace varnel
