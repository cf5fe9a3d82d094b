#include "setup/Setup.h"

#include "dialogs/FirstDialog.h"
#include "medium/Contract.h"
#include "platform/Application.h"
#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "resources/StringIds.h"
#include "setup/InstallLog.h"
#include "setup/SetupMain.h"
#include "setup/Switches.h"
#include "setup/Unattended.h"

using namespace platform;

namespace {

// The road of a person: the start dialog and whatever follows it.
int RunInteractive() {
    IniFile settings(SettingsFilePath());
    const std::string projectName = settings.ReadString(medium::kSettingsSection, medium::kProjectNameKey, "");
    const std::string gameTitle = settings.ReadString(medium::kSettingsSection, medium::kGameTitleKey, "");
    if (!IsUsableProjectName(projectName) || gameTitle.empty()) return 0;

    Application& application = Application::Instance();
    try {
        application.Initialize();
        application.SetTitle(LoadResString(IDS_APP_TITLE));
        FormBackground = &application.CreateForm<TFormBackground>();
        FormFirstDialog = &application.CreateForm<TFormFirstDialog>();
        application.Run();
    } catch (...) {
        application.HandleException(std::current_exception());
    }
    application.Shutdown();
    FormBackground = nullptr;
    FormFirstDialog = nullptr;
    return 0;
}

// The background with the progress windows over it, and nothing asked.
void RunPassive(UnattendedInstall& install) {
    Application& application = Application::Instance();
    try {
        application.Initialize();
        application.SetTitle(LoadResString(IDS_APP_TITLE));
        FormBackground = &application.CreateForm<TFormBackground>();
        FormBackground->Unattended = &install;
        application.Run();
    } catch (const std::exception& error) {
        // No box: the background could not be made (no display, for one).
        install.Abandon(error);
    }
    application.Shutdown();
    FormBackground = nullptr;
}

// The usage in a box, after what was wrong with the command line if anything.
void ShowUsage(const std::string& fault) {
    const std::string usage = LoadResString(IDS_USAGE);
    MessageBoxA(nullptr, (fault.empty() ? usage : fault + "\r\n\r\n" + usage).c_str(),
                LoadResString(IDS_APP_TITLE).c_str(), MB_OK | (fault.empty() ? MB_ICONINFORMATION : MB_ICONERROR));
}

}  // namespace

int RunSetup(const char* commandLine) {
    const std::vector<std::string> arguments = ProgramArguments(commandLine);
    if (arguments.empty()) return RunInteractive();

    const Switches switches = ParseSwitches(arguments);
    if (!switches.fault.empty()) {
        if (switches.mode != SetupMode::Quiet) ShowUsage(switches.fault);
        return kExitBadCommandLine;
    }
    if (switches.help) {
        ShowUsage("");
        return kExitInstalled;
    }
    InstallLog log;
    try {
        if (switches.logFile) log = InstallLog(*switches.logFile);
    } catch (const std::exception&) {
        return kExitBadCommandLine;
    }
    log.Line(FormatResString(IDS_LOG_COMMAND_LINE, commandLine));
    UnattendedInstall install(switches, log);
    if (!install.ReadSettings()) return install.ExitCode();
    if (switches.mode == SetupMode::Quiet)
        install.Run(nullptr);
    else
        RunPassive(install);
    return install.ExitCode();
}
