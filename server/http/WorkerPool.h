#pragma once

// A fixed number of threads running jobs in the order they were handed in. Finish() runs every
// job already queued, then ends the threads; the destructor finishes too.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkerPool {
  public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a job; false (and it is not run) once Finish() has begun.
    [[nodiscard]] bool Post(std::function<void()> job);
    void Finish();

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool finishing_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
