// The entry of UNLHA32.DLL: int WINAPI Unlha(owner, command line, output, output size).
// Nothing leaves it but its result: every failure becomes a result code and,
// when an output buffer is given, a message in it; a caller whose window
// shows the progress also sees the failure in a box.

#include "unlha32/CommandLine.h"
#include "unlha32/Extraction.h"
#include "unlha32/ProgressWindow.h"
#include "unlha32/ResourceIds.h"
#include "unlha32/ResultCode.h"

#include "lha/Error.h"
#include "platform/Strings.h"

#include <windows.h>

#include <memory>
#include <new>

extern "C" int WINAPI Unlha(HWND owner, LPCSTR commandLine, LPSTR output, DWORD outputSize);

namespace unlha32 {

namespace {

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Unlha), &module);
    return module;
}

std::string Text(UINT id) { return platform::LoadResString(id, ThisModule()); }

std::string Describe(ResultCode code, const std::string& detail) {
    std::string text = Text(IDS_RESULT_BASE + code);
    return detail.empty() ? text : text + ": " + detail;
}

// Copies at most size - 1 bytes and a NUL, never half of a double-byte character.
void WriteOutput(LPSTR output, DWORD size, const std::string& message) {
    if (!output || size == 0) return;
    size_t length = 0;
    while (length < message.size()) {
        size_t next = length + (IsDBCSLeadByte(static_cast<BYTE>(message[length])) ? 2 : 1);
        if (next > message.size() || next > size - 1) break;
        length = next;
    }
    CopyMemory(output, message.data(), length);
    output[length] = '\0';
}

// The caller's window shows the progress window while the job runs.
bool ShowsProgress(HWND owner, const Command& command) {
    return owner && command.showProgress && command.action != 'l';
}

std::unique_ptr<Progress> MakeProgress(HWND owner, const Command& command, uint64_t totalBytes) {
    if (ShowsProgress(owner, command))
        return std::make_unique<ProgressWindow>(ThisModule(), owner, command.archive, totalBytes);
    return std::make_unique<Progress>();
}

// The success message: how many files, and the links that were not created.
std::string Report(UINT id, const Done& done) {
    std::string text = platform::FormatText(Text(id).c_str(), static_cast<int>(done.files));
    if (done.links.empty()) return text;
    text += "\r\n" + platform::FormatText(Text(IDS_LINKS_SKIPPED).c_str(), static_cast<int>(done.links.size()));
    for (size_t i = 0; i < done.links.size(); ++i) text += (i ? ", " : " ") + done.links[i];
    return text;
}

// A caller who has the progress shown sees a failure too, in a box owned by
// its window; a cancel needs no box, the person asked for it.
void ShowFailure(HWND owner, ResultCode code, const std::string& message) {
    if (code == kSuccess || code == kCancelled) return;
    MessageBoxA(owner, message.c_str(), Text(IDS_FAILURE_CAPTION).c_str(), MB_OK | MB_ICONERROR);
}

std::string Run(HWND owner, const Command& command) {
    if (command.action == 'l') return ListArchive(command);
    ProgressMaker makeProgress = [&](uint64_t totalBytes) { return MakeProgress(owner, command, totalBytes); };
    if (command.action == 't') return Report(IDS_TESTED, TestArchive(command, makeProgress));
    return Report(IDS_EXTRACTED, ExtractArchive(command, makeProgress));
}

}  // namespace

}  // namespace unlha32

extern "C" int WINAPI Unlha(HWND owner, LPCSTR commandLine, LPSTR output, DWORD outputSize) {
    using namespace unlha32;
    ResultCode code = kSuccess;
    std::string message;
    bool shown = false;  // a failure is shown in a box, as the progress window was
    try {
        const Command command = ParseCommand(commandLine ? commandLine : "");
        shown = ShowsProgress(owner, command) && command.showFailure;
        message = Run(owner, command);
    } catch (const Failure& failure) {
        code = failure.Code();
        message = Describe(code, code == kCancelled ? "" : failure.what());
    } catch (const lha::Error& error) {
        code = CodeOf(error.Kind());
        message = Describe(code, error.what());
    } catch (const std::bad_alloc&) {
        code = kCannotWrite;
        message = Describe(code, "out of memory");
    } catch (...) {
        code = kDamagedArchive;
        message = Describe(code, "");
    }
    WriteOutput(output, outputSize, message);
    if (shown) ShowFailure(owner, code, message);
    return code;
}
