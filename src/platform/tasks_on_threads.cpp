#include "tasks_on_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// The tasks handed out one at a time, and the first error.
class TaskQueue {
public:
    TaskQueue(std::size_t count, const std::function<void(std::size_t)>& task) : count_(count), task_(task) {}

    // Takes tasks until none is left or one has failed.
    void Work() {
        for (std::size_t i = next_++; i < count_ && !failed_; i = next_++) {
            try {
                task_(i);
            } catch (...) {
                Fail(std::current_exception());
            }
        }
    }

    void Fail(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::move(error);
        failed_ = true;
    }

    void RaiseFirstError() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    const std::size_t count_;
    const std::function<void(std::size_t)>& task_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::exception_ptr error_;
};

}  // namespace

void RunOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& task) {
    TaskQueue queue(count, task);
    std::vector<std::thread> helpers;
    const std::size_t helperCount = std::min(count, std::max<std::size_t>(threads, 1)) - (count > 0 ? 1 : 0);
    try {
        for (std::size_t h = 0; h < helperCount; ++h) helpers.emplace_back([&queue] { queue.Work(); });
    } catch (...) {
        // A helper that cannot be started fails the run as a task would.
        queue.Fail(std::current_exception());
    }
    queue.Work();
    for (std::thread& helper : helpers) helper.join();
    queue.RaiseFirstError();
}

}  // namespace platform
