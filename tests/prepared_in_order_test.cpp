#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/prepared_in_order.h"

using platform::RunPreparedInOrder;

// Every task prepared once (on both threads at the same time: task 0 waits
// until another task is being prepared; each within the lead of the last
// one finished), and finished in order on the calling thread after its own
// preparation.
TEST(PreparedInOrder, TasksArePreparedOnBothThreadsAndFinishedInOrderHere) {
    constexpr std::size_t kTasks = 2000, kLead = 4;
    std::vector<int> slots(kLead, -1);  // task i's data lives in slot i % kLead
    std::vector<std::size_t> finished;
    std::set<std::thread::id> preparers, finishers;
    std::mutex mutex;
    std::size_t mostAhead = 0;
    std::atomic<std::size_t> prepared{0};
    std::atomic<bool> otherStarted{false};
    RunPreparedInOrder(
        kTasks,
        [&](std::size_t i) {
            {
                std::lock_guard lock(mutex);
                preparers.insert(std::this_thread::get_id());
                mostAhead = std::max(mostAhead, i + 1 - finished.size());
            }
            if (i == 0) {
                for (int wait = 0; wait < 10000 && !otherStarted; ++wait) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            } else {
                otherStarted = true;
            }
            slots[i % kLead] = static_cast<int>(i);
            ++prepared;
        },
        [&](std::size_t i) {
            EXPECT_EQ(slots[i % kLead], static_cast<int>(i));
            std::lock_guard lock(mutex);
            finishers.insert(std::this_thread::get_id());
            finished.push_back(i);
        },
        kLead);
    EXPECT_EQ(prepared, kTasks);
    ASSERT_EQ(finished.size(), kTasks);
    for (std::size_t i = 0; i < kTasks; ++i) EXPECT_EQ(finished[i], i);
    EXPECT_LE(mostAhead, kLead);
    EXPECT_EQ(finishers, std::set{std::this_thread::get_id()});
    EXPECT_TRUE(otherStarted);
    EXPECT_EQ(preparers.size(), 2u);
}

TEST(PreparedInOrder, AnErrorInEitherStepStopsTheWorkAndIsRaised) {
    for (const bool inPrepare : {true, false}) {
        std::atomic<std::size_t> finishedRuns{0}, preparedRuns{0};
        try {
            RunPreparedInOrder(
                1000,
                [&](std::size_t i) {
                    if (inPrepare && i == 5) throw std::runtime_error("task 5");
                    ++preparedRuns;
                },
                [&](std::size_t i) {
                    if (!inPrepare && i == 5) throw std::runtime_error("task 5");
                    ++finishedRuns;
                },
                8);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "task 5");
        }
        // Nothing is finished past the task that failed, and nothing is
        // prepared beyond the lead.
        EXPECT_LE(finishedRuns, 5u);
        EXPECT_LE(preparedRuns, 5u + 8u);
    }
}

TEST(PreparedInOrder, NoTasksNoWork) {
    int calls = 0;
    RunPreparedInOrder(
        0, [&](std::size_t) { ++calls; }, [&](std::size_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}
