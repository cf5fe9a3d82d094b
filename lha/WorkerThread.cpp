/*
 * Gives ThreadSignal, ThreadLock and WorkerThread one implementation per platform: Win32 events,
 * critical sections and _beginthreadex threads, or standard mutexes, condition variables and
 * std::thread. A WorkerThread's thread loops in Run: it sleeps on wake_ until a task is placed in
 * task_, runs it, stores any exception in failure_, and raises done_. The owner's Start and Settle
 * pair with those two signals, and an empty task_ ends the loop.
 */
#include "lha/WorkerThread.h"

#include "lha/Error.h"

#include <algorithm>
#include <utility>

// The only place where the build's kind of threads is chosen.
#ifdef _WIN32
#include <windows.h>
#include <process.h>
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace lha {

#ifdef _WIN32

class ThreadSignal::Parts {
public:
    // Auto-reset and not signalled at first: a SetEvent with nobody waiting stays set until one
    // WaitForSingleObject takes it, as the kept flag does in the standard-library version.
    Parts() : event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
        if (!event_) throw TextError("cannot make an event for a thread");
    }
    ~Parts() { CloseHandle(event_); }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    void Raise() { SetEvent(event_); }
    void Await() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;  // auto-reset: a wait takes the signal
};

class ThreadLock::Parts {
public:
    Parts() { InitializeCriticalSection(&section_); }
    ~Parts() { DeleteCriticalSection(&section_); }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    void Take() { EnterCriticalSection(&section_); }
    void Give() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

size_t WorkerThread::Cores() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return system.dwNumberOfProcessors > 0 ? system.dwNumberOfProcessors : 1;
}

class WorkerThread::Thread {
public:
    // _beginthreadex rather than CreateThread: the C runtime's per-thread data
    // is set up and freed with the thread.
    explicit Thread(WorkerThread& worker)
        : handle_(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Main, &worker, 0, nullptr))) {
        if (!handle_) throw TextError("cannot start a thread");
    }
    ~Thread() {
        WaitForSingleObject(handle_, INFINITE);
        CloseHandle(handle_);
    }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

private:
    static unsigned __stdcall Main(void* worker) {
        static_cast<WorkerThread*>(worker)->Run();
        return 0;
    }

    HANDLE handle_;
};


#else

class ThreadSignal::Parts {
public:
    void Raise() {
        {
            std::lock_guard lock(mutex_);
            raised_ = true;
        }
        changed_.notify_one();
    }
    void Await() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return raised_; });
        // Clearing the flag after the wait makes one Raise wake one Await; several Raises before a
        // wait count as one.
        raised_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

class ThreadLock::Parts {
public:
    void Take() { mutex_.lock(); }
    void Give() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

// hardware_concurrency returns 0 when it cannot tell; max makes the result at least 1.
size_t WorkerThread::Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

class WorkerThread::Thread {
public:
    explicit Thread(WorkerThread& worker) : thread_([&worker] { worker.Run(); }) {}
    ~Thread() { thread_.join(); }

private:
    std::thread thread_;
};


#endif

ThreadSignal::ThreadSignal() : parts_(std::make_unique<Parts>()) {}
ThreadSignal::~ThreadSignal() = default;
void ThreadSignal::Raise() { parts_->Raise(); }
void ThreadSignal::Await() { parts_->Await(); }

ThreadLock::ThreadLock() : parts_(std::make_unique<Parts>()) {}
ThreadLock::~ThreadLock() = default;
void ThreadLock::Take() { parts_->Take(); }
void ThreadLock::Give() { parts_->Give(); }

// The thread starts here and blocks in Run on wake_ until Start or the destructor raises it.
WorkerThread::WorkerThread() : thread_(std::make_unique<Thread>(*this)) {}

WorkerThread::~WorkerThread() {
    // A task started before is run to its end: its caller's data lives until then.
    Settle();
    wake_.Raise();  // with no task: the thread ends
    // Resetting joins the thread, which has left Run on the empty task_, before the signals it
    // uses are destroyed.
    thread_.reset();
}

void WorkerThread::Start(std::function<void()> task) {
    // A second task would take the place of the first, and its caller would wait for the wrong one.
    if (busy_) throw ProgramFault("WorkerThread: a task started before the last one was waited for");
    task_ = std::move(task);
    busy_ = true;
    wake_.Raise();
}

std::exception_ptr WorkerThread::Settle() {
    if (!busy_) return nullptr;
    done_.Await();
    busy_ = false;
    return std::exchange(failure_, nullptr);
}

void WorkerThread::Wait() {
    if (std::exception_ptr failure = Settle()) std::rethrow_exception(failure);
}

void WorkerThread::Run() {
    for (;;) {
        wake_.Await();
        std::function<void()> task = std::exchange(task_, nullptr);
        // The exchange leaves task_ empty, so a wake with no Start before it, as the destructor's,
        // ends the thread.
        if (!task) return;
        try {
            task();
        } catch (...) {
            failure_ = std::current_exception();
        }
        // failure_ is written before done_ is raised, so Settle reads it after its Await; it stays
        // null for a task that returned, since Settle clears it each time.
        done_.Raise();
    }
}

}  // namespace lha
