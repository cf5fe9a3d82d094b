#include "tests/support/Process.h"

#include <stdexcept>

namespace testsupport {

ChildProcess::ChildProcess(const std::string& commandLine, const std::string& currentFolder,
                           const std::string& outputFile) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    platform::FileHandle output;
    if (!outputFile.empty()) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        output.Reset(CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0,
                                 nullptr));
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = startup.hStdError = output.Get();
    }
    PROCESS_INFORMATION created{};
    std::string line = commandLine;  // the call may write into it
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, output.IsValid(), 0, nullptr,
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

DWORD RunToEnd(const std::string& commandLine, DWORD timeoutMs, const std::string& currentFolder,
               const std::string& outputFile) {
    ChildProcess child(commandLine, currentFolder, outputFile);
    return child.Wait(timeoutMs) ? child.ExitCode() : ~0u;
}

}  // namespace testsupport
