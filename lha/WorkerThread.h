#pragma once
// One thread that runs the tasks handed to it, one at a time: for short
// tasks, much cheaper than starting a thread for each. The codec reaches the
// system's threads only through this class: natively the standard library's,
// in the Windows build Win32's own (its C++ runtime has no std::thread that
// runs on Windows XP, and XP has no condition variables).

#include <exception>
#include <functional>
#include <memory>

namespace lha {

class WorkerThread {
public:
    WorkerThread();
    // Waits for a task still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `task` on the thread. The task before must have been waited for
    // (ProgramFault otherwise).
    void Start(std::function<void()> task);
    // Returns once the task is done, with what it raised (null: nothing, or
    // no task since the last wait).
    std::exception_ptr Settle();
    // Returns once the task is done; raises what it raised.
    void Wait();
    bool Busy() const { return busy_; }

private:
    class Signal;  // wakes the one thread that waits for it
    class Thread;
    void Run();

    // Handed over through the signals: the caller writes a task before it
    // wakes the thread, the thread writes the failure before it says done.
    std::function<void()> task_;  // empty when the thread is woken: stop
    std::exception_ptr failure_;
    bool busy_ = false;  // a task was started and not waited for (only the caller's thread uses it)
    std::unique_ptr<Signal> wake_;
    std::unique_ptr<Signal> done_;
    std::unique_ptr<Thread> thread_;  // last: starts once the rest is made
};

}  // namespace lha
