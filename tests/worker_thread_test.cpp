/*
 * Checks which thread each part of a worker runs on and how its errors and stops come through.
 * ScriptedWorker runs the body a test assigns, so body must be set before Start(). Synchronized
 * calls and the termination handler run inside the test thread's WaitFor(), while an exception
 * from body is kept in the worker.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/worker_thread.h"

namespace {

class ScriptedWorker : public platform::WorkerThread {
public:
    std::function<void(ScriptedWorker&)> body;
    std::vector<std::thread::id> syncThreads;

    // Stops the thread here because body and syncThreads are destroyed before the base destructor
    // runs, and Execute() may still be using them.
    ~ScriptedWorker() override { StopAndWait(); }
    void Sync() {
        Synchronize([this] { syncThreads.push_back(std::this_thread::get_id()); });
    }

protected:
    void Execute() override { body(*this); }
};

}  // namespace

TEST(WorkerThread, SynchronizedCallsAndTheTerminationHandlerRunOnTheWaitingThread) {
    ScriptedWorker worker;
    // These locals are captured by reference and die before the worker declared above them, so the
    // wait below must finish before the test returns.
    std::thread::id bodyThread, handlerThread;
    worker.body = [&](ScriptedWorker& self) {
        bodyThread = std::this_thread::get_id();
        self.Sync();
        self.Sync();
    };
    worker.SetOnTerminate([&] { handlerThread = std::this_thread::get_id(); });
    worker.Start();
    worker.WaitFor();

    const auto mainThread = std::this_thread::get_id();
    EXPECT_NE(bodyThread, mainThread);
    EXPECT_EQ(worker.syncThreads, (std::vector<std::thread::id>{mainThread, mainThread}));
    EXPECT_EQ(handlerThread, mainThread);
    EXPECT_TRUE(worker.Finished());
    EXPECT_FALSE(worker.Error());
}

TEST(WorkerThread, AnErrorEndsTheBodyIsKeptAndStillRunsTheHandler) {
    ScriptedWorker worker;
    bool handlerRan = false;
    worker.body = [](ScriptedWorker&) { throw std::runtime_error("boom"); };
    worker.SetOnTerminate([&] { handlerRan = true; });
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(handlerRan);
    EXPECT_EQ(worker.ErrorMessage(), "boom");
}

TEST(WorkerThread, AStopRequestReachesTheBody) {
    ScriptedWorker worker;
    bool sawStop = false;
    worker.body = [&](ScriptedWorker& self) {
        while (!self.Terminated()) std::this_thread::yield();
        sawStop = true;
    };
    worker.Start();
    worker.StopAndWait();
    EXPECT_TRUE(sawStop);
}

TEST(WorkerThread, AnErrorInAMainThreadProcedureSurfacesOnTheMainThread) {
    ScriptedWorker worker;
    worker.body = [](ScriptedWorker& self) { self.Sync(); };
    worker.SetOnTerminate([] { throw std::runtime_error("handler failed"); });
    worker.Start();
    // The handler's exception leaves through this WaitFor(), so a second call is needed before
    // Finished() can be relied on.
    EXPECT_THROW(worker.WaitFor(), std::runtime_error);
    worker.WaitFor();  // the worker went on and ends normally
    EXPECT_TRUE(worker.Finished());
}
