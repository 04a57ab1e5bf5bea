#include "engine/varnel/src/util/thread_pool.h"

#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

WorkerPool::WorkerPool(std::size_t threads)
{
    if (threads == 0)
        threads = 1;
    threads_.reserve(threads);
    try {
        for (std::size_t i = 0; i < threads; ++i)
            threads_.emplace_back([this] { loop(); });
    } catch (const std::system_error&) {
        invariant_failure("failed to spawn a worker pool thread");
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& job)
{
    if (count == 0)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    finished_ = 0;
    ++generation_;
    wake_.notify_all();
    done_.wait(lock, [this] { return finished_ == count_; });
    job_ = nullptr;
}

void WorkerPool::loop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (job_ != nullptr && next_ < count_); });
        if (stopping_)
            return;
        const std::size_t index = next_++;
        const std::function<void(std::size_t)>* job = job_;
        lock.unlock();
        (*job)(index);
        lock.lock();
        if (++finished_ == count_)
            done_.notify_one();
    }
}

} // namespace varnel
