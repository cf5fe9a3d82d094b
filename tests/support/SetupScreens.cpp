#include "tests/support/SetupScreens.h"

#include <cwchar>
#include <string>

namespace testsupport {

namespace {

constexpr char kStartDialogClass[] = "TFormFirstDialog";
constexpr char kInstallFolderDialogClass[] = "TFormInstallPath";
constexpr wchar_t kApplicationTitle[] = L"세트 업";
// The archiver's failure box; its progress window has the same caption but no OK button.
constexpr wchar_t kArchiverTitle[] = L"압축 풀기";

struct Search {
    DWORD process;
    HWND found = nullptr;
};

// Sends the setup no message: the setup's thread answers a sent message only
// between its own steps, and a watcher that polls would slow it down.
BOOL CALLBACK Consider(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    wchar_t caption[64] = {};
    if (std::string(className) == "#32770") GetWindowTextW(window, caption, 64);
    if (std::string(className) == kStartDialogClass || std::string(className) == kInstallFolderDialogClass ||
        std::wstring(caption) == kApplicationTitle ||
        (std::wstring(caption) == kArchiverTitle && GetDlgItem(window, IDOK))) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindSetupScreen(DWORD processId) {
    Search search{processId};
    EnumWindows(Consider, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool IsStartDialog(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return std::string(name) == kStartDialogClass;
}

void SetCheckBoxes(HWND dialog, bool checked) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The option boxes lie inside a group box.
        for (HWND inner = GetWindow(child, GW_CHILD); inner; inner = GetWindow(inner, GW_HWNDNEXT)) {
            if ((GetWindowLongA(inner, GWL_STYLE) & BS_TYPEMASK) != BS_AUTOCHECKBOX) continue;
            if ((SendMessageA(inner, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked) SendMessageA(inner, BM_CLICK, 0, 0);
        }
    }
}

int PromptedDisk(const std::wstring& text) {
    int disk = 0;
    return swscanf(text.c_str(), L"%d 장째의", &disk) == 1 ? disk : 0;
}

}  // namespace testsupport
