#include "setup/InstallLog.h"

#include "platform/Error.h"
#include "platform/Strings.h"

#include <windows.h>

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string LocalTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return platform::FormatText("%04u-%02u-%02u %02u:%02u:%02u.%03u", now.wYear, now.wMonth, now.wDay, now.wHour,
                                now.wMinute, now.wSecond, now.wMilliseconds);
}

std::string Utf8FromAnsi(const std::string& text) {
    const std::wstring wide = platform::WideFromAnsi(text);
    if (wide.empty()) return std::string();
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), result.data(), length, nullptr,
                        nullptr);
    return result;
}

}  // namespace

InstallLog::InstallLog(const std::string& path)
    : file_(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr)) {
    if (!file_) throw platform::FileCreateError(path);
    Write(kByteOrderMark);
}

void InstallLog::Write(const std::string& bytes) {
    DWORD written = 0;
    WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void InstallLog::Line(const std::string& text) {
    if (!file_) return;
    std::string line = LocalTime() + " ";
    for (char c : Utf8FromAnsi(text)) {
        // Every line ends with CR LF, which every Notepad takes.
        if (c == '\r') continue;
        line += c == '\n' ? "\r\n    " : std::string(1, c);
    }
    line += "\r\n";
    Write(line);
}
