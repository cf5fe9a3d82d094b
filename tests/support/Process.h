#pragma once
// Another program started by a test: its process owned through the
// platform's handle template, waited for and asked for its exit code.

#include "platform/Handle.h"

#include <string>

namespace testsupport {

class ChildProcess {
public:
    // Starts `commandLine` (bytes in the system code page) in `currentFolder`,
    // or in the test's own current folder when that is empty; what it writes
    // to its standard output and error goes to the file `outputFile` when one
    // is named. Raises std::runtime_error naming the command when it cannot
    // start.
    explicit ChildProcess(const std::string& commandLine, const std::string& currentFolder = "",
                          const std::string& outputFile = "");
    // Ends the process when it is still running: a test that failed half way
    // leaves nothing behind that waits for an answer.
    ~ChildProcess();
    ChildProcess(ChildProcess&&) noexcept = default;
    ChildProcess& operator=(ChildProcess&&) noexcept = default;

    DWORD Id() const noexcept { return id_; }
    HANDLE Handle() const noexcept { return process_.Get(); }

    // True once the process has ended; false when it still runs after `timeoutMs`.
    bool Wait(DWORD timeoutMs);
    bool Ended() const;
    // The exit code of the ended process; STILL_ACTIVE while it runs.
    DWORD ExitCode() const;

private:
    platform::KernelHandle process_;
    DWORD id_ = 0;
};

// Starts the command, waits for its end and gives its exit code; ~0 when it
// did not end within `timeoutMs` (it is ended then).
DWORD RunToEnd(const std::string& commandLine, DWORD timeoutMs = 60000, const std::string& currentFolder = "",
               const std::string& outputFile = "");

}  // namespace testsupport
