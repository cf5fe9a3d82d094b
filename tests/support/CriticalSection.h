#pragma once
// A lock for test support code. The Windows tree's C++ runtime has no std::mutex;
// this one meets BasicLockable, so std::lock_guard takes it.

#include <windows.h>

namespace testsupport {

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

}  // namespace testsupport
