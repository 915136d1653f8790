/*
 * Checks RunTwoStages, which passes numbered tasks through two callbacks, one on a helper thread
 * and one on the calling thread. The callbacks record order, thread and progress in shared
 * variables, and the test reads these after the call has returned or thrown. The first test covers
 * a normal run with either stage on the helper, the second an exception raised in either stage.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/two_stages.h"

using platform::HelperStage;
using platform::RunTwoStages;

TEST(TwoStages, EachStageRunsInOrderOnItsThreadAndTheFirstStaysWithinItsLead) {
    for (const HelperStage helper : {HelperStage::kFirst, HelperStage::kSecond}) {
        constexpr std::size_t kTasks = 200, kLead = 3;
        // Not guarded by the mutex on purpose: the hand-over between the stages must itself make
        // the write of element i visible before the second stage reads it.
        std::vector<int> handed(kTasks, 0);  // written by the first stage, read by the second
        std::vector<std::size_t> firstOrder, secondOrder;
        std::mutex mutex;
        std::size_t secondDone = 0, mostAhead = 0;
        std::thread::id firstThread, secondThread;
        RunTwoStages(
            kTasks,
            [&](std::size_t i) {
                handed[i] = static_cast<int>(i) + 1;
                std::lock_guard lock(mutex);
                firstThread = std::this_thread::get_id();
                firstOrder.push_back(i);
                // Counts the tasks begun by the first stage and not yet finished by the second,
                // this one included. At i = 4 with 2 done it is 3, just the lead allowed. It
                // cannot wrap, as the second stage has finished at most i tasks by now.
                mostAhead = std::max(mostAhead, i + 1 - secondDone);
            },
            [&](std::size_t i) {
                EXPECT_EQ(handed[i], static_cast<int>(i) + 1);
                std::lock_guard lock(mutex);
                secondThread = std::this_thread::get_id();
                secondOrder.push_back(i);
                ++secondDone;
            },
            helper, kLead);
        // The sizes are asserted first because the loops below index up to kTasks.
        ASSERT_EQ(firstOrder.size(), kTasks);
        ASSERT_EQ(secondOrder.size(), kTasks);
        for (std::size_t i = 0; i < kTasks; ++i) EXPECT_EQ(firstOrder[i], i);
        for (std::size_t i = 0; i < kTasks; ++i) EXPECT_EQ(secondOrder[i], i);
        EXPECT_LE(mostAhead, kLead);
        // The stage that is not given to the helper has to run on the thread that called
        // RunTwoStages.
        EXPECT_EQ(helper == HelperStage::kFirst ? secondThread : firstThread, std::this_thread::get_id());
        EXPECT_NE(helper == HelperStage::kFirst ? firstThread : secondThread, std::this_thread::get_id());
    }
}

TEST(TwoStages, AnErrorInEitherStageStopsBothAndIsRaised) {
    for (const bool inFirst : {true, false}) {
        std::atomic<std::size_t> firstRuns{0}, secondRuns{0};
        const auto fail = [&](std::size_t i) {
            // Thrown before the counter goes up, so the failing stage counts only tasks 0 to 4,
            // which makes 5.
            if (i == 5) throw std::runtime_error("task 5");
        };
        try {
            RunTwoStages(
                1000,
                [&](std::size_t i) {
                    if (inFirst) fail(i);
                    ++firstRuns;
                },
                [&](std::size_t i) {
                    if (!inFirst) fail(i);
                    ++secondRuns;
                },
                HelperStage::kSecond, 8);
            // Reached only if RunTwoStages returns normally, which would mean the exception was
            // lost.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "task 5");
        }
        // The second stage never passes the task that failed; the first
        // never runs more than its lead ahead.
        EXPECT_LE(secondRuns, 5u);
        // If the second stage fails at task 5 it has finished 5, so the first may have run 5 + 8 =
        // 13. These are upper limits, as the moment the other stage stops varies; 1000 tasks make
        // a missed stop obvious.
        EXPECT_LE(firstRuns, inFirst ? 5u : 5u + 8u);
    }
}
