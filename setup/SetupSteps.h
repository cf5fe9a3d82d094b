#pragma once
// The steps of an installation that need no window of their own, shared by
// the background form's installation and the unattended one.

#include "platform/Handle.h"

#include <windows.h>

#include <string>

// The shell takes up a new Start-menu entry a moment after it was saved; the
// setup waits this long after saving its shortcut, so that the entry appears
// before the completion message.
inline constexpr DWORD kShortcutSettleMs = 1200;

// The archiver library's one entry.
using UnlhaFunction = int(WINAPI*)(HWND owner, LPCSTR commandLine, LPSTR output, DWORD outputSize);

// The places one installation works with; each folder but the working folder
// ends with a backslash.
struct InstallPaths {
    std::string setupFolder;    // where the archive or its volumes lie
    std::string installFolder;  // base folder + project name
    std::string workingFolder;  // Qelvar_TEMP\GameDisk below the temporary folder
    std::string archivePath;    // the archive in the working folder
    std::string runtimePath;    // the game's runtime in the install folder
    std::string installDataPath;  // beside the runtime, with the extension ".ind"
};

// Whether the settings' project name, in the system's code page, can name
// the game's folder, its archive and its uninstall key: one plain file name.
// Any other, ".." or "C:\Games" among them, names no game.
bool IsUsableProjectName(const std::string& projectName);

InstallPaths FormInstallPaths(const std::string& baseFolder, const std::string& projectName);

// UNLHA32.DLL loaded and its entry "Unlha" found, for the object's lifetime.
// Raises "UNLHA32.DLL 파일을 로드할 수 없습니다." or "UNLHA32.DLL 파일이 부정합니다.".
class ArchiverLibrary {
public:
    ArchiverLibrary();
    HMODULE Module() const noexcept { return library_.Get(); }
    UnlhaFunction Entry() const noexcept { return entry_; }

private:
    platform::ModuleHandle library_;
    UnlhaFunction entry_ = nullptr;
};

// What the archiver shows under its owner window while it unpacks.
enum class ArchiverWindows {
    ProgressAndFailure,  // its progress window, and a box when it fails
    ProgressOnly,        // its progress window; a failure goes to the result alone
    None,
};

// The archiver's extract command for the archive and the install folder.
std::string UnpackCommand(const InstallPaths& paths, ArchiverWindows windows);

bool FileExists(const std::string& path);

// Writes both options into the product key as "1" or "0".
void SaveOptions(bool registerProgram, bool prepareUninstall);

// Empties and removes what an earlier run left in the working folder, then
// makes it anew; a folder that could not be made shows as the copy's failure.
void PrepareWorkingFolder(const std::string& workingFolder);

// The game's shortcut relative to the Programs folder:
// "Qelvar\게임\" + title + ".lnk".
std::string ShortcutName(const std::string& gameTitle);

// Saves a shortcut to `target` under the current user's Programs folder,
// creating its folders first. A failing shell call raises its OLE error.
void SaveShortcut(const std::string& shortcutName, const std::string& target);

// The uninstaller in the Windows folder.
std::string UninstallerPath();
// The uninstall entry's key below HKEY_LOCAL_MACHINE.
std::string UninstallKeyName(const std::string& projectName);

// Writes the program's own uninstaller into the Windows folder unless one at
// least as new as this program is there already; true when it was written.
bool WriteUninstaller();

// Writes the install-data file and the uninstall entry (its command lines for
// a person and for a script among them). Each failure raises its error at
// once; what was written before stays.
void WriteUninstallEntry(const std::string& projectName, const std::string& gameTitle,
                         const std::string& installDataPath, const std::string& runtimePath);

// The working folder serves one setup at a time: a second setup of this
// session waits for its turn until the first has ended (a setup that died
// passes its turn on). The turn is released with the object.
class WorkingFolderTurn {
public:
    WorkingFolderTurn();
    ~WorkingFolderTurn();
    WorkingFolderTurn(const WorkingFolderTurn&) = delete;
    WorkingFolderTurn& operator=(const WorkingFolderTurn&) = delete;

    // Takes the turn if it is free now.
    bool TryTake();
    // Waits until the turn is taken; `pumpMessages` keeps this thread's
    // windows painted and answering meanwhile.
    void Take(bool pumpMessages);

private:
    platform::KernelHandle mutex_;
    bool taken_ = false;
};
