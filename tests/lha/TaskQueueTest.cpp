// The encoder's queue of searches: tasks run oldest first, by its threads or
// by the caller while it waits, each exactly once and told a runner number
// that no task running at the same time has; what a task raises comes back
// through Wait; a task settled before it began never runs. Run in both
// trees: natively on the standard library's threads, under Wine on Win32's.

#include "lha/Error.h"
#include "lha/TaskQueue.h"
#include "lha/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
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
    ASSERT_EQ(queue.Runners(), 1u);
    lha::TaskQueue::Task first([&](size_t runner) { order.push_back(1), elsewhere |= !onCaller || runner != 0; });
    lha::TaskQueue::Task second([&](size_t runner) { order.push_back(2), elsewhere |= !onCaller || runner != 0; });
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
    // The caller is the runner after the one thread.
    size_t heldRunner = 9;
    lha::TaskQueue::Task held([&](size_t runner) {
        heldRunner = runner;
        gate.Pass();
    });
    lha::TaskQueue::Task second([&](size_t runner) { order.push_back(2), allOnCaller &= onCaller && runner == 1; });
    // The last queued task lets the held one end.
    lha::TaskQueue::Task third(
        [&](size_t runner) { order.push_back(3), allOnCaller &= onCaller && runner == 1, gate.Open(); });
    queue.Add(held);
    gate.AwaitEntered();
    queue.Add(second);
    queue.Add(third);
    queue.Wait(held);
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
    EXPECT_TRUE(allOnCaller);
    EXPECT_EQ(heldRunner, 0u);
    queue.Wait(second);
    queue.Wait(third);
}

TEST(TaskQueue, WhatATaskRaisesComesBackOnceAndASettledTaskThatHadNotBegunNeverRuns) {
    lha::TaskQueue queue(1);
    Gate gate;
    std::atomic<int> runs = 0;
    lha::TaskQueue::Task held([&](size_t) { gate.Pass(), throw std::runtime_error("no room"); });
    lha::TaskQueue::Task dropped([&](size_t) { ++runs; });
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

// The tasks a caller runs share its runner number: a second caller may not
// wait while one runs a task.
TEST(TaskQueue, OneCallerAtATimeWaits) {
    lha::TaskQueue queue(0);
    Gate gate;
    lha::TaskQueue::Task held([&](size_t) { gate.Pass(); });
    lha::TaskQueue::Task other([](size_t) {});
    queue.Add(held);
    queue.Add(other);
    // Another thread is the first caller (a worker of the codec's own: the
    // Windows runtime has no std::thread).
    lha::WorkerThread first;
    first.Start([&] { queue.Wait(held); });
    gate.AwaitEntered();
    EXPECT_THROW(queue.Wait(other), lha::ProgramFault);
    gate.Open();
    first.Wait();
    queue.Wait(other);
}

// Tasks added and waited for in turn from many sides at once, as the
// encoder's places are: each runs exactly once per adding, and no runner
// number is given to two tasks running at once.
TEST(TaskQueue, EveryTaskAddedRunsExactlyOnceAsARunnerOfItsOwn) {
    for (size_t threads : {1, 2, 3}) {
        lha::TaskQueue queue(threads);
        constexpr int kTasks = 5, kRounds = 400;
        std::vector<std::atomic<int>> runs(kTasks);
        std::vector<std::atomic<bool>> running(queue.Runners());
        std::atomic<int> shared = 0, outside = 0;
        auto work = [&](int i, size_t runner) {
            if (runner >= running.size()) return void(++outside);
            if (running[runner].exchange(true)) ++shared;
            ++runs[i];
            std::this_thread::yield();
            running[runner] = false;
        };
        std::vector<std::unique_ptr<lha::TaskQueue::Task>> tasks;
        for (int i = 0; i < kTasks; ++i)
            tasks.push_back(std::make_unique<lha::TaskQueue::Task>([&work, i](size_t runner) { work(i, runner); }));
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
        EXPECT_EQ(outside, 0) << threads << " threads: runner numbers from 0 to Runners() - 1";
        EXPECT_EQ(shared, 0) << threads << " threads: one runner number for two tasks at once";
    }
}
