#include "lha/WorkerThread.h"

#include <stdexcept>
#include <utility>

namespace lha {

WorkerThread::WorkerThread() : thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WorkerThread::Start(std::function<void()> task) {
    // A second task would take the place of the first, and its caller would wait for the wrong one.
    if (busy_) throw std::logic_error("WorkerThread: a task started before the last one was waited for");
    {
        std::lock_guard lock(mutex_);
        task_ = std::move(task);
        done_ = false;
        failure_ = nullptr;
    }
    busy_ = true;
    changed_.notify_all();
}

std::exception_ptr WorkerThread::Settle() {
    if (!busy_) return nullptr;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    busy_ = false;
    return std::exchange(failure_, nullptr);
}

void WorkerThread::Wait() {
    if (std::exception_ptr failure = Settle()) std::rethrow_exception(failure);
}

void WorkerThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || task_; });
        // A task started before the stop is run first: its caller waits for it.
        if (!task_) return;
        std::function<void()> task = std::move(task_);
        task_ = nullptr;
        lock.unlock();
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        done_ = true;
        changed_.notify_all();
    }
}

}  // namespace lha
