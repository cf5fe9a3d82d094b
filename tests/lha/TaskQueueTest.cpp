// The encoder's queue of searches: tasks run oldest first, by its threads or
// by the caller while it waits, each exactly once; what a task raises comes
// back through Wait; a task settled before it began never runs. Run in both
// trees: natively on the standard library's threads, under Wine on Win32's.

#include "lha/Error.h"
#include "lha/TaskQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Set on the caller's thread only: a task that sees it unset runs elsewhere.
thread_local bool onCaller = false;

// Holds a task on a worker until it is opened.
class Gate {
public:
    void Pass() {
        entered_ = true;
        while (!open_) std::this_thread::yield();
    }
    void AwaitEntered() const {
        while (!entered_) std::this_thread::yield();
    }
    void Open() { open_ = true; }

private:
    std::atomic<bool> entered_ = false, open_ = false;
};

}  // namespace

TEST(TaskQueue, WithoutThreadsTheCallerRunsEachTaskAsItWaitsForIt) {
    lha::TaskQueue queue(0);
    onCaller = true;
    std::vector<int> order;
    bool elsewhere = false;
    lha::TaskQueue::Task first([&] { order.push_back(1), elsewhere |= !onCaller; });
    lha::TaskQueue::Task second([&] { order.push_back(2), elsewhere |= !onCaller; });
    queue.Add(first);
    queue.Add(second);
    // The task waited for runs at once, before an older one nobody began.
    queue.Wait(second);
    queue.Wait(first);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_FALSE(elsewhere);
}

// While the task it waits for runs on a worker, the caller runs the queued
// ones, oldest first, instead of standing still.
TEST(TaskQueue, AWaitingCallerRunsTheQueuedTasksOldestFirst) {
    lha::TaskQueue queue(1);
    onCaller = true;
    Gate gate;
    std::vector<int> order;
    bool allOnCaller = true;
    lha::TaskQueue::Task held([&] { gate.Pass(); });
    lha::TaskQueue::Task second([&] { order.push_back(2), allOnCaller &= onCaller; });
    // The last queued task lets the held one end.
    lha::TaskQueue::Task third([&] { order.push_back(3), allOnCaller &= onCaller, gate.Open(); });
    queue.Add(held);
    gate.AwaitEntered();
    queue.Add(second);
    queue.Add(third);
    queue.Wait(held);
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
    EXPECT_TRUE(allOnCaller);
    queue.Wait(second);
    queue.Wait(third);
}

TEST(TaskQueue, WhatATaskRaisesComesBackOnceAndASettledTaskThatHadNotBegunNeverRuns) {
    lha::TaskQueue queue(1);
    Gate gate;
    std::atomic<int> runs = 0;
    lha::TaskQueue::Task held([&] { gate.Pass(), throw std::runtime_error("no room"); });
    lha::TaskQueue::Task dropped([&] { ++runs; });
    queue.Add(held);
    gate.AwaitEntered();
    queue.Add(dropped);
    EXPECT_EQ(queue.Settle(dropped), nullptr);
    gate.Open();
    EXPECT_THROW(queue.Wait(held), std::runtime_error);
    EXPECT_EQ(runs, 0);
    // Both can be added again; the failure was given once.
    queue.Add(dropped);
    queue.Wait(dropped);
    EXPECT_EQ(runs, 1);
    queue.Add(dropped);
    EXPECT_THROW(queue.Add(dropped), lha::ProgramFault) << "added twice";
    EXPECT_EQ(queue.Settle(dropped), nullptr);
}

// Tasks added and waited for in turn from many sides at once, as the
// encoder's places are: each runs exactly once per adding.
TEST(TaskQueue, EveryTaskAddedRunsExactlyOnce) {
    for (size_t threads : {1, 2, 3}) {
        lha::TaskQueue queue(threads);
        constexpr int kTasks = 5, kRounds = 400;
        std::vector<std::atomic<int>> runs(kTasks);
        std::vector<std::unique_ptr<lha::TaskQueue::Task>> tasks;
        for (int i = 0; i < kTasks; ++i) tasks.push_back(std::make_unique<lha::TaskQueue::Task>([&runs, i] { ++runs[i]; }));
        for (auto& task : tasks) queue.Add(*task);
        for (int round = 1; round < kRounds; ++round) {
            lha::TaskQueue::Task& oldest = *tasks[round % kTasks];
            queue.Wait(oldest);
            queue.Add(oldest);
        }
        for (auto& task : tasks) queue.Wait(*task);
        int total = 0;
        for (auto& count : runs) total += count;
        EXPECT_EQ(total, kTasks + kRounds - 1) << threads << " threads";
    }
}
