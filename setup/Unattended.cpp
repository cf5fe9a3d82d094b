/*
 * Installs without questions and ends with an exit code and a log of every step. ReadSettings
 * fills the project name, title and disk count that Install relies on, or records the no-game
 * result. Run calls Install, whose steps go through Guarded so that any error becomes a
 * StepFailure with that step's exit code. Objects with destructors hold COM, the error mode, the
 * hourglass, the working-folder turn and the working folder for one run and release them on every
 * way out.
 */
#include "setup/Unattended.h"

#include "controls/FileOperation.h"
#include "dialogs/FirstDialog.h"
#include "dialogs/InstallPath.h"
#include "helpers/HelperUtils.h"
#include "medium/Contract.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "platform/WinControl.h"
#include "resources/StringIds.h"
#include "setup/SetupMain.h"
#include "unlha32/ResultCode.h"

#include <objbase.h>

using namespace platform;

namespace {

// An error that ends the installation with its exit code.
class StepFailure : public Error {
public:
    StepFailure(int exitCode, std::string message) : Error(std::move(message)), exitCode_(exitCode) {}
    int ExitCode() const noexcept { return exitCode_; }

private:
    int exitCode_;
};

// Runs `step`; an error it raises ends the installation with `exitCode`.
template <typename Step>
auto Guarded(int exitCode, Step&& step) {
    // A StepFailure from a nested step passes through unchanged, so the innermost exit code wins.
    // Other errors get this step's code. Steps returning void work too.
    try {
        return step();
    } catch (const StepFailure&) {
        throw;
    } catch (const std::exception& error) {
        throw StepFailure(exitCode, ErrorBoxText(error));
    }
}

// COM for this thread while the installation runs (the shell-link object
// needs it); without a window the application object, which would do it, is
// never made.
class ComApartment {
public:
    // Only a successful call, including the already-initialized case, is paired with
    // CoUninitialize.
    ComApartment() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

// The working folder, emptied and made anew for the object's lifetime and
// removed on every way out.
class WorkingFolder {
public:
    explicit WorkingFolder(std::string path) : path_(std::move(path)) { PrepareWorkingFolder(path_); }
    ~WorkingFolder() { RemoveFolderTree(path_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::string path_;
};

// What the archiver's result means for the exit code.
int ExitCodeOfArchiver(int result) {
    switch (result) {
    case unlha32::kCannotWrite:
    case unlha32::kBadCommand: return kExitMachineFault;
    case unlha32::kCancelled: return kExitCancelled;
    default: return kExitMediumFault;
    }
}

std::string FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The size is only for the log, so a file that cannot be read shows as "?".
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return "?";
    // The high and low halves are joined into one 64-bit size.
    return std::to_string(static_cast<unsigned long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
}

bool CanRead(const std::string& path) {
    // Opening for reading proves the file is readable; the handle object is discarded at the end
    // of this expression.
    return static_cast<bool>(FileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

const char* OnOff(bool on) { return on ? "1" : "0"; }

}  // namespace

UnattendedInstall::UnattendedInstall(const Switches& switches, InstallLog& log) : switches_(switches), log_(log) {}

bool UnattendedInstall::ReadSettings() {
    const std::string path = SettingsFilePath();
    IniFile settings(path);
    projectName_ = settings.ReadString(medium::kSettingsSection, medium::kProjectNameKey, "");
    gameTitle_ = settings.ReadString(medium::kSettingsSection, medium::kGameTitleKey, "");
    diskNumber_ = settings.ReadInteger(medium::kSettingsSection, medium::kDiskNumberKey, 0);
    log_.Line(FormatResString(IDS_LOG_SETTINGS, path.c_str(), projectName_.c_str(), gameTitle_.c_str(),
                              static_cast<int>(diskNumber_)));
    // An empty name or title and an unusable name log different lines, but both end with
    // kExitNoGameNamed.
    if (projectName_.empty() || gameTitle_.empty())
        log_.Line(LoadResString(IDS_LOG_NO_GAME));
    else if (!IsUsableProjectName(projectName_))
        log_.Line(FormatResString(IDS_LOG_BAD_PROJECT_NAME, projectName_.c_str()));
    else
        return true;
    exitCode_ = kExitNoGameNamed;
    // The result line is logged at once, so the log ends with it although nothing was installed.
    LogResult();
    return false;
}

void UnattendedInstall::Run(WinControl* window) {
    try {
        Install(window);
        // Set only after every step of Install has returned.
        exitCode_ = kExitInstalled;
    } catch (const StepFailure& failure) {
        log_.Line(FormatResString(IDS_LOG_ERROR, failure.Message().c_str()));
        exitCode_ = failure.ExitCode();
    } catch (const std::exception& error) {
        // An error outside any guarded step counts as a machine fault. Abandon logs the result
        // itself, hence the early return.
        Abandon(error);
        return;
    }
    LogResult();
}

void UnattendedInstall::Abandon(const std::exception& error) {
    log_.Line(FormatResString(IDS_LOG_ERROR, ErrorBoxText(error).c_str()));
    exitCode_ = kExitMachineFault;
    LogResult();
}

void UnattendedInstall::LogResult() {
    // kExitInstalled logs the completion text; any other code logs the abandon text beside its
    // number.
    log_.Line(FormatResString(IDS_LOG_RESULT,
                              LoadResString(exitCode_ == kExitInstalled ? IDS_INSTALL_COMPLETE : IDS_INSTALL_ABANDONED)
                                  .c_str(),
                              exitCode_));
}

void UnattendedInstall::Install(WinControl* window) {
    ComApartment com;
    // A drive without its medium fails at once rather than ask for it.
    const helpers::QuietErrorMode quietErrors;
    std::optional<HourGlassScope> hourGlass;
    // The hourglass is shown only when there is a window.
    if (window) hourGlass.emplace();
    // The archiver is loaded first, so a missing library ends the run with kExitNoArchiver before
    // anything is written.
    const ArchiverLibrary archiver = Guarded(kExitNoArchiver, [] { return ArchiverLibrary(); });
    const StoredChoice offered = Guarded(kExitMachineFault, [] { return ReadStoredChoice(); });
    const std::string baseFolder = ChooseBaseFolder(offered.baseFolder);
    // A switch overrides the stored choice: /shortcut=0 gives false even when true was stored.
    const bool registerProgram = switches_.registerProgram.value_or(offered.registerProgram);
    const bool prepareUninstall = switches_.prepareUninstall.value_or(offered.prepareUninstall);
    log_.Line(FormatResString(IDS_LOG_CHOICE, baseFolder.c_str(), OnOff(registerProgram), OnOff(prepareUninstall)));

    // Saved before copying, so the options stay when a later step fails.
    Guarded(kExitMachineFault, [&] { SaveOptions(registerProgram, prepareUninstall); });
    log_.Line(FormatResString(IDS_LOG_OPTIONS_SAVED, kProductKey));
    const InstallPaths paths = FormInstallPaths(baseFolder, projectName_);
    log_.Line(FormatResString(IDS_LOG_FOLDERS, paths.setupFolder.c_str(), paths.installFolder.c_str(),
                              paths.workingFolder.c_str()));

    WorkingFolderTurn turn;
    // The waiting line is logged only when another setup holds the turn. Messages are pumped only
    // when a window exists.
    if (!turn.TryTake()) {
        log_.Line(LoadResString(IDS_LOG_WAITING));
        turn.Take(window != nullptr);
    }
    // Declared after the turn, so the folder is removed before the turn is released.
    const WorkingFolder workingFolder(paths.workingFolder);
    controls::TFileOperation copier(window);
    CopyFromMedium(paths, copier);
    // A null owner selects the mode without any archiver windows.
    Unpack(paths, archiver.Entry(), window ? window->Handle() : nullptr);
    Register(paths, registerProgram, prepareUninstall);
}

std::string UnattendedInstall::ChooseBaseFolder(const std::string& offered) {
    if (!switches_.baseFolder) return offered;
    // The text is checked before conversion, and a bad one is reported as a bad "/dir=" switch
    // with the command-line exit code.
    if (!IsBaseFolderText(*switches_.baseFolder))
        throw StepFailure(kExitBadCommandLine,
                          FormatResString(IDS_BAD_SWITCH, ("/dir=" + *switches_.baseFolder).c_str()));
    const std::string folder = BaseFolderFromText(*switches_.baseFolder);
    // A nonzero refusal is a string resource id naming why the folder cannot serve; zero accepts
    // it.
    if (UINT refusal = BaseFolderRefusal(folder)) throw StepFailure(kExitMachineFault, LoadResString(refusal));
    // A missing folder is made without a question.
    if (!helpers::FolderExists(folder)) {
        Guarded(kExitMachineFault, [&] { helpers::CreateFolderPath(folder); });
        // Success is judged by the folder existing afterwards, not by the call alone.
        if (!helpers::FolderExists(folder))
            throw StepFailure(kExitMachineFault, LoadResString(IDS_CANNOT_MAKE_FOLDER));
    }
    return folder;
}

void UnattendedInstall::CopyFromMedium(const InstallPaths& paths, controls::TFileOperation& copier) {
    if (diskNumber_ <= 0) {
        // With no volumes, the single archive keeps its name, which is paths.archivePath.
        CopyVolume(paths.setupFolder + medium::ArchiveName(projectName_), paths, copier);
        return;
    }
    // Every volume lies in the setup folder already: a missing one ends the
    // run at once, never a prompt or a wait for a drive.
    for (int volume = 1; volume <= diskNumber_; ++volume)
        CopyVolume(paths.setupFolder + medium::VolumeName(projectName_, volume), paths, copier);
    Guarded(kExitMachineFault, [&] { helpers::JoinVolumes(paths.archivePath, paths.workingFolder, diskNumber_); });
    log_.Line(FormatResString(IDS_LOG_JOINED, paths.archivePath.c_str(), FileSize(paths.archivePath).c_str()));
}

void UnattendedInstall::CopyVolume(const std::string& source, const InstallPaths& paths,
                                   controls::TFileOperation& copier) {
    // Existing is not enough; the volume must also open for reading, or the medium is blamed.
    if (!FileExists(source) || !CanRead(source))
        throw StepFailure(kExitMediumFault, ErrorBoxText(FileOpenError(source)));
    // The shell copies with its progress only where a window may show; it
    // never asks and shows no error of its own.
    controls::TFileOperationOptions options{controls::foNoConfirmation, controls::foNoErrorUI};
    // Without an owner, the copy also hides its progress and creates folders without asking.
    if (!copier.Owner()) options = {controls::foSilent, controls::foNoConfirmation, controls::foNoErrorUI,
                                    controls::foNoConfirmMkdir};
    copier.SetOptions(options);
    copier.SetSource(source);
    copier.SetDestination(paths.workingFolder);
    if (!copier.Copy()) throw StepFailure(kExitMachineFault, FormatResString(IDS_LOG_COPY_FAILED, source.c_str()));
    log_.Line(FormatResString(IDS_LOG_VOLUME_COPIED, source.c_str(), FileSize(source).c_str()));
}

void UnattendedInstall::Unpack(const InstallPaths& paths, UnlhaFunction unlha, HWND owner) {
    const std::string command =
        UnpackCommand(paths, owner ? ArchiverWindows::ProgressOnly : ArchiverWindows::None);
    log_.Line(FormatResString(IDS_LOG_ARCHIVER_CALL, command.c_str()));
    // The zeroed buffer, with its size passed along, gives the log and the error message the
    // archiver's text, or an empty one.
    char output[4096] = {};
    const int result = unlha(owner, command.c_str(), output, sizeof output);
    log_.Line(FormatResString(IDS_LOG_ARCHIVER_RESULT, result, output));
    // The archiver's own output becomes the failure message.
    if (result != 0) throw StepFailure(ExitCodeOfArchiver(result), output);
}

void UnattendedInstall::Register(const InstallPaths& paths, bool registerProgram, bool prepareUninstall) {
    if (prepareUninstall) {
        // The log tells whether a new uninstaller was written or an existing one as new was kept.
        const bool written = Guarded(kExitMachineFault, [] { return WriteUninstaller(); });
        log_.Line(FormatResString(written ? IDS_LOG_UNINSTALLER_WRITTEN : IDS_LOG_UNINSTALLER_KEPT,
                                  UninstallerPath().c_str()));
        // The entry is written even when the uninstaller was kept, because the existing copy
        // serves this game too.
        Guarded(kExitMachineFault, [&] {
            WriteUninstallEntry(projectName_, gameTitle_, paths.installDataPath, paths.runtimePath);
        });
        log_.Line(FormatResString(IDS_LOG_ENTRY_WRITTEN, paths.installDataPath.c_str(),
                                  UninstallKeyName(projectName_).c_str()));
    }
    // The shortcut comes last, so a failure here leaves the uninstall entry in place.
    if (registerProgram) {
        const std::string name = ShortcutName(gameTitle_);
        Guarded(kExitMachineFault, [&] { SaveShortcut(name, paths.runtimePath); });
        log_.Line(FormatResString(IDS_LOG_SHORTCUT_SAVED, name.c_str()));
    }
}
