/*
 * Shares numbered tasks between the calling thread and one helper through an atomic counter, and
 * carries the first exception back to the caller.
 */
#include "parallel_tasks.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace cli {

void RunOnTwoThreads(std::size_t count, const std::function<void(std::size_t)>& task) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorMutex;
    auto work = [&] {
        // The atomic increment hands each index to one thread; a task already running when the
        // other fails is finished.
        for (std::size_t i = next++; i < count && !failed; i = next++) {
            try {
                task(i);
            } catch (...) {
                std::lock_guard lock(errorMutex);
                if (!firstError) firstError = std::current_exception();
                failed = true;
            }
        }
    };
    std::thread helper(work);
    work();
    // Joining comes before the rethrow: destroying a joinable std::thread would terminate the
    // program.
    helper.join();
    if (firstError) std::rethrow_exception(firstError);
}

}  // namespace cli
