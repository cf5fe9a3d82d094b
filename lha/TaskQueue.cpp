/*
 * Hands tasks to a fixed set of worker threads and to the one caller that waits. Add queues a task
 * and, when some worker is not draining, marks that worker and starts its Drain again; Drain takes
 * the oldest task until the queue is empty. Wait and Settle follow a task's state from Idle to
 * Queued, Running and Done under lock_, and sleep on finished_, which each task a worker finishes
 * raises. The queue keeps only pointers to tasks the caller keeps, and a task goes back to Idle
 * once it is waited for or settled.
 */
#include "lha/TaskQueue.h"

#include "lha/Error.h"

#include <algorithm>
#include <utility>

namespace lha {

// draining_ starts all false, so the first Add starts a worker. With no threads it is empty, every
// Add returns at the find, and the tasks are left to Wait.
TaskQueue::TaskQueue(size_t threads) : draining_(threads, false) {
    for (size_t i = 0; i < threads; ++i) workers_.push_back(std::make_unique<WorkerThread>());
}

// The workers drain nothing more: the queue is empty. Their threads end
// with them.
TaskQueue::~TaskQueue() = default;

void TaskQueue::Add(Task& task) {
    size_t idle = workers_.size();
    {
        ThreadLock::Held held(lock_);
        if (task.state_ != Task::State::Idle) throw ProgramFault("TaskQueue: a task added twice");
        task.state_ = Task::State::Queued;
        queued_.push_back(&task);
        const auto found = std::find(draining_.begin(), draining_.end(), false);
        if (found == draining_.end()) return;  // a worker busy takes it
        idle = static_cast<size_t>(found - draining_.begin());
        draining_[idle] = true;
    }
    WorkerThread& worker = *workers_[idle];
    // Its last drain found the queue empty and is ending, if not ended.
    worker.Settle();
    worker.Start([this, idle] { Drain(idle); });
}

void TaskQueue::Wait(Task& task) {
    for (;;) {
        Task* run = nullptr;
        {
            ThreadLock::Held held(lock_);
            if (callerRunning_) throw ProgramFault("TaskQueue: two callers wait at once");
            if (task.state_ == Task::State::Done) {
                task.state_ = Task::State::Idle;
                if (std::exception_ptr failure = std::exchange(task.failure_, nullptr))
                    std::rethrow_exception(failure);
                return;
            }
            if (task.state_ == Task::State::Idle) throw ProgramFault("TaskQueue: waiting for a task not added");
            if (task.state_ == Task::State::Queued) {
                Remove(task);
                task.state_ = Task::State::Running;
                run = &task;
            } else {
                run = TakeOldest();
            }
            callerRunning_ = run != nullptr;
        }
        // The runner number workers_.size() marks the caller; Run clears callerRunning_ under the
        // lock when such a task ends.
        if (run) Run(*run, workers_.size());
        else finished_.Await();
    }
}

std::exception_ptr TaskQueue::Settle(Task& task) {
    for (;;) {
        {
            ThreadLock::Held held(lock_);
            switch (task.state_) {
                case Task::State::Idle:
                    return nullptr;
                case Task::State::Queued:
                    Remove(task);
                    task.state_ = Task::State::Idle;
                    return nullptr;
                case Task::State::Done:
                    task.state_ = Task::State::Idle;
                    return std::exchange(task.failure_, nullptr);
                case Task::State::Running:
                    break;
            }
        }
        // finished_ may be raised by the end of another task, so the state is read again after
        // each wake.
        finished_.Await();
    }
}

void TaskQueue::Drain(size_t index) {
    for (;;) {
        Task* task;
        {
            ThreadLock::Held held(lock_);
            task = TakeOldest();
            if (!task) {
                draining_[index] = false;
                return;
            }
        }
        Run(*task, index);
        // Raised only after Run has marked the task Done under the lock, so a waiter that wakes
        // sees the new state.
        finished_.Raise();
    }
}

void TaskQueue::Run(Task& task, size_t runner) {
    std::exception_ptr failure;
    try {
        task.work_(runner);
    } catch (...) {
        failure = std::current_exception();
    }
    ThreadLock::Held held(lock_);
    task.failure_ = failure;
    task.state_ = Task::State::Done;
    if (runner == workers_.size()) callerRunning_ = false;
}

TaskQueue::Task* TaskQueue::TakeOldest() {
    if (queued_.empty()) return nullptr;
    Task* task = queued_.front();
    queued_.pop_front();
    task->state_ = Task::State::Running;
    return task;
}

// Callers hold lock_ and have seen the task Queued, so it is in queued_.
void TaskQueue::Remove(Task& task) { queued_.erase(std::find(queued_.begin(), queued_.end(), &task)); }

}  // namespace lha
