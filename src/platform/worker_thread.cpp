/*
 * Runs a body on its own thread and carries its calls to the main thread through one process-wide
 * queue. Synchronize queues a call and sleeps until it is marked done; CheckSynchronize or
 * WaitFor, on the main thread, takes the waiting calls and runs them. When the body ends, Run
 * sends the termination handler the same way, then sets the finished flag and wakes WaitFor, so
 * the main thread has to keep serving the queue until then.
 */
#include "worker_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "file_error.h"

namespace platform {
namespace {

struct PendingCall {
    const std::function<void()>* procedure;
    bool done = false;
};

// The one queue of procedures waiting for the main thread.
class MainThreadQueue {
public:
    void SetWakeup(std::function<void()> wakeup) {
        std::lock_guard lock(mutex_);
        wakeup_ = std::move(wakeup);
    }

    void RunOnMainThread(const std::function<void()>& procedure) {
        // The call lives on the worker's stack and the queue holds only its address, so this
        // function must not return before done is set.
        PendingCall call{&procedure};
        std::function<void()> wakeup;
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(&call);
            wakeup = wakeup_;
        }
        changed_.notify_all();
        if (wakeup) wakeup();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return call.done; });
    }

    bool RunPending() {
        std::deque<PendingCall*> batch;
        {
            std::lock_guard lock(mutex_);
            // Taken out under the lock but run without it, so that workers can queue further calls
            // meanwhile; those wait for the next round.
            batch.swap(pending_);
        }
        std::exception_ptr firstError;
        for (PendingCall* call : batch) {
            try {
                (*call->procedure)();
            } catch (...) {
                if (!firstError) firstError = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                // From here on the worker may return and its PendingCall be gone, so call is not
                // touched again.
                call->done = true;
            }
            changed_.notify_all();
        }
        if (firstError) std::rethrow_exception(firstError);
        return !batch.empty();
    }

    template <typename Predicate>
    void RunPendingUntil(Predicate finished) {
        for (;;) {
            RunPending();
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !pending_.empty() || finished(); });
            if (pending_.empty() && finished()) return;
        }
    }

    // The finished flag is set without the mutex. Taking the mutex for a moment keeps the wakeup
    // from falling between a waiter's check and its sleep, where it would be lost.
    void Notify() {
        { std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PendingCall*> pending_;
    std::function<void()> wakeup_;
};

MainThreadQueue& Queue() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace

void SetMainThreadWakeup(std::function<void()> wakeup) { Queue().SetWakeup(std::move(wakeup)); }

bool CheckSynchronize() { return Queue().RunPending(); }

WorkerThread::~WorkerThread() {
    // A subclass has already waited; this only guards against a thread left
    // joinable by a subclass that did not.
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::Start() {
    thread_ = std::thread([this] { Run(); });
}

void WorkerThread::WaitFor() {
    if (!thread_.joinable()) return;
    Queue().RunPendingUntil([this] { return finished_.load(); });
    thread_.join();
}

void WorkerThread::StopAndWait() {
    Terminate();
    WaitFor();
}

std::string WorkerThread::ErrorMessage() const {
    if (!error_) return {};
    try {
        std::rethrow_exception(error_);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return kUnknownError;
    }
}

void WorkerThread::Synchronize(const std::function<void()>& procedure) { Queue().RunOnMainThread(procedure); }

void WorkerThread::Run() {
    try {
        Execute();
    } catch (...) {
        // Stored before the termination handler is sent, so that the handler can already read the
        // error.
        error_ = std::current_exception();
    }
    if (onTerminate_) Synchronize(onTerminate_);
    finished_ = true;
    Queue().Notify();
}

}  // namespace platform
