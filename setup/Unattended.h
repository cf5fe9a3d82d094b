#pragma once
// An installation without a person: the choices come from the command line or,
// where it is silent, from what the start dialog would offer; nothing is
// asked, no box is shown, every step goes to the log and the outcome to the
// exit code.

#include "setup/InstallLog.h"
#include "setup/SetupSteps.h"
#include "setup/Switches.h"

#include <cstdint>
#include <string>

namespace controls {
class TFileOperation;
}
namespace platform {
class WinControl;
}

// The setup program's exit codes; 0 only for a game installed.
enum SetupExitCode : int {
    kExitInstalled = 0,
    kExitBadCommandLine = 1,  // an unknown switch, a malformed value, a log file that cannot be made
    kExitNoGameNamed = 2,     // no ProjectName or GameTitle, or a ProjectName that is no plain name
    kExitMediumFault = 3,     // a volume missing or unreadable, a damaged archive
    kExitMachineFault = 4,    // base folder refused, disk full, access denied, registration or shortcut failed
    kExitNoArchiver = 5,      // UNLHA32.DLL missing or without its entry
    kExitCancelled = 6,       // the person cancelled the archiver's progress window (passive mode)
};

class UnattendedInstall {
public:
    UnattendedInstall(const Switches& switches, InstallLog& log);

    // Reads the settings file and logs them; false when it does not name the
    // game, or names it with a project name that is no plain file name (the
    // exit code is then kExitNoGameNamed).
    bool ReadSettings();

    // The whole installation, every error caught and logged. `window` owns the shell's and the archiver's
    // progress windows (passive mode); without one nothing at all is shown.
    void Run(platform::WinControl* window);

    // Ends before Run with `error` (the windows of passive mode could not be
    // made): logged, exit code kExitMachineFault.
    void Abandon(const std::exception& error);

    int ExitCode() const noexcept { return exitCode_; }

private:
    void Install(platform::WinControl* window);
    void LogResult();
    std::string ChooseBaseFolder(const std::string& offered);
    void CopyFromMedium(const InstallPaths& paths, controls::TFileOperation& copier);
    void CopyVolume(const std::string& source, const InstallPaths& paths, controls::TFileOperation& copier);
    void Unpack(const InstallPaths& paths, UnlhaFunction unlha, HWND owner);
    void Register(const InstallPaths& paths, bool registerProgram, bool prepareUninstall);

    const Switches& switches_;
    InstallLog& log_;
    std::string projectName_;
    std::string gameTitle_;
    std::int32_t diskNumber_ = 0;
    // Failure until the installation has completed.
    int exitCode_ = kExitMachineFault;
};
