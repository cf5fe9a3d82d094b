/*
 * Holds the installation steps that use no window, called by both the background form's Install
 * and the unattended run. FormInstallPaths derives every path of one run from the base folder and
 * the project name. Those paths then feed the archiver command, the working folder preparation and
 * the uninstall entry. The uninstaller is versioned by its packed file time, so that several games
 * share one copy. WorkingFolderTurn, a named mutex, keeps two setups from using the working folder
 * at once.
 */
#include "setup/SetupSteps.h"

#include "dialogs/FirstDialog.h"
#include "helpers/HelperUtils.h"
#include "medium/Contract.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/FolderTree.h"
#include "platform/IniFile.h"
#include "platform/PathText.h"
#include "platform/Registry.h"
#include "platform/Resource.h"
#include "platform/Strings.h"
#include "resources/StringIds.h"
#include "setup/SetupMain.h"

#include <shlobj.h>

#include <cstdint>

using namespace platform;

namespace {

constexpr char kUninstallerFileName[] = "gamedelete.exe";
constexpr char kUninstallerResource[] = "GAMEDELETE";
// The project name is appended after the prefix's closing space to make one key per game.
constexpr char kUninstallKeyPrefix[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Qelvar ";
constexpr char kInstallDataSection[] = "Install Data";

// A file's last-write time as local time packed into the 32-bit MS-DOS form
// (date in the high word, two-second resolution); -1 when the file is missing,
// is a folder or has a time outside that form.
std::int32_t PackedFileAge(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    WORD date = 0, time = 0;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
        !FileTimeToDosDateTime(&local, &date, &time))
        return -1;
    // The date word is widened to unsigned before the shift, so moving it into bits 16 to 31 never
    // overflows a signed int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(date) << 16 | time);
}

// Undoes PackedFileAge: the high word is the date and the low word the time, converted from local
// time back to UTC for the file's timestamp.
FILETIME FileTimeFromPacked(std::int32_t packed) {
    const auto bits = static_cast<std::uint32_t>(packed);
    FILETIME local{}, universal{};
    DosDateTimeToFileTime(static_cast<WORD>(bits >> 16), static_cast<WORD>(bits & 0xFFFF), &local);
    LocalFileTimeToFileTime(&local, &universal);
    return universal;
}

std::string ProgramFilePath() {
    char buffer[MAX_PATH] = {};
    // The zeroed buffer makes a failed call give an empty path.
    GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return buffer;
}

}  // namespace

bool IsUsableProjectName(const std::string& projectName) {
    return medium::IsProjectName(projectName, IsSystemLeadByte);
}

InstallPaths FormInstallPaths(const std::string& baseFolder, const std::string& projectName) {
    InstallPaths paths;
    paths.setupFolder = helpers::GetSetupFolder();
    // The base folder must end with a backslash: "C:\Games\" and "Demo" give "C:\Games\Demo\".
    paths.installFolder = baseFolder + projectName + "\\";
    // The working folder has no final backslash, so the archive path adds one.
    paths.workingFolder = helpers::GetTempFolder() + "Qelvar_TEMP\\GameDisk";
    paths.archivePath = paths.workingFolder + "\\" + medium::ArchiveName(projectName);
    paths.runtimePath = paths.installFolder + medium::kRuntimeProgram;
    // For example, "C:\Games\Demo\game.exe" becomes "C:\Games\Demo\game.ind".
    paths.installDataPath = ChangeFileExt(paths.runtimePath, ".ind");
    return paths;
}

// If the body throws after a successful load, the fully built library_ member is still destroyed,
// so its handle does not outlive the failed object.
ArchiverLibrary::ArchiverLibrary() : library_(LoadLibraryA(medium::kArchiverLibrary)) {
    if (!library_) throw Error(LoadResString(IDS_CANNOT_LOAD_ARCHIVER));
    FARPROC entry = GetProcAddress(library_.Get(), "Unlha");
    if (!entry) throw Error(LoadResString(IDS_ARCHIVER_INVALID));
    // The detour through void* converts the generic FARPROC into the entry's own signature.
    entry_ = reinterpret_cast<UnlhaFunction>(reinterpret_cast<void*>(entry));
}

std::string UnpackCommand(const InstallPaths& paths, ArchiverWindows windows) {
    // Every mode passes "-+"; ProgressOnly adds "-q" and None adds "-n".
    const char* options = windows == ArchiverWindows::ProgressAndFailure ? "-+"
                          : windows == ArchiverWindows::ProgressOnly    ? "-+ -q"
                                                                        : "-+ -n";
    // Both paths are quoted so that folders with spaces stay single arguments.
    return FormatText("x %s \"%s\" \"%s\"", options, paths.archivePath.c_str(), paths.installFolder.c_str());
}

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder with that name counts as missing, as does a path whose attributes cannot be read.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void SaveOptions(bool registerProgram, bool prepareUninstall) {
    Registry key = OpenProductKey();
    WriteOption(key, kRegisterProgramOptionValue, registerProgram);
    WriteOption(key, kPrepareUninstallOptionValue, prepareUninstall);
}

void PrepareWorkingFolder(const std::string& workingFolder) {
    // Removal comes first, so no file from an earlier run reaches the new archive or its join.
    RemoveFolderTree(workingFolder);
    helpers::CreateFolderPath(workingFolder);
}

std::string ShortcutName(const std::string& gameTitle) {
    // The data file written by WriteUninstallEntry uses this same name, so both refer to the one
    // shortcut file.
    return "Qelvar\\" + LoadResString(IDS_SHORTCUT_GAMES_FOLDER) + "\\" + gameTitle + ".lnk";
}

void SaveShortcut(const std::string& shortcutName, const std::string& target) {
    const std::string linkPath = helpers::GetProgramsFolder() + shortcutName;
    // A failure here shows as the save's error below.
    helpers::CreateFolderPath(ExtractFolderPart(linkPath));

    ComPtr<IUnknown> object;
    OleCheck(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                              object.PutVoid()));
    ComPtr<IShellLinkA> link;
    // A missing interface raises InterfaceError instead of an OLE error.
    if (FAILED(object.As(IID_IShellLinkA, link))) throw InterfaceError();
    ComPtr<IPersistFile> file;
    if (FAILED(link.As(IID_IPersistFile, file))) throw InterfaceError();
    OleCheck(link->SetPath(target.c_str()));
    // IPersistFile takes a wide path; TRUE makes the saved file the link object's current file.
    OleCheck(file->Save(WideFromAnsi(linkPath).c_str(), TRUE));
    Sleep(kShortcutSettleMs);
}

std::string UninstallerPath() { return helpers::GetWindowsFolder() + kUninstallerFileName; }

std::string UninstallKeyName(const std::string& projectName) { return kUninstallKeyPrefix + projectName; }

bool WriteUninstaller() {
    const std::string target = UninstallerPath();
    // One uninstaller serves every game, so an older setup program must not
    // replace a newer one. The packed times are compared as signed numbers.
    const std::int32_t programAge = PackedFileAge(ProgramFilePath());
    // A missing target is always written. Otherwise an existing uninstaller with the same or a
    // later packed time stays and the result is false.
    if (FileExists(target) && programAge <= PackedFileAge(target)) return false;

    // The uninstaller is carried as an RCDATA resource of this program.
    const std::string_view program = ProgramResource(kUninstallerResource, RT_RCDATA);
    FileStream file(target, FileMode::Create);
    file.WriteBuffer(program.data(), program.size());
    // Equal times keep a later run of this program from writing it again.
    file.SetModificationTime(FileTimeFromPacked(programAge));
    return true;
}

void WriteUninstallEntry(const std::string& projectName, const std::string& gameTitle,
                         const std::string& installDataPath, const std::string& runtimePath) {
    const std::string keyName = UninstallKeyName(projectName);
    // The data file is written before the registry, so a registry failure leaves the file in
    // place.
    IniFile installData(installDataPath);
    installData.WriteString(kInstallDataSection, "Title", gameTitle);
    installData.WriteString(kInstallDataSection, "UninstallKeyName", keyName);
    installData.WriteString(kInstallDataSection, "ShortcutName", ShortcutName(gameTitle));

    Registry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // A key that could not be opened makes the first write below fail.
    registry.OpenKey(keyName, true);
    registry.WriteString("DisplayName", "Qelvar - " + gameTitle);
    registry.WriteString("DisplayIcon", runtimePath);
    const std::string uninstaller = UninstallerPath();
    // For example: C:\Windows\gamedelete.exe "C:\Games\Demo\game.ind", with the uninstaller's path
    // unquoted.
    registry.WriteString("UninstallString", FormatText("%s \"%s\"", uninstaller.c_str(), installDataPath.c_str()));
    // Package tools run this one to remove the game without a question.
    registry.WriteString("QuietUninstallString",
                         FormatText("%s /quiet \"%s\"", uninstaller.c_str(), installDataPath.c_str()));
}

// Every setup opens the same named mutex, none owning it at first. If creation fails, mutex_ stays
// empty and neither take method waits.
WorkingFolderTurn::WorkingFolderTurn() : mutex_(CreateMutexA(nullptr, FALSE, "Qelvar setup working folder")) {}

WorkingFolderTurn::~WorkingFolderTurn() {
    // Only a taken turn is released, so a turn that was never won is never given up.
    if (taken_) ReleaseMutex(mutex_.Get());
}

bool WorkingFolderTurn::TryTake() {
    // Without the mutex there is nothing to wait for.
    if (!mutex_) return true;
    const DWORD result = WaitForSingleObject(mutex_.Get(), 0);
    // A zero timeout tests without blocking. An abandoned mutex, left by a setup that died, counts
    // as won.
    taken_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    return taken_;
}

void WorkingFolderTurn::Take(bool pumpMessages) {
    // Returning when already taken avoids owning the mutex twice, which the destructor's single
    // release could not undo.
    if (!mutex_ || taken_) return;
    HANDLE mutex = mutex_.Get();
    for (;;) {
        // WAIT_OBJECT_0 + 1 means input arrived for this thread. The messages are handled and the
        // wait starts again.
        const DWORD result = pumpMessages ? MsgWaitForMultipleObjects(1, &mutex, FALSE, INFINITE, QS_ALLINPUT)
                                          : WaitForSingleObject(mutex, INFINITE);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0) break;
        // A wait that fails goes on without the turn rather than hang.
        if (result != WAIT_OBJECT_0 + 1) return;
        platform::Application::Instance().ProcessMessages();
    }
    taken_ = true;
}
