#pragma once
// One thread that runs the tasks handed to it, one at a time: for short
// tasks, much cheaper than starting a thread for each; and the lock and
// signal with which threads hand work to each other. The codec reaches the
// system's threads only through this unit: natively the standard library's,
// in the Windows build Win32's own (its C++ runtime has no std::thread that
// runs on Windows XP, and XP has no condition variables).

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace lha {

// Wakes the one thread that waits for it; a signal raised while nobody waits
// is kept for the next wait.
class ThreadSignal {
public:
    ThreadSignal();
    ~ThreadSignal();
    ThreadSignal(const ThreadSignal&) = delete;
    ThreadSignal& operator=(const ThreadSignal&) = delete;

    void Raise();
    void Await();

private:
    class Parts;
    std::unique_ptr<Parts> parts_;
};

// A lock that one thread at a time holds.
class ThreadLock {
public:
    ThreadLock();
    ~ThreadLock();
    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;

    // Holds the lock for as long as it lives.
    class Held {
    public:
        explicit Held(ThreadLock& lock) : lock_(lock) { lock_.Take(); }
        ~Held() { lock_.Give(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        ThreadLock& lock_;
    };

private:
    void Take();
    void Give();
    class Parts;
    std::unique_ptr<Parts> parts_;
};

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

    // The processors the system runs threads on (at least one).
    static size_t Cores();

private:
    class Thread;
    void Run();

    // Handed over through the signals: the caller writes a task before it
    // wakes the thread, the thread writes the failure before it says done.
    std::function<void()> task_;  // empty when the thread is woken: stop
    std::exception_ptr failure_;
    bool busy_ = false;  // a task was started and not waited for (only the caller's thread uses it)
    ThreadSignal wake_;
    ThreadSignal done_;
    std::unique_ptr<Thread> thread_;  // last: starts once the rest is made
};

}  // namespace lha
