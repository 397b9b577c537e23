/*
 * One mutex guards both the queue and the finishing flag, so a job is either refused by Post() or
 * seen by a worker before the workers leave.
 */
#include "server/http/WorkerPool.h"

#include <cassert>

namespace server {

WorkerPool::WorkerPool(int threads) {
    assert(threads > 0);
    threads_.reserve(static_cast<size_t>(threads));
    // threads_ is declared last, so the mutex, queue and flag exist before a worker touches them.
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    Finish();
}

bool WorkerPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (finishing_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::Finish() {
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        if (t.joinable()) t.join();
    }
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // finishing, and nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run outside the lock, so other workers can take jobs meanwhile.
        job();
    }
}

}  // namespace server
