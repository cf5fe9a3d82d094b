// Forced into GoogleTest and the test programs of the Windows tree, never into
// the shipped programs: GoogleTest's thread safety needs std::mutex and
// std::condition_variable, which the win32 thread model's C++ runtime (chosen
// so that the programs run on Windows XP) lacks. Both are made here from
// Win32 primitives; the tests run on Wine, which has condition variables.
#pragma once
#ifdef __cplusplus
// Condition variables came with Windows Vista; test programs only.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include <windows.h>

#include <bits/std_mutex.h>
#include <bits/unique_lock.h>

namespace std {

class mutex {
public:
    mutex() { InitializeSRWLock(&lock_); }
    mutex(const mutex&) = delete;
    mutex& operator=(const mutex&) = delete;
    void lock() { AcquireSRWLockExclusive(&lock_); }
    bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != FALSE; }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }
    SRWLOCK* native_handle() { return &lock_; }

private:
    SRWLOCK lock_;
};

class condition_variable {
public:
    condition_variable() { InitializeConditionVariable(&condition_); }
    condition_variable(const condition_variable&) = delete;
    condition_variable& operator=(const condition_variable&) = delete;
    void notify_one() { WakeConditionVariable(&condition_); }
    void notify_all() { WakeAllConditionVariable(&condition_); }
    void wait(unique_lock<mutex>& lock) { SleepConditionVariableSRW(&condition_, lock.mutex()->native_handle(), INFINITE, 0); }
    template <typename Predicate>
    void wait(unique_lock<mutex>& lock, Predicate done) {
        while (!done()) wait(lock);
    }

private:
    CONDITION_VARIABLE condition_;
};

}  // namespace std
#endif
