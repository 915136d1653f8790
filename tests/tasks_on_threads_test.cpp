#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/tasks_on_threads.h"

using platform::RunOnThreads;

namespace {

// Waits up to ten seconds for `flag`.
bool WaitFor(const std::atomic<bool>& flag) {
    for (int wait = 0; wait < 10000 && !flag; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

}  // namespace

// Each task once, on no more threads than asked, several at once: task 0
// waits until another one has started beside it.
TEST(TasksOnThreads, EachTaskRunsOnceOnSeveralThreadsAtATime) {
    constexpr std::size_t kTasks = 500, kThreads = 4;
    std::vector<std::atomic<int>> runs(kTasks);
    std::set<std::thread::id> threads;
    std::mutex mutex;
    std::atomic<bool> task0Running{false}, otherBeside{false};
    RunOnThreads(kTasks, kThreads, [&](std::size_t i) {
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        ++runs[i];
        if (i == 0) {
            task0Running = true;
            EXPECT_TRUE(WaitFor(otherBeside));
            task0Running = false;
        } else if (task0Running) {
            otherBeside = true;
        }
    });
    for (std::size_t i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i], 1) << i;
    EXPECT_TRUE(otherBeside);
    EXPECT_GE(threads.size(), 2u);
    EXPECT_LE(threads.size(), kThreads);
}

// The first error is raised once every thread has stopped, and no task
// starts after it: on one thread exactly those before it ran; on several,
// the tasks still waiting never start.
TEST(TasksOnThreads, AnErrorStopsTheTasksNotStartedAndIsRaisedHere) {
    for (const std::size_t threads : {std::size_t{1}, std::size_t{3}}) {
        std::atomic<std::size_t> started{0}, running{0};
        std::atomic<bool> runningAfterwards{false};
        try {
            RunOnThreads(1000, threads, [&](std::size_t i) {
                ++started;
                ++running;
                if (i == 5) {
                    --running;
                    throw std::runtime_error("task 5 failed");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --running;
            });
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "task 5 failed");
            runningAfterwards = running > 0;
        }
        EXPECT_FALSE(runningAfterwards) << threads;
        if (threads == 1) {
            EXPECT_EQ(started, 6u);
        } else {
            EXPECT_LT(started, 100u) << threads;
        }
    }
}

TEST(TasksOnThreads, NoTaskRunsNothing) {
    bool ran = false;
    RunOnThreads(0, 8, [&](std::size_t) { ran = true; });
    EXPECT_FALSE(ran);
}
