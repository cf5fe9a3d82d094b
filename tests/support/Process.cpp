#include "tests/support/Process.h"

#include <stdexcept>

namespace testsupport {

ChildProcess::ChildProcess(const std::string& commandLine, const std::string& currentFolder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    std::string line = commandLine;  // the call may write into it
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &created))
        throw std::runtime_error("cannot start " + commandLine + " (error " + std::to_string(GetLastError()) + ")");
    process_.Reset(created.hProcess);
    platform::KernelHandle thread(created.hThread);
    id_ = created.dwProcessId;
}

ChildProcess::~ChildProcess() {
    if (process_ && !Ended()) {
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), 5000);
    }
}

bool ChildProcess::Wait(DWORD timeoutMs) { return WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0; }

bool ChildProcess::Ended() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0; }

DWORD ChildProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.Get(), &code);
    return code;
}

DWORD RunToEnd(const std::string& commandLine, DWORD timeoutMs, const std::string& currentFolder) {
    ChildProcess child(commandLine, currentFolder);
    return child.Wait(timeoutMs) ? child.ExitCode() : ~0u;
}

}  // namespace testsupport
