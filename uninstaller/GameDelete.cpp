// gamedelete.exe: started from the system's list of installed programs with
// the path of a game's install-data file, it asks once and then removes the
// game's folder, its Programs-menu shortcut with the shortcut folders that
// become empty, and its uninstall entry. It reports nothing after the question.
//
// Started as `gamedelete.exe /quiet "<install-data path>"` (by package tools,
// from the entry's QuietUninstallString) it asks nothing, removes nothing at
// all unless every value passes the removal's scope rules, and tells the
// outcome by its exit code.

#include "platform/CommandLine.h"
#include "platform/FolderTree.h"
#include "platform/Handle.h"
#include "uninstaller/InstallData.h"
#include "platform/PathText.h"
#include "uninstaller/Question.h"
#include "uninstaller/RegistryTree.h"
#include "uninstaller/RemovalScope.h"
#include "uninstaller/ShellFolders.h"

#include <windows.h>
#include <shlobj.h>

namespace gamedelete {

namespace {

// The exit codes of the quiet removal; the interactive one always ends with 0.
enum ExitCode : int {
    kRemoved = 0,
    kBadCommandLine = 1,  // /quiet without a path
    kNoInstallData = 2,   // the install-data file is missing, unreadable or names no title
    kOutOfScope = 3,      // a value the scope rules refuse: nothing was removed
    kLeftBehind = 4,      // the folder, the shortcut or the entry is still there
};

// Deletes the shortcut file and then the folders of its name that are empty,
// innermost first and at most two of them: Qelvar\게임\Title.lnk tries
// Qelvar\게임 and Qelvar. The Programs folder itself is never tried.
void RemoveShortcut(const std::string& shortcutName) {
    std::optional<std::string> programs = GetSpecialFolder(CSIDL_PROGRAMS);
    if (!programs) return;
    DeleteFileA((*programs + shortcutName).c_str());
    std::string folder = platform::ExtractFolderPart(shortcutName);
    for (int level = 0; level < 2 && !folder.empty(); ++level) {
        std::string path = *programs + folder;
        if (!platform::IsReparsePoint(path)) RemoveDirectoryA(path.c_str());
        folder = platform::ExtractFolderPart(folder);
    }
}

// Removes the game folder, and the shortcut and the entry where their names
// pass the scope rules.
void RemoveGame(const std::string& gameFolder, const InstallData& data) {
    platform::DeleteFolderTree(gameFolder, platform::FileAttributes::Keep);
    if (IsShortcutNameInScope(data.shortcutName)) RemoveShortcut(data.shortcutName);
    if (std::optional<std::string> key = UninstallKeyInScope(data.uninstallKeyName))
        DeleteKeyTree(HKEY_LOCAL_MACHINE, *key);
}

void RunUninstall(const std::string& installDataPath) {
    InstallData data = ReadInstallData(installDataPath);
    std::string gameFolder = platform::ExtractFolderPart(installDataPath);
    if (data.title.empty()) return;
    // No removal at all for a folder that cannot be a game's own.
    if (!IsGameFolderRemovable(gameFolder)) return;
    if (!AskToUninstall(data.title)) return;
    RemoveGame(gameFolder, data);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool KeyExists(const std::string& key) {
    platform::RegistryKey opened;
    const bool exists = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, opened.Put()) == ERROR_SUCCESS;
    // What a failed open left in the handle is not a key to close.
    if (!exists) opened.Release();
    return exists;
}

ExitCode RunQuietUninstall(const std::string& installDataPath) {
    if (!Exists(installDataPath)) return kNoInstallData;
    InstallData data = ReadInstallData(installDataPath);
    if (data.title.empty()) return kNoInstallData;
    const std::string gameFolder = platform::ExtractFolderPart(installDataPath);
    // A value that was tampered with stops the whole removal, not just its own part.
    std::optional<std::string> key = UninstallKeyInScope(data.uninstallKeyName);
    if (!IsGameFolderRemovable(gameFolder) || (!data.uninstallKeyName.empty() && !key) ||
        (!data.shortcutName.empty() && !IsShortcutNameInScope(data.shortcutName)))
        return kOutOfScope;
    RemoveGame(gameFolder, data);

    std::optional<std::string> programs = GetSpecialFolder(CSIDL_PROGRAMS);
    const bool shortcutLeft = !data.shortcutName.empty() && (!programs || Exists(*programs + data.shortcutName));
    return Exists(gameFolder) || shortcutLeft || (key && KeyExists(*key)) ? kLeftBehind : kRemoved;
}

bool IsQuietSwitch(const std::string& argument) {
    return !argument.empty() && (argument[0] == '/' || argument[0] == '-') &&
           platform::EqualIgnoringAsciiCase(std::string_view(argument).substr(1), "quiet");
}

}  // namespace

}  // namespace gamedelete

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace gamedelete;
    const char* commandLine = GetCommandLineA();
    std::optional<std::string> argument = platform::CommandLineArgument(commandLine, 1);
    if (!argument) return 0;
    if (!IsQuietSwitch(*argument)) {
        RunUninstall(*argument);
        return 0;
    }
    std::optional<std::string> installDataPath = platform::CommandLineArgument(commandLine, 2);
    return installDataPath && !installDataPath->empty() ? RunQuietUninstall(*installDataPath) : kBadCommandLine;
}
