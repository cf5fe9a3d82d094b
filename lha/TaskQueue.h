#pragma once
// Tasks run oldest first by a few threads; a caller that waits for one of
// them runs the tasks nobody has begun meanwhile itself. So the threads that
// run at once need not outnumber the processors, and the task wanted first
// is never left behind the ones after it: with more threads than
// processors, the system would share them out among all the tasks started,
// whatever the order they are wanted in. A task is told which runner runs
// it, the caller or one of the threads, so that what tasks need for their
// work alone (tables that are best kept warm in a processor's cache) can
// be kept by runner rather than by task.

#include "lha/WorkerThread.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace lha {

class TaskQueue {
public:
    // A piece of work handed to the queue, again and again; the caller keeps
    // it until it is settled.
    class Task {
    public:
        // `work` is given the number of the runner that runs it (see Runners).
        explicit Task(std::function<void(size_t runner)> work) : work_(std::move(work)) {}
        Task(const Task&) = delete;
        Task& operator=(const Task&) = delete;

    private:
        friend class TaskQueue;
        enum class State { Idle, Queued, Running, Done };
        std::function<void(size_t)> work_;
        State state_ = State::Idle;
        std::exception_ptr failure_;
    };

    // `threads` may be none: the caller then runs every task as it waits.
    explicit TaskQueue(size_t threads);
    // Every task must have been settled or waited for.
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Queues `task` behind those added before (ProgramFault when it was
    // added and not waited for or settled).
    void Add(Task& task);
    // Returns once `task` has run, and raises what it raised. Runs tasks
    // meanwhile: `task` itself when nobody has begun it, else the oldest
    // queued. One thread at a time may wait: the tasks it runs share one
    // runner number (a caller that finds another running a task raises
    // ProgramFault).
    void Wait(Task& task);
    // Takes `task` off the queue when it has not begun, else waits for it;
    // returns what it raised (null: nothing, or it did not run).
    std::exception_ptr Settle(Task& task);

    // Runners are numbered from 0: the threads, then the waiting caller.
    // No two tasks run at once with the same number.
    size_t Runners() const { return workers_.size() + 1; }

private:
    // Runs the queued tasks on worker `index` until none is left.
    void Drain(size_t index);
    // Runs `task`, taken off the queue, on this thread as runner `runner`.
    void Run(Task& task, size_t runner);
    // With the lock held: the oldest queued task taken off the queue and
    // marked running, or null; a queued task taken off.
    Task* TakeOldest();
    void Remove(Task& task);

    ThreadLock lock_;
    ThreadSignal finished_;  // a task was done: wakes the caller waiting
    std::deque<Task*> queued_;
    std::vector<bool> draining_;  // by worker: taking tasks from the queue
    bool callerRunning_ = false;  // a waiting caller runs a task
    std::vector<std::unique_ptr<WorkerThread>> workers_;  // last: gone first
};

}  // namespace lha
