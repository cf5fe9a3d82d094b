// The encoder's helper thread: tasks run on it one after another, what a
// task raises comes back through Wait, and dropping the worker waits for a
// task still running. Run in both trees: natively on the standard library's
// threads, under Wine on Win32's.

#include "lha/Error.h"
#include "lha/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {
// Set on the caller's thread only: a task that sees it unset runs elsewhere.
thread_local bool onCaller = false;
}  // namespace

TEST(WorkerThread, RunsTasksInTurnAndPassesOnWhatTheyRaise) {
    lha::WorkerThread worker;
    onCaller = true;
    int sum = 0;
    bool elsewhere = true;
    for (int i = 1; i <= 100; ++i) {
        worker.Start([&, i] {
            sum += i;
            elsewhere = elsewhere && !onCaller;
        });
        worker.Wait();
    }
    EXPECT_EQ(sum, 5050);
    EXPECT_TRUE(elsewhere);

    worker.Start([] { throw std::runtime_error("no room"); });
    EXPECT_THROW(worker.Wait(), std::runtime_error);
    // The failure is given once; the worker goes on.
    worker.Start([&] { sum = 0; });
    EXPECT_NO_THROW(worker.Wait());
    EXPECT_EQ(sum, 0);
}

// A task started before the last one was waited for would take its place.
TEST(WorkerThread, StartingBeforeTheLastTaskWasWaitedForIsRefused) {
    lha::WorkerThread worker;
    std::atomic<int> runs = 0;
    worker.Start([&] { ++runs; });
    EXPECT_THROW(worker.Start([&] { ++runs; }), lha::ProgramFault);
    worker.Wait();
    EXPECT_EQ(runs, 1);
    worker.Start([&] { ++runs; });
    worker.Wait();
    EXPECT_EQ(runs, 2);
}

TEST(WorkerThread, DroppingItWaitsForTheTaskRunning) {
    std::atomic<bool> finished = false;
    {
        lha::WorkerThread worker;
        worker.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
    }
    EXPECT_TRUE(finished);
}
