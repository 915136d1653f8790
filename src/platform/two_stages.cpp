/*
 * Lets two threads step through the same task numbers, kept in order by two counters of finished
 * tasks. Each thread runs RunStage: it waits on Progress for its turn, calls its stage and then
 * raises its own counter, which wakes the other thread. A failure sets a flag that makes both
 * waits return false, so both loops end; RunTwoStages then joins the helper and rethrows the kept
 * error.
 */
#include "two_stages.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// How far each stage has got, and the first error; shared under one mutex.
class Progress {
public:
    explicit Progress(std::size_t lead) : lead_(lead) {}

    // Waits until task `task` may start in the first stage; false to stop.
    bool FirstMayStart(std::size_t task) {
        std::unique_lock lock(mutex_);
        // With a lead of 8 and nothing yet done by the second stage, tasks 0 to 7 pass and task 8
        // waits until task 0 has ended there.
        changed_.wait(lock, [&] { return failed_ || task < secondDone_ + lead_; });
        return !failed_;
    }
    // Waits until the first stage has ended task `task`; false to stop.
    bool SecondMayStart(std::size_t task) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return failed_ || task < firstDone_; });
        return !failed_;
    }
    void FirstDone(std::size_t task) { Set(firstDone_, task + 1); }
    void SecondDone(std::size_t task) { Set(secondDone_, task + 1); }

    void Fail(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        // Keeps only the first error: the other stage may still be inside a task and fail later.
        if (!failed_) error_ = std::move(error);
        failed_ = true;
        changed_.notify_all();
    }
    std::exception_ptr error() {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    void Set(std::size_t& counter, std::size_t value) {
        std::lock_guard lock(mutex_);
        counter = value;
        changed_.notify_all();
    }

    std::size_t lead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t firstDone_ = 0;
    std::size_t secondDone_ = 0;
    bool failed_ = false;
    std::exception_ptr error_;
};

void RunStage(std::size_t count, const std::function<void(std::size_t)>& stage, Progress& progress, bool isFirst) {
    for (std::size_t task = 0; task < count; ++task) {
        if (!(isFirst ? progress.FirstMayStart(task) : progress.SecondMayStart(task))) return;
        try {
            stage(task);
        } catch (...) {
            progress.Fail(std::current_exception());
            return;
        }
        isFirst ? progress.FirstDone(task) : progress.SecondDone(task);
    }
}

}  // namespace

void RunTwoStages(std::size_t count, const std::function<void(std::size_t)>& first,
                  const std::function<void(std::size_t)>& second, HelperStage helper, std::size_t lead) {
    // A lead of 0 would hang both threads: task 0 would need 0 < 0 + 0, while the second stage
    // waits for the first.
    Progress progress(lead == 0 ? 1 : lead);
    const bool helperRunsFirst = helper == HelperStage::kFirst;
    std::thread helperThread([&] { RunStage(count, helperRunsFirst ? first : second, progress, helperRunsFirst); });
    RunStage(count, helperRunsFirst ? second : first, progress, !helperRunsFirst);
    helperThread.join();
    if (const std::exception_ptr error = progress.error()) std::rethrow_exception(error);
}

}  // namespace platform
