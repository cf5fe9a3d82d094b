#pragma once
// One thread that runs the tasks handed to it, one at a time: for short
// tasks, much cheaper than starting a thread for each.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace lha {

class WorkerThread {
public:
    WorkerThread();
    // Waits for a task still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `task` on the thread. The task before must have been waited for
    // (std::logic_error otherwise).
    void Start(std::function<void()> task);
    // Returns once the task is done, with what it raised (null: nothing, or
    // no task since the last wait).
    std::exception_ptr Settle();
    // Returns once the task is done; raises what it raised.
    void Wait();
    bool Busy() const { return busy_; }

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> task_;  // set while a task waits to be run
    bool busy_ = false;           // a task was started and not waited for (only the caller's thread uses it)
    bool done_ = false;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: starts once the rest is made
};

}  // namespace lha
