#include "prepared_in_order.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Which tasks are taken, prepared and finished, and the first error;
// shared under `mutex`. A task's "prepared" mark lives in slot
// task % lead, free again once the task is finished.
struct Tasks {
    Tasks(std::size_t count, std::size_t lead) : count(count), lead(lead), prepared(lead, false) {}

    // The next task to prepare, when one may start now.
    std::optional<std::size_t> TakeToPrepare() {
        if (failed || next >= count || next >= finished + lead) return std::nullopt;
        return next++;
    }
    bool NextIsPrepared() const { return finished < count && prepared[finished % lead]; }

    void Fail(std::exception_ptr raised) {
        std::lock_guard lock(mutex);
        if (!failed) error = std::move(raised);
        failed = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    const std::size_t count, lead;
    std::size_t next = 0;      // the next task to be taken for preparing
    std::size_t finished = 0;  // tasks 0 .. finished - 1 are finished
    std::vector<bool> prepared;
    bool failed = false;
    std::exception_ptr error;
};

// Runs `step` on `task` with the lock released; false when it raised (the
// error is kept and everything stops).
bool RunUnlocked(Tasks& tasks, std::unique_lock<std::mutex>& lock, std::size_t task,
                 const std::function<void(std::size_t)>& step) {
    lock.unlock();
    bool done = true;
    try {
        step(task);
    } catch (...) {
        tasks.Fail(std::current_exception());
        done = false;
    }
    lock.lock();
    return done;
}

// Prepares `task`; false when it failed.
bool Prepare(Tasks& tasks, std::unique_lock<std::mutex>& lock, std::size_t task,
             const std::function<void(std::size_t)>& prepare) {
    if (!RunUnlocked(tasks, lock, task, prepare)) return false;
    tasks.prepared[task % tasks.lead] = true;
    tasks.changed.notify_all();
    return true;
}

void Help(Tasks& tasks, const std::function<void(std::size_t)>& prepare) {
    std::unique_lock lock(tasks.mutex);
    for (;;) {
        std::optional<std::size_t> task;
        tasks.changed.wait(lock, [&] {
            task = tasks.TakeToPrepare();
            return task || tasks.failed || tasks.next >= tasks.count;
        });
        if (!task || !Prepare(tasks, lock, *task, prepare)) return;
    }
}

}  // namespace

void RunPreparedInOrder(std::size_t count, const std::function<void(std::size_t)>& prepare,
                        const std::function<void(std::size_t)>& finish, std::size_t lead) {
    Tasks tasks(count, lead == 0 ? 1 : lead);
    std::thread helper([&] { Help(tasks, prepare); });
    {
        std::unique_lock lock(tasks.mutex);
        while (!tasks.failed && tasks.finished < tasks.count) {
            // Finishing comes first; this thread prepares while it waits.
            if (tasks.NextIsPrepared()) {
                const std::size_t task = tasks.finished;
                if (!RunUnlocked(tasks, lock, task, finish)) break;
                tasks.prepared[task % tasks.lead] = false;
                ++tasks.finished;
                tasks.changed.notify_all();
            } else if (const auto task = tasks.TakeToPrepare()) {
                Prepare(tasks, lock, *task, prepare);
            } else {
                tasks.changed.wait(lock);
            }
        }
    }
    helper.join();
    if (tasks.error) std::rethrow_exception(tasks.error);
}

}  // namespace platform
