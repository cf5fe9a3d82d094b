#include "setup/SetupMain.h"

#include "dialogs/FirstDialog.h"
#include "helpers/HelperUtils.h"
#include "medium/Contract.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/Handle.h"
#include "platform/IniFile.h"
#include "platform/PathText.h"
#include "platform/Registry.h"
#include "platform/Resource.h"
#include "platform/Strings.h"
#include "resources/BackgroundLayout.h"
#include "resources/StringIds.h"
#include "platform/FolderTree.h"

#include <shlobj.h>

using namespace platform;

TFormBackground* FormBackground = nullptr;

namespace {

constexpr char kUninstallerFileName[] = "gamedelete.exe";
constexpr char kUninstallerResource[] = "GAMEDELETE";
constexpr char kUninstallKeyPrefix[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Qelvar ";
constexpr char kInstallDataSection[] = "Install Data";

// The shell takes up a new Start-menu entry a moment after it was saved;
// the wait lets it appear before the completion message.
constexpr DWORD kShortcutSettleMs = 1200;

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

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
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(date) << 16 | time);
}

FILETIME FileTimeFromPacked(std::int32_t packed) {
    const auto bits = static_cast<std::uint32_t>(packed);
    FILETIME local{}, universal{};
    DosDateTimeToFileTime(static_cast<WORD>(bits >> 16), static_cast<WORD>(bits & 0xFFFF), &local);
    LocalFileTimeToFileTime(&local, &universal);
    return universal;
}

// The archiver library and its entry in the form's fields while the
// installation runs; the library is released on every way out.
class ArchiverBinding {
public:
    explicit ArchiverBinding(TFormBackground& form) : form_(form), library_(LoadLibraryA(medium::kArchiverLibrary)) {
        if (!library_) throw Error(LoadResString(IDS_CANNOT_LOAD_ARCHIVER));
        FARPROC entry = GetProcAddress(library_.Get(), "Unlha");
        if (!entry) throw Error(LoadResString(IDS_ARCHIVER_INVALID));
        form_.UnlhaLibrary = library_.Get();
        form_.Unlha = reinterpret_cast<UnlhaFunction>(reinterpret_cast<void*>(entry));
    }
    ~ArchiverBinding() {
        form_.UnlhaLibrary = nullptr;
        form_.Unlha = nullptr;
    }
    ArchiverBinding(const ArchiverBinding&) = delete;
    ArchiverBinding& operator=(const ArchiverBinding&) = delete;

private:
    TFormBackground& form_;
    ModuleHandle library_;
};

void SetScreenCursor(int cursor) { Application::Instance().SetScreenCursor(cursor); }

std::string ProgramFilePath() {
    char buffer[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return buffer;
}

}  // namespace

void RemoveFolderTree(const std::string& folder) {
    platform::DeleteFolderTree(folder, platform::FileAttributes::Clear);
}

std::string SettingsFilePath() { return ProgramPathWithExtension(".ini"); }

TFormBackground::TFormBackground(Component* owner) : Form(owner) {
    BuildForm(*this, layouts::kBackground, [](Form& form, const ControlLayout& layout) -> Control* {
        if (std::string_view(layout.className) != "TOpaquePaintBox") return nullptr;
        auto& box = form.Create<TOpaquePaintBox>();
        box.SetOpaque((layout.flags & lfOpaque) != 0);
        return &box;
    });
    OpaquePaintBox1 = &Find<TOpaquePaintBox>("OpaquePaintBox1");
    // The shell copies from the medium; it starts with no options.
    FileOperation = &Create<controls::TFileOperation>();
    FileOperation->SetName("FileOperation");
    OpaquePaintBox1->OnPaint = [this](Component& sender) { OpaquePaintBox1Paint(sender); };
    OnCreate = [this](Component& sender) { FormCreate(sender); };
}

void TFormBackground::FormCreate(Component&) {
    SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    IniFile settings(SettingsFilePath());
    ProjectName = settings.ReadString(medium::kSettingsSection, medium::kProjectNameKey, "");
    GameTitle = settings.ReadString(medium::kSettingsSection, medium::kGameTitleKey, "");
    DiskNumber = settings.ReadInteger(medium::kSettingsSection, medium::kDiskNumberKey, 0);
    Application::Instance().OnIdle = [this] { ApplicationIdle(); };
}

void TFormBackground::OpaquePaintBox1Paint(Component&) {
    Canvas& canvas = OpaquePaintBox1->GetCanvas();
    const int width = ClientWidth();
    const int height = ClientHeight();
    Pen& pen = canvas.GetPen();
    pen.style = PenStyle::psInsideFrame;
    pen.width = height / 64 + 2;
    for (int i = 0; i < 64; ++i) {
        pen.color = RGB(4 * i, 4 * i, 128 + 2 * i);
        const int y = i * height / 63;
        canvas.MoveTo(0, y);
        canvas.LineTo(width, y);
    }
}

void TFormBackground::ApplicationIdle() {
    Application& application = Application::Instance();
    application.OnIdle = nullptr;
    application.OnException = [this](const std::exception& error) { ApplicationException(error); };
    if (!ProjectName.empty() && !GameTitle.empty()) {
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
    if (!AskStartDialog()) return;
    Invalidate();
    Update();
    SetScreenCursor(crHourGlass);
    const bool registerProgram = FormFirstDialog->RegisterProgram;
    const bool prepareUninstall = FormFirstDialog->PrepareUninstall;
    SaveOptions(registerProgram, prepareUninstall);
    const InstallPaths paths = FormPaths();
    PrepareWorkingFolder(paths.workingFolder);
    // Never enabled again: the program ends after the installation.
    SetEnabled(false);

    try {
        if (CopyFromMedium(paths) && Unpack(paths)) {
            const std::string runtimePath = paths.installFolder + medium::kRuntimeProgram;
            if (prepareUninstall) RegisterUninstall(ChangeFileExt(runtimePath, ".ind"), runtimePath);
            if (registerProgram) CreateShortcut(runtimePath);
            ReportCompletion();
        }
    } catch (const std::exception& error) {
        SetScreenCursor(crDefault);
        Application::Instance().ShowException(error);
    }
    FinishInstallation(paths.workingFolder);
}

bool TFormBackground::AskStartDialog() {
    FormFirstDialog->ProjectName = ProjectName;
    FormFirstDialog->GameTitle = GameTitle;
    return FormFirstDialog->ShowModal() != mrCancel;
}

void TFormBackground::SaveOptions(bool registerProgram, bool prepareUninstall) {
    Registry key = OpenProductKey();
    WriteOption(key, kRegisterProgramOptionValue, registerProgram);
    WriteOption(key, kPrepareUninstallOptionValue, prepareUninstall);
}

TFormBackground::InstallPaths TFormBackground::FormPaths() const {
    InstallPaths paths;
    paths.setupFolder = helpers::GetSetupFolder();
    paths.installFolder = FormFirstDialog->BaseFolder + ProjectName + "\\";
    paths.workingFolder = helpers::GetTempFolder() + "Qelvar_TEMP\\GameDisk";
    paths.archivePath = paths.workingFolder + "\\" + medium::ArchiveName(ProjectName);
    return paths;
}

void TFormBackground::PrepareWorkingFolder(const std::string& workingFolder) {
    // What an earlier run left goes first.
    RemoveFolderTree(workingFolder);
    // A folder that could not be made shows as the copy's own failure.
    helpers::CreateFolderPath(workingFolder);
}

bool TFormBackground::CopyFromMedium(const InstallPaths& paths) {
    if (DiskNumber <= 0)
        return CopyToWorkingFolder(paths.setupFolder + medium::ArchiveName(ProjectName), paths.workingFolder);
    for (int volume = 1; volume <= DiskNumber; ++volume) {
        const std::string source = paths.setupFolder + medium::VolumeName(ProjectName, volume);
        if (volume == 1 && !FileExists(source)) throw FileOpenError(source);
        if (!WaitForVolume(volume, paths.setupFolder, source)) return false;
        if (!CopyToWorkingFolder(source, paths.workingFolder)) return false;
    }
    helpers::JoinVolumes(paths.archivePath, paths.workingFolder, DiskNumber);
    return true;
}

bool TFormBackground::WaitForVolume(int volume, const std::string& setupFolder, const std::string& source) {
    // Disk 1 is in the drive already when the program starts from it; if its
    // drive is not ready all the same, the user is asked as for any other
    // disk rather than tested again and again.
    for (bool ask = volume >= 2;; ask = true) {
        if (ask && helpers::AppMessageBox(FormatResString(IDS_INSERT_DISK, volume), MB_OKCANCEL) == IDCANCEL)
            return false;
        if (helpers::IsDriveReady(setupFolder) && FileExists(source)) return true;
    }
}

bool TFormBackground::CopyToWorkingFolder(const std::string& source, const std::string& workingFolder) {
    FileOperation->SetOptions({controls::foNoConfirmation});
    FileOperation->SetSource(source);
    FileOperation->SetDestination(workingFolder);
    return FileOperation->Copy();
}

bool TFormBackground::Unpack(const InstallPaths& paths) {
    const std::string command =
        FormatText("x -+ \"%s\" \"%s\"", paths.archivePath.c_str(), paths.installFolder.c_str());
    return Unlha(Handle(), command.c_str(), nullptr, 0) == 0;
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
    if (ModalResult() != mrOk) helpers::ErrorMessageBox(LoadResString(IDS_INSTALL_ABANDONED));
}

std::string TFormBackground::GetShortcutName() const {
    return "Qelvar\\" + LoadResString(IDS_SHORTCUT_GAMES_FOLDER) + "\\" + GameTitle + ".lnk";
}

void TFormBackground::CreateShortcut(const std::string& target) {
    const std::string linkPath = helpers::GetProgramsFolder() + GetShortcutName();
    // A failure here shows as the save's error below.
    helpers::CreateFolderPath(platform::ExtractFolderPart(linkPath));

    ComPtr<IUnknown> object;
    OleCheck(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                              object.PutVoid()));
    ComPtr<IShellLinkA> link;
    if (FAILED(object.As(IID_IShellLinkA, link))) throw InterfaceError();
    ComPtr<IPersistFile> file;
    if (FAILED(link.As(IID_IPersistFile, file))) throw InterfaceError();
    OleCheck(link->SetPath(target.c_str()));
    OleCheck(file->Save(WideFromAnsi(linkPath).c_str(), TRUE));
    Sleep(kShortcutSettleMs);
}

void TFormBackground::RegisterUninstall(const std::string& installDataPath, const std::string& runtimePath) {
    WriteUninstaller();
    const std::string keyName = kUninstallKeyPrefix + ProjectName;

    IniFile installData(installDataPath);
    installData.WriteString(kInstallDataSection, "Title", GameTitle);
    installData.WriteString(kInstallDataSection, "UninstallKeyName", keyName);
    installData.WriteString(kInstallDataSection, "ShortcutName", GetShortcutName());

    Registry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // A key that could not be opened makes the first write below fail.
    registry.OpenKey(keyName, true);
    registry.WriteString("DisplayName", "Qelvar - " + GameTitle);
    registry.WriteString("DisplayIcon", runtimePath);
    registry.WriteString("UninstallString", FormatText("%s%s \"%s\"", helpers::GetWindowsFolder().c_str(),
                                                       kUninstallerFileName, installDataPath.c_str()));
}

void TFormBackground::WriteUninstaller() {
    const std::string target = helpers::GetWindowsFolder() + kUninstallerFileName;
    // One uninstaller serves every game, so an older setup program must not
    // replace a newer one. The packed times are compared as signed numbers.
    const std::int32_t programAge = PackedFileAge(ProgramFilePath());
    if (FileExists(target) && programAge <= PackedFileAge(target)) return;

    const std::string_view program = ProgramResource(kUninstallerResource, RT_RCDATA);
    FileStream file(target, FileMode::Create);
    file.WriteBuffer(program.data(), program.size());
    // Equal times keep a later run of this program from writing it again.
    file.SetModificationTime(FileTimeFromPacked(programAge));
}
