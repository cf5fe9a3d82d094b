#pragma once
// The background form TFormBackground: full screen, painted with a blue to
// white gradient; at the first idle moment of the message loop it runs the
// installation once and then closes, which ends the program.

#include "controls/FileOperation.h"
#include "controls/OpaquePaint.h"
#include "platform/Form.h"
#include "setup/SetupSteps.h"

#include <cstdint>
#include <exception>
#include <string>

class UnattendedInstall;

// The settings file: the running program's path with the extension ".ini".
std::string SettingsFilePath();

// Removes the folder (given with or without its final backslash) and
// everything below it, read-only files too. Folders whose names begin with "."
// stay, and a link to a folder is never followed. Reports nothing; a missing
// folder is no error.
void RemoveFolderTree(const std::string& folder);

class TFormBackground : public platform::Form {
public:
    explicit TFormBackground(platform::Component* owner);
    std::string ClassName() const override { return "TFormBackground"; }

    TOpaquePaintBox* OpaquePaintBox1;
    controls::TFileOperation* FileOperation;

    std::string ProjectName;
    std::string GameTitle;
    std::int32_t DiskNumber = 0;
    HMODULE UnlhaLibrary = nullptr;
    UnlhaFunction Unlha = nullptr;
    // Set for an installation without questions (passive mode), which then
    // takes the place of Install.
    UnattendedInstall* Unattended = nullptr;

    void FormCreate(platform::Component& sender);
    void OpaquePaintBox1Paint(platform::Component& sender);
    void ApplicationIdle();
    void ApplicationException(const std::exception& error);

    // The whole installation: the start dialog, the copy from the medium into
    // the working folder, the unpacking and the optional steps. Errors of the
    // steps after the preparation are shown here; the working folder is
    // removed on every way out of those steps.
    void Install();

    // The game's shortcut relative to the Programs folder:
    // "Qelvar\게임\" + GameTitle + ".lnk".
    std::string GetShortcutName() const;
    // Saves a shortcut to `target` under the current user's Programs folder,
    // creating its folders first. A failing shell call raises its OLE error.
    void CreateShortcut(const std::string& target);

    // Writes the uninstaller, the install-data file and the uninstall entry
    // under HKEY_LOCAL_MACHINE. Each failure raises its error at once; what was
    // written before stays.
    void RegisterUninstall(const std::string& installDataPath, const std::string& runtimePath);
    // Writes the program's own uninstaller into the Windows folder unless one
    // at least as new as this program is there already.
    void WriteUninstaller();

protected:
    // The steps of Install, in their order.
    bool AskStartDialog();
    // False when the user abandoned the copy.
    bool CopyFromMedium(const InstallPaths& paths);
    // Waits until the setup folder's drive is ready and `source` exists,
    // asking for the disk first (for disk 1 only once the test has failed).
    // False when the user cancelled.
    bool WaitForVolume(int volume, const std::string& setupFolder, const std::string& source);
    bool CopyToWorkingFolder(const std::string& source, const std::string& workingFolder);
    // False when the archiver reports a failure.
    bool Unpack(const InstallPaths& paths);
    void ReportCompletion();
    void FinishInstallation(const std::string& workingFolder);
};

extern TFormBackground* FormBackground;
