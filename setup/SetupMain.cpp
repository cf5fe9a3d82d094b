/*
 * Runs the interactive installation from a full-screen background form, and hands over to an
 * unattended install when one is set. The constructor builds the form from its layout and wires
 * the handlers. FormCreate reads the settings file, and the first idle moment of the message loop
 * starts either the unattended run or Install, then closes the form. Install shows the start
 * dialog and saves the options. It then takes the working-folder turn, copies the archive or its
 * volumes into the working folder, unpacks it through the archiver entry that ArchiverBinding
 * lends to the form's fields, and runs the optional uninstall and shortcut steps. ModalResult
 * carries success to FinishInstallation.
 */
#include "setup/SetupMain.h"

#include "dialogs/FirstDialog.h"
#include "helpers/HelperUtils.h"
#include "medium/Contract.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/FolderTree.h"
#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "resources/BackgroundLayout.h"
#include "resources/StringIds.h"
#include "setup/Unattended.h"

using namespace platform;

TFormBackground* FormBackground = nullptr;

namespace {

// The archiver library and its entry in the form's fields while the
// installation runs; the library is released on every way out.
class ArchiverBinding {
public:
    // The library_ member loads before this body runs. If loading or the entry lookup throws, the
    // body never runs and the form's fields keep their null values.
    explicit ArchiverBinding(TFormBackground& form) : form_(form) {
        form_.UnlhaLibrary = library_.Module();
        form_.Unlha = library_.Entry();
    }
    // The body runs before the library_ member is destroyed, so the form's fields are cleared
    // before the module is released.
    ~ArchiverBinding() {
        form_.UnlhaLibrary = nullptr;
        form_.Unlha = nullptr;
    }
    // Copying is refused so that one load is tied to exactly one binding and one clearing of the
    // fields.
    ArchiverBinding(const ArchiverBinding&) = delete;
    ArchiverBinding& operator=(const ArchiverBinding&) = delete;

private:
    TFormBackground& form_;
    ArchiverLibrary library_;
};

void SetScreenCursor(int cursor) { Application::Instance().SetScreenCursor(cursor); }

}  // namespace

void RemoveFolderTree(const std::string& folder) {
    platform::DeleteFolderTree(folder, platform::FileAttributes::Clear);
}

std::string SettingsFilePath() { return ProgramPathWithExtension(".ini"); }

TFormBackground::TFormBackground(Component* owner) : Form(owner) {
    // Creates only the TOpaquePaintBox controls of the layout, taking opacity from the layout's
    // lfOpaque flag, and returns null for any other class name.
    BuildForm(*this, layouts::kBackground, [](Form& form, const ControlLayout& layout) -> Control* {
        if (std::string_view(layout.className) != "TOpaquePaintBox") return nullptr;
        auto& box = form.Create<TOpaquePaintBox>();
        box.SetOpaque((layout.flags & lfOpaque) != 0);
        return &box;
    });
    // The lookup must follow BuildForm, which makes the control.
    OpaquePaintBox1 = &Find<TOpaquePaintBox>("OpaquePaintBox1");
    // The shell copies from the medium; it starts with no options.
    FileOperation = &Create<controls::TFileOperation>();
    FileOperation->SetName("FileOperation");
    OpaquePaintBox1->OnPaint = [this](Component& sender) { OpaquePaintBox1Paint(sender); };
    // Only wires the handler; the settings are read when the form's creation event fires, not
    // here.
    OnCreate = [this](Component& sender) { FormCreate(sender); };
}

void TFormBackground::FormCreate(Component&) {
    // Covers the whole primary screen, whatever the layout's own bounds are.
    SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    IniFile settings(SettingsFilePath());
    // Missing keys give an empty name, an empty title or zero disks. An empty name or title later
    // stops ApplicationIdle from installing anything.
    ProjectName = settings.ReadString(medium::kSettingsSection, medium::kProjectNameKey, "");
    GameTitle = settings.ReadString(medium::kSettingsSection, medium::kGameTitleKey, "");
    DiskNumber = settings.ReadInteger(medium::kSettingsSection, medium::kDiskNumberKey, 0);
    // The installation waits for the loop's first idle moment instead of running inside the
    // creation event.
    Application::Instance().OnIdle = [this] { ApplicationIdle(); };
}

void TFormBackground::OpaquePaintBox1Paint(Component&) {
    Canvas& canvas = OpaquePaintBox1->GetCanvas();
    const int width = ClientWidth();
    const int height = ClientHeight();
    Pen& pen = canvas.GetPen();
    pen.style = PenStyle::psInsideFrame;
    // The pen is thicker than the gap between lines, so the bands leave no holes. With a height of
    // 768, the width is 768/64+2 = 14 while lines lie about 12 pixels apart.
    pen.width = height / 64 + 2;
    for (int i = 0; i < 64; ++i) {
        // i = 0 gives RGB(0,0,128) at the top and i = 63 gives RGB(252,252,254) at the bottom.
        pen.color = RGB(4 * i, 4 * i, 128 + 2 * i);
        // Multiplying before dividing puts the last line exactly at the bottom: 63*height/63 =
        // height.
        const int y = i * height / 63;
        canvas.MoveTo(0, y);
        canvas.LineTo(width, y);
    }
}

void TFormBackground::ApplicationIdle() {
    Application& application = Application::Instance();
    // Idle fires again and again; clearing the handler first makes the installation run once.
    application.OnIdle = nullptr;
    // Set before the installation, so an error that reaches the application, such as the archiver
    // failing to load, is shown and the form closed.
    application.OnException = [this](const std::exception& error) { ApplicationException(error); };
    if (Unattended) {
        Unattended->Run(this);
    } else if (IsUsableProjectName(ProjectName) && !GameTitle.empty()) {
        ArchiverBinding archiver(*this);
        Install();
    }
    Close();
}

void TFormBackground::ApplicationException(const std::exception& error) {
    Application::Instance().ShowException(error);
    Close();
}

void TFormBackground::Install() {
    // Cancel leaves with nothing written; ApplicationIdle then closes the form.
    if (!AskStartDialog()) return;
    // Repaints the area the dialog covered before the long work starts.
    Invalidate();
    Update();
    SetScreenCursor(crHourGlass);
    const bool registerProgram = FormFirstDialog->RegisterProgram;
    const bool prepareUninstall = FormFirstDialog->PrepareUninstall;
    // Errors raised up to the turn are not caught in this method, and the working folder is
    // untouched until then. The saved options stay even when a later step fails.
    SaveOptions(registerProgram, prepareUninstall);
    const InstallPaths paths = FormInstallPaths(FormFirstDialog->BaseFolder, ProjectName);
    // A second setup started meanwhile waits here rather than empty the
    // working folder under this one.
    WorkingFolderTurn turn;
    // Pumping messages keeps the background painted while another setup holds the turn.
    turn.Take(true);
    PrepareWorkingFolder(paths.workingFolder);
    // Never enabled again: the program ends after the installation.
    SetEnabled(false);

    try {
        // Unpack runs only after a successful copy. A false result from either skips the optional
        // steps and the completion, which leaves ModalResult unset.
        if (CopyFromMedium(paths) && Unpack(paths)) {
            if (prepareUninstall) RegisterUninstall(paths.installDataPath, paths.runtimePath);
            if (registerProgram) CreateShortcut(paths.runtimePath);
            ReportCompletion();
        }
    } catch (const std::exception& error) {
        // The hourglass goes before the error box so the box shows with a normal cursor.
        SetScreenCursor(crDefault);
        Application::Instance().ShowException(error);
    }
    // Runs after success, failure and a caught error alike. The turn object is destroyed only
    // after this, so the next setup finds the working folder already removed.
    FinishInstallation(paths.workingFolder);
}

bool TFormBackground::AskStartDialog() {
    FormFirstDialog->ProjectName = ProjectName;
    FormFirstDialog->GameTitle = GameTitle;
    // Any result but Cancel counts as consent. Install reads the dialog's choices afterwards.
    return FormFirstDialog->ShowModal() != mrCancel;
}

bool TFormBackground::CopyFromMedium(const InstallPaths& paths) {
    // With no volumes, the archive keeps its name in the working folder, which is exactly
    // paths.archivePath.
    if (DiskNumber <= 0)
        return CopyToWorkingFolder(paths.setupFolder + medium::ArchiveName(ProjectName), paths.workingFolder);
    for (int volume = 1; volume <= DiskNumber; ++volume) {
        const std::string source = paths.setupFolder + medium::VolumeName(ProjectName, volume);
        // A missing first volume raises an error instead of a prompt. Later volumes may be absent
        // until the user inserts their disk.
        if (volume == 1 && !FileExists(source)) throw FileOpenError(source);
        if (!WaitForVolume(volume, paths.setupFolder, source)) return false;
        if (!CopyToWorkingFolder(source, paths.workingFolder)) return false;
    }
    // With DiskNumber 3, the three copied volumes are joined here into the one archive that Unpack
    // expects.
    helpers::JoinVolumes(paths.archivePath, paths.workingFolder, DiskNumber);
    return true;
}

bool TFormBackground::WaitForVolume(int volume, const std::string& setupFolder, const std::string& source) {
    // Disk 1 is in the drive already when the program starts from it; if its
    // drive is not ready all the same, the user is asked as for any other
    // disk rather than tested again and again.
    for (bool ask = volume >= 2;; ask = true) {
        // Only Cancel leaves the loop. OK tests again and, after a failed test, asks once more.
        if (ask && helpers::AppMessageBox(FormatResString(IDS_INSERT_DISK, volume), MB_OKCANCEL) == IDCANCEL)
            return false;
        if (helpers::IsDriveReady(setupFolder) && FileExists(source)) return true;
    }
}

bool TFormBackground::CopyToWorkingFolder(const std::string& source, const std::string& workingFolder) {
    // The options are set again for each copy, so the shell never asks before replacing a file in
    // the working folder.
    FileOperation->SetOptions({controls::foNoConfirmation});
    FileOperation->SetSource(source);
    FileOperation->SetDestination(workingFolder);
    return FileOperation->Copy();
}

bool TFormBackground::Unpack(const InstallPaths& paths) {
    // The archiver returns 0 on success. In this mode the archiver shows its own failure box, so
    // nothing more is reported here.
    return Unlha(Handle(), UnpackCommand(paths, ArchiverWindows::ProgressAndFailure).c_str(), nullptr, 0) == 0;
}

void TFormBackground::ReportCompletion() {
    SetScreenCursor(crDefault);
    helpers::InfoMessageBox(LoadResString(IDS_INSTALL_COMPLETE));
    // The background is never shown modally; its result marks the completion.
    SetModalResult(mrOk);
}

void TFormBackground::FinishInstallation(const std::string& workingFolder) {
    SetScreenCursor(crDefault);
    RemoveFolderTree(workingFolder);
    // Only ReportCompletion sets mrOk. A cancelled copy, an archiver failure or a caught error
    // therefore all add the abandon message, after the error box in the last case.
    if (ModalResult() != mrOk) helpers::ErrorMessageBox(LoadResString(IDS_INSTALL_ABANDONED));
}

std::string TFormBackground::GetShortcutName() const { return ShortcutName(GameTitle); }

void TFormBackground::CreateShortcut(const std::string& target) { SaveShortcut(GetShortcutName(), target); }

void TFormBackground::RegisterUninstall(const std::string& installDataPath, const std::string& runtimePath) {
    // The uninstaller is written before the entry that names it in its command lines.
    WriteUninstaller();
    WriteUninstallEntry(ProjectName, GameTitle, installDataPath, runtimePath);
}

// The global qualifier calls the free function from SetupSteps, not this member again; its result,
// whether the file was written, is dropped.
void TFormBackground::WriteUninstaller() { ::WriteUninstaller(); }
