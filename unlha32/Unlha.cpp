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

// The system's own text for an error code, in the system's language; empty
// when it has none.
std::string SystemText(DWORD code) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
    return std::string(text, length);
}

// What went wrong in the words of the string table, with its details: the
// member, the file, the system's text. The codec's own message is English,
// for developers, and stays out.
std::string Details(const lha::Error& error) {
    std::string detail = error.Member();
    if (!error.File().empty()) detail += (detail.empty() ? "" : ": ") + error.File();
    std::string system = error.SystemCode() ? SystemText(error.SystemCode()) : std::string();
    if (!system.empty()) detail += (detail.empty() ? "" : " ") + ("(" + system + ")");
    return detail;
}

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

// The success message: how many files, the links that were not created and
// the members whose names were changed.
std::string Report(UINT id, const Done& done) {
    std::string text = platform::FormatText(Text(id).c_str(), static_cast<int>(done.files));
    if (!done.links.empty()) {
        text += "\r\n" + platform::FormatText(Text(IDS_LINKS_SKIPPED).c_str(), static_cast<int>(done.links.size()));
        for (size_t i = 0; i < done.links.size(); ++i) text += (i ? ", " : " ") + done.links[i];
    }
    if (!done.renamed.empty()) {
        text += "\r\n" + platform::FormatText(Text(IDS_RENAMED).c_str(), static_cast<int>(done.renamed.size()));
        const std::string renamedAs = Text(IDS_RENAMED_AS);
        for (size_t i = 0; i < done.renamed.size(); ++i)
            text += (i ? ", " : " ") + platform::FormatText(renamedAs.c_str(), done.renamed[i].first.c_str(),
                                                             done.renamed[i].second.c_str());
    }
    return text;
}

// Where a failure is told: the output buffer, and for a caller who has the
// progress shown, a box owned by its window.
struct Audience {
    HWND owner;
    bool shown;
    LPSTR output;
    DWORD outputSize;
};

// Tells the failure `code` with the detail that `detail()` gives, and returns
// the code. Raises nothing: it runs inside the entry's catch clauses. A
// cancel needs no box, the person asked for it.
template <typename Detail>
int Fail(const Audience& audience, ResultCode code, Detail&& detail) noexcept {
    try {
        const std::string message = Describe(code, code == kCancelled ? std::string() : detail());
        WriteOutput(audience.output, audience.outputSize, message);
        if (audience.shown && code != kCancelled)
            MessageBoxA(audience.owner, message.c_str(), Text(IDS_FAILURE_CAPTION).c_str(), MB_OK | MB_ICONERROR);
    } catch (...) {
        WriteOutput(audience.output, audience.outputSize, "");  // no memory left even for the message
    }
    return code;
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
    Audience audience{owner, false, output, outputSize};
    try {
        const Command command = ParseCommand(commandLine ? commandLine : "");
        audience.shown = ShowsProgress(owner, command) && command.showFailure;
        WriteOutput(output, outputSize, Run(owner, command));
        return kSuccess;
    } catch (const Failure& failure) {
        return Fail(audience, failure.Code(), [&] { return std::string(failure.what()); });
    } catch (const lha::Error& error) {
        return Fail(audience, CodeOf(error.Kind()), [&] { return Details(error); });
    } catch (const std::bad_alloc&) {
        return Fail(audience, kCannotWrite, [] { return SystemText(ERROR_NOT_ENOUGH_MEMORY); });
    } catch (...) {
        return Fail(audience, kDamagedArchive, [] { return Text(IDS_UNEXPECTED); });
    }
}
