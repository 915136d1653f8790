/*
 * Runs the job on a worker thread while the calling thread pumps events and copies the worker's
 * atomic counter into the bar, so the bar is touched by one thread.
 */
#include "progress_run.h"

#include <QCoreApplication>

#include <atomic>
#include <exception>
#include <thread>

namespace ui {
namespace {

constexpr int kRedrawMilliseconds = 30;
constexpr int kBarRange = 1000;

}  // namespace

void RunWithProgress(QProgressBar& bar, const std::function<void(const ProgressReport&)>& job) {
    std::atomic<int> reached{0};
    std::atomic<bool> done{false};
    std::exception_ptr error;
    bar.setRange(0, kBarRange);
    bar.setValue(0);
    bar.show();
    std::thread worker([&] {
        try {
            job([&reached](std::size_t part, std::size_t total) {
                // A total of 0 is skipped, as it would divide by zero. Part 3 of 8 gives 3 * 1000
                // / 8 = 375.
                if (total > 0) reached = static_cast<int>(part * kBarRange / total);
            });
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kRedrawMilliseconds);
        bar.setValue(reached);
    }
    worker.join();
    bar.setValue(kBarRange);
    bar.hide();
    // Read after join(), when the worker can no longer write it.
    if (error) std::rethrow_exception(error);
}

}  // namespace ui
