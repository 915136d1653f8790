#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace platform {

// --- Calls from a worker into the main thread ------------------------------
// A worker hands a procedure to the main thread and waits until it has run.
// The main thread runs waiting procedures in CheckSynchronize(): a window's
// event loop is woken for that through the hook given to SetMainThreadWakeup;
// a console program runs them while it waits in WorkerThread::WaitFor().

// Called (from the worker's thread) each time a procedure starts waiting.
void SetMainThreadWakeup(std::function<void()> wakeup);

// Main thread: runs every waiting procedure; true when any ran. An error
// raised by a procedure is raised here, on the main thread, once the batch
// has run; the worker that handed it in goes on.
bool CheckSynchronize();

// --- Worker thread ---------------------------------------------------------
// Created suspended; Start() runs Execute() on a thread of its own. When the
// body ends, by returning or by an error (which is absorbed and kept), the
// termination handler runs on the main thread while the worker waits.
// A subclass's destructor must call StopAndWait(), so that the body never
// outlives the object it runs on.
class WorkerThread {
public:
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Start();

    // Asks the body to stop at its next safe point.
    void Terminate() { stop_.request_stop(); }
    bool Terminated() const { return stop_.stop_requested(); }
    // Requested by Terminate(): for a body that passes it on.
    std::stop_token StopToken() const { return stop_.get_token(); }

    // True once the body and the termination handler have run.
    bool Finished() const { return finished_; }

    // Main thread: runs synchronized procedures until the thread has finished.
    void WaitFor();
    void StopAndWait();

    void SetOnTerminate(std::function<void()> handler) { onTerminate_ = std::move(handler); }

    // The error that ended the body, or null.
    std::exception_ptr Error() const { return error_; }
    std::string ErrorMessage() const;

protected:
    WorkerThread() = default;
    virtual void Execute() = 0;

    // Runs `procedure` on the main thread; the worker waits until it has run.
    void Synchronize(const std::function<void()>& procedure);

private:
    void Run();

    std::thread thread_;
    std::stop_source stop_;
    std::atomic<bool> finished_{false};
    std::function<void()> onTerminate_;
    std::exception_ptr error_;
};

}  // namespace platform
