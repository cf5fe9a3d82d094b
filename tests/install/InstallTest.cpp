// setup.exe end to end: the built program as its own process under Wine,
// started from a medium the way a person starts it, every screen answered
// the way a person answers it, and afterwards everything it left on the
// machine looked at. One driver serves every case of the table below.

#include "platform/Handle.h"
#include "tests/support/Process.h"
#include "tests/support/SetupScreens.h"
#include "tests/support/WindowAnswerer.h"
#include "tests/support/WinePrefix.h"
#include "tests/uninstaller/FileTree.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// ---- what the tests start from -------------------------------------------

const std::string kGames = BuiltFile(QELVAR_INSTALL_GAMES);
const std::string kProductKey = "Software\\Vantrel\\Qelvar";
const std::string kUninstallKeys = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

void CopyBuilt(const char* built, const std::string& to) {
    ASSERT_TRUE(CopyFileA(BuiltFile(built).c_str(), to.c_str(), FALSE)) << built << " to " << to;
}

std::string WorkingFolderParent() { return TempFolder() + "Qelvar_TEMP"; }

// A value below HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE; nullopt when it or its key is missing.
std::optional<std::string> ReadValue(HKEY root, const std::string& key, const std::string& name) {
    char buffer[1024] = {};
    DWORD size = sizeof buffer - 1;
    if (SHGetValueA(root, key.c_str(), name.c_str(), nullptr, buffer, &size) != ERROR_SUCCESS) return std::nullopt;
    return std::string(buffer);
}

bool KeyExists(HKEY root, const std::string& key) {
    platform::RegistryKey opened;
    bool exists = RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, opened.Put()) == ERROR_SUCCESS;
    if (!exists) opened.Release();
    return exists;
}

void WriteValue(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    ASSERT_EQ(SHSetValueA(root, key.c_str(), name.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
}

std::string ShortcutTarget(const std::string& link) {
    platform::ComPtr<IShellLinkA> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, shellLink.PutVoid())))
        return "(no shell link object)";
    platform::ComPtr<IPersistFile> file;
    if (FAILED(shellLink.As(IID_IPersistFile, file)) || FAILED(file->Load(Wide(link).c_str(), STGM_READ)))
        return "(cannot load " + link + ")";
    char target[MAX_PATH] = {};
    shellLink->GetPath(target, MAX_PATH, nullptr, 0);
    return target;
}

// ---- the medium ------------------------------------------------------------

// What setup.exe installs from: one folder per disk, disk 1 with the programs.
struct Medium {
    std::string project;
    std::string title;     // system code page
    std::string game;      // the game's own files, as the publisher had them
    std::vector<std::string> disks;
};

enum class MediumKind {
    MkmediumFloppies,  // mkmedium's 1.44 MB floppies of the Hangul game
    MkmediumFolder,    // mkmedium's one folder: the whole archive
    JlhaFloppies,      // jlha's archive cut into three volumes by the test
    JlhaOneFolder,     // the same three volumes side by side, as on a CD
};

bool IsFloppy(MediumKind kind) { return kind == MediumKind::MkmediumFloppies || kind == MediumKind::JlhaFloppies; }

Medium MakeWithMkmedium(const std::string& out, const char* mediumKind) {
    Medium medium{"SAMPLE", Narrow(L"시험 게임"), kGames + "\\game", {}};
    const std::string command = Quoted(BuiltFile(QELVAR_MKMEDIUM_EXE)) + " --project SAMPLE --title " +
                                Quoted(medium.title) + " --medium " + mediumKind + " " + Quoted(medium.game) + " " +
                                Quoted(out);
    EXPECT_EQ(RunToEnd(command), 0u) << command;
    if (std::string(mediumKind) == "folder") {
        medium.disks.push_back(out);
    } else {
        for (int disk = 1; Exists(out + "\\disk" + std::to_string(disk)); ++disk)
            medium.disks.push_back(out + "\\disk" + std::to_string(disk));
    }
    return medium;
}

// jlha's archive of the plain game in three volumes of about equal size.
Medium MakeWithJlha(const std::string& out, bool oneFolder) {
    Medium medium{"PLAIN", Narrow(L"평범한 게임"), kGames + "\\plain", {}};
    const std::string archive = ReadFileBytes(kGames + "\\plain.lzh");
    const int volumes = 3;
    for (int volume = 1; volume <= volumes; ++volume) {
        const std::string disk = oneFolder ? out : out + "\\disk" + std::to_string(volume);
        MakeFolders(disk);
        if (!oneFolder || volume == 1) medium.disks.push_back(disk);
        const std::size_t from = archive.size() * (volume - 1) / volumes, to = archive.size() * volume / volumes;
        WriteFileBytes(disk + "\\PLAIN.00" + std::to_string(volume), archive.substr(from, to - from));
    }
    CopyBuilt(QELVAR_SETUP_EXE, medium.disks[0] + "\\setup.exe");
    CopyBuilt(QELVAR_UNLHA32_DLL, medium.disks[0] + "\\UNLHA32.DLL");
    WriteFileBytes(medium.disks[0] + "\\setup.ini", "[Setup]\r\nProjectName=PLAIN\r\nGameTitle=" + medium.title +
                                                        "\r\nDiskNumber=" + std::to_string(volumes) + "\r\n");
    return medium;
}

Medium MakeMedium(MediumKind kind, const std::string& out) {
    switch (kind) {
    case MediumKind::MkmediumFloppies: return MakeWithMkmedium(out, "1.44m");
    case MediumKind::MkmediumFolder: return MakeWithMkmedium(out, "folder");
    case MediumKind::JlhaFloppies: return MakeWithJlha(out, false);
    case MediumKind::JlhaOneFolder: return MakeWithJlha(out, true);
    }
    return {};
}

// What went wrong with the medium before the person started it.
enum class Fault { None, FirstVolumeMissing, DamagedVolume, NoLibrary, LibraryWithoutEntry };

void Spoil(const Medium& medium, Fault fault) {
    const std::string disk1 = medium.disks[0];
    switch (fault) {
    case Fault::None: break;
    case Fault::FirstVolumeMissing: ASSERT_TRUE(DeleteFileA((disk1 + "\\" + medium.project + ".001").c_str())); break;
    case Fault::DamagedVolume: {
        const std::string volume = medium.disks[1] + "\\" + medium.project + ".002";
        std::string bytes = ReadFileBytes(volume);
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
        WriteFileBytes(volume, bytes);
        break;
    }
    case Fault::NoLibrary: ASSERT_TRUE(DeleteFileA((disk1 + "\\UNLHA32.DLL").c_str())); break;
    case Fault::LibraryWithoutEntry: CopyBuilt(QELVAR_NO_ENTRY_DLL, disk1 + "\\UNLHA32.DLL"); break;
    }
}

// ---- the person at the machine ---------------------------------------------

enum class Start { OptionsOn, OptionsOff, Cancel };

struct Person {
    Start start = Start::OptionsOn;
    int cancelAtDisk = 0;        // presses Cancel at this disk's prompt
    bool wrongDiskOnce = false;  // presses OK at the first prompt before changing the disk
    bool typesNewBaseFolder = false;  // types a base folder that does not exist yet and has it made
};

// The floppy drive A: with one disk of the medium in it.
class FloppyDrive {
public:
    explicit FloppyDrive(const Medium& medium) : medium_(medium) { Insert(1); }
    void Insert(int disk) {
        drive_.reset();  // the drive is empty for a moment, as when a disk is changed
        drive_.emplace('a', medium_.disks.at(disk - 1), DRIVE_REMOVABLE);
    }

private:
    const Medium& medium_;
    std::optional<MappedDrive> drive_;
};

std::wstring DiskPrompt(int disk) { return std::to_wstring(disk) + L" 장째의 게임 디스크를 넣으십시오. (OK Cancel)"; }
const std::wstring kStartDialog = L"start dialog";
const std::wstring kInstallFolderDialog = L"install-folder dialog";
const std::wstring kCreateQuestion = L"폴더가 존재하지 않습니다. 작성합니까? (Yes No)";
const std::wstring kCompleted = L"설치가 완료되었습니다. (OK)";
const std::wstring kAbandoned = L"설치를 중단했습니다. (OK)";
std::wstring ErrorBox(const std::wstring& text) { return text + L" (OK)"; }

// One line for what a box showed: its text and its buttons. (Its icon is
// another process's copy of a system icon, which this one cannot read.)
std::wstring Transcribe(const SeenWindow& seen) {
    std::wstring line = seen.text + L" (";
    const wchar_t* names[] = {L"", L"OK", L"Cancel", L"Abort", L"Retry", L"Ignore", L"Yes", L"No"};
    for (std::size_t i = 0; i < seen.buttons.size(); ++i)
        line += (i ? L" " : L"") + std::wstring(seen.buttons[i] < 8 ? names[seen.buttons[i]] : L"?");
    return line + L")";
}

struct RunResult {
    std::vector<std::wstring> screens;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
};

// Starts setup.exe from the first disk and answers every screen as `person`
// would, until the program ends.
// A person who changes the base folder types `newBaseFolder`.
RunResult RunSetup(const std::string& folder, const Person& person, FloppyDrive* drive,
                   const std::string& newBaseFolder) {
    RunResult result;
    ChildProcess setup(Quoted(folder + "setup.exe"), folder);
    bool wrongDiskLeft = person.wrongDiskOnce;
    bool baseFolderLeft = person.typesNewBaseFolder;
    HWND answered = nullptr;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
        if (setup.Wait(20)) break;
        // The window answered last must be gone, or wait behind a window it
        // opened, before the next one counts.
        if (answered && IsWindow(answered) && IsWindowVisible(answered) && IsWindowEnabled(answered)) continue;
        HWND found = FindSetupScreen(setup.Id());
        if (!found) continue;
        // Let the window's owner reach its message loop and paint the window
        // before it is looked at and answered.
        Sleep(150);
        SeenWindow seen = DescribeWindow(found);
        answered = found;
        if (IsStartDialog(found)) {
            result.screens.push_back(kStartDialog);
            if (baseFolderLeft) {
                // Space on the path box, which has the focus, opens the install-folder dialog.
                baseFolderLeft = false;
                PressKey(VK_SPACE)(found);
                continue;
            }
            if (person.start != Start::Cancel) SetCheckBoxes(found, person.start == Start::OptionsOn);
            ClickButton(person.start == Start::Cancel ? IDCANCEL : IDOK)(found);
            continue;
        }
        if (seen.className == "TFormInstallPath") {
            result.screens.push_back(kInstallFolderDialog);
            HWND edit = FindWindowExA(found, nullptr, "EDIT", nullptr);
            SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(newBaseFolder.c_str()));
            // Posted: the click asks whether to make the folder, and this
            // thread is the one to answer.
            PostMessageW(FindWindowExA(found, nullptr, nullptr, "OK(&O)"), BM_CLICK, 0, 0);
            continue;
        }
        result.screens.push_back(Transcribe(seen));
        if (std::find(seen.buttons.begin(), seen.buttons.end(), IDYES) != seen.buttons.end()) {
            ClickButton(IDYES)(found);
            continue;
        }
        if (int disk = PromptedDisk(seen.text)) {
            if (disk == person.cancelAtDisk) {
                ClickButton(IDCANCEL)(found);
                continue;
            }
            if (wrongDiskLeft)
                wrongDiskLeft = false;
            else if (drive)
                drive->Insert(disk);
        }
        ClickButton(IDOK)(found);
    }
    result.ended = setup.Wait(0);
    result.exitCode = setup.ExitCode();
    return result;
}

// ---- the cases ---------------------------------------------------------------

// With QELVAR_REPORT_WINDOWS_XP set, Wine reports Windows XP to every program
// that starts meanwhile: the value that winecfg's version setting writes.
class ReportedWindows {
public:
    ReportedWindows() : xp_(std::getenv("QELVAR_REPORT_WINDOWS_XP") != nullptr) {
        if (!xp_) return;
        WriteValue(HKEY_CURRENT_USER, "Software\\Wine", "Version", "winxp");
        ScratchFolder scratch("ReportedWindows");
        const std::string output = scratch / "ver.txt";
        RunToEnd("cmd /c ver", 60000, "", output);
        EXPECT_NE(ReadFileBytes(output).find(" 5.1."), std::string::npos) << ReadFileBytes(output);
    }
    ~ReportedWindows() {
        if (xp_) SHDeleteValueA(HKEY_CURRENT_USER, "Software\\Wine", "Version");
    }
    ReportedWindows(const ReportedWindows&) = delete;
    ReportedWindows& operator=(const ReportedWindows&) = delete;

private:
    bool xp_;
};

enum class Result { Installed, Abandoned, NothingDone };

struct Case {
    const char* name;
    MediumKind medium;
    Person person;
    Fault fault;
    std::vector<std::wstring> screens;
    Result result;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

const Case kCases[] = {
    {"FloppiesOfMkmedium", MediumKind::MkmediumFloppies, {}, Fault::None,
     {kStartDialog, DiskPrompt(2), kCompleted}, Result::Installed},
    {"FloppiesOfJlhaWithoutOptionsAndTheWrongDiskOnce", MediumKind::JlhaFloppies,
     {Start::OptionsOff, 0, true}, Fault::None,
     {kStartDialog, DiskPrompt(2), DiskPrompt(2), DiskPrompt(3), kCompleted}, Result::Installed},
    {"FolderWithTheWholeArchive", MediumKind::MkmediumFolder, {}, Fault::None,
     {kStartDialog, kCompleted}, Result::Installed},
    {"NewBaseFolderTypedAndMade", MediumKind::MkmediumFolder, {Start::OptionsOn, 0, false, true}, Fault::None,
     {kStartDialog, kInstallFolderDialog, kCreateQuestion, kStartDialog, kCompleted}, Result::Installed},
    {"FolderWithAllThreeVolumes", MediumKind::JlhaOneFolder, {}, Fault::None,
     {kStartDialog, DiskPrompt(2), DiskPrompt(3), kCompleted}, Result::Installed},
    {"StartDialogCancelled", MediumKind::JlhaFloppies, {Start::Cancel}, Fault::None,
     {kStartDialog}, Result::NothingDone},
    {"CancelAtTheSecondDisk", MediumKind::JlhaFloppies, {Start::OptionsOn, 2}, Fault::None,
     {kStartDialog, DiskPrompt(2), kAbandoned}, Result::Abandoned},
    {"FirstVolumeMissing", MediumKind::JlhaFloppies, {}, Fault::FirstVolumeMissing,
     {kStartDialog, ErrorBox(L"파일 A:\\PLAIN.001 은 열지 않습니다."), kAbandoned}, Result::Abandoned},
    {"DamagedVolume", MediumKind::JlhaFloppies, {}, Fault::DamagedVolume,
     {kStartDialog, DiskPrompt(2), DiskPrompt(3), L"CRC 오류가 있습니다: data\\noise.bin: CRC error: the header gives 85e8, the data a22e (OK)", kAbandoned}, Result::Abandoned},
    {"ArchiverLibraryMissing", MediumKind::JlhaFloppies, {}, Fault::NoLibrary,
     {ErrorBox(L"UNLHA32.DLL 파일을 로드할 수 없습니다.")}, Result::NothingDone},
    {"ArchiverLibraryWithoutItsEntry", MediumKind::JlhaFloppies, {}, Fault::LibraryWithoutEntry,
     {ErrorBox(L"UNLHA32.DLL 파일이 부정합니다.")}, Result::NothingDone},
};

class Installation : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override {
        ClearMachine();
        scratch = std::make_unique<ScratchFolder>("Installation");
        // A base folder with a blank and Hangul: the archiver's command quotes it.
        baseFolder = *scratch / Narrow(L"게임 폴더") + "\\";
        MakeFolders(baseFolder);
    }
    void TearDown() override {
        ClearMachine();
        scratch.reset();
    }

    // Everything an installation writes outside the scratch folder.
    static void ClearMachine() {
        SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vantrel");
        for (const char* project : {"SAMPLE", "PLAIN"})
            SHDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstallKeys + "Qelvar " + project).c_str());
        const std::string uninstaller = SpecialFolder(CSIDL_WINDOWS) + "gamedelete.exe";
        SetFileAttributesA(uninstaller.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(uninstaller.c_str());
        RemoveTree(SpecialFolder(CSIDL_PROGRAMS) + "Qelvar");
        RemoveTree(WorkingFolderParent());
    }

    std::string ShortcutPath(const Medium& medium) const {
        return SpecialFolder(CSIDL_PROGRAMS) + "Qelvar\\" + Narrow(L"게임") + "\\" + medium.title + ".lnk";
    }

    void ExpectSameTree(const std::string& installed, const std::string& game) {
        std::set<std::string> files = ListTree(installed);
        files.erase("Qelvar_RT.ind");
        EXPECT_EQ(files, ListTree(game));
        for (const std::string& file : ListTree(game)) {
            const std::string path = game + "\\" + file;
            if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) continue;
            EXPECT_TRUE(ReadFileBytes(installed + file) == ReadFileBytes(path)) << file << " differs";
        }
    }

    void ExpectRegisteredForRemoval(const Medium& medium, const std::string& installFolder) {
        const std::string key = kUninstallKeys + "Qelvar " + medium.project;
        const std::string indFile = installFolder + "Qelvar_RT.ind";
        const std::string uninstaller = SpecialFolder(CSIDL_WINDOWS) + "gamedelete.exe";
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, key, "DisplayName"), "Qelvar - " + medium.title);
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, key, "DisplayIcon"), installFolder + "Qelvar_RT.exe");
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, key, "UninstallString"), uninstaller + " " + Quoted(indFile));
        const std::string shortcutName = "Qelvar\\" + Narrow(L"게임") + "\\" + medium.title + ".lnk";
        EXPECT_EQ(ReadFileBytes(indFile), "[Install Data]\r\nTitle=" + medium.title + "\r\nUninstallKeyName=" + key +
                                              "\r\nShortcutName=" + shortcutName + "\r\n");
        EXPECT_EQ(ShortcutTarget(ShortcutPath(medium)), installFolder + "Qelvar_RT.exe");
        EXPECT_TRUE(ReadFileBytes(uninstaller) == ReadFileBytes(BuiltFile(QELVAR_GAMEDELETE_EXE)))
            << "gamedelete.exe differs from the one the setup carries";
    }

    // The registered command, as the list of installed programs runs it.
    void UninstallWithYes(const Medium& medium, const std::string& installFolder) {
        const std::string key = kUninstallKeys + "Qelvar " + medium.project;
        const std::string command = ReadValue(HKEY_LOCAL_MACHINE, key, "UninstallString").value_or("");
        ChildProcess uninstaller(command);
        WindowAnswerer question({"#32770", L"", uninstaller.Id()}, ClickButton(IDYES));
        EXPECT_TRUE(question.Wait());
        ASSERT_TRUE(uninstaller.Wait(30000));
        EXPECT_FALSE(Exists(installFolder)) << installFolder;
        EXPECT_FALSE(Exists(ShortcutPath(medium)));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key));
        EXPECT_TRUE(Exists(baseFolder)) << "the base folder is the user's";
    }

    void ExpectNoRegistration(const Medium& medium, const std::string& installFolder) {
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKeys + "Qelvar " + medium.project));
        EXPECT_FALSE(Exists(installFolder + "Qelvar_RT.ind"));
        EXPECT_FALSE(Exists(ShortcutPath(medium)));
        EXPECT_FALSE(Exists(SpecialFolder(CSIDL_WINDOWS) + "gamedelete.exe"));
    }

    std::unique_ptr<ScratchFolder> scratch;
    std::string baseFolder;
};

TEST_P(Installation, RunsAsAPersonSeesIt) {
    const Case& c = GetParam();
    const ReportedWindows windows;
    const Medium medium = MakeMedium(c.medium, *scratch / "medium");
    ASSERT_FALSE(medium.disks.empty());
    if (c.medium == MediumKind::MkmediumFloppies) {
        ASSERT_EQ(medium.disks.size(), 2u) << "the game is sized for two floppies";
    }
    Spoil(medium, c.fault);
    // The options stored from an earlier run are the opposite of what the
    // person chooses now, so what is written back shows the choice.
    const bool chosen = c.person.start == Start::OptionsOn;
    WriteValue(HKEY_CURRENT_USER, kProductKey, "ApplicationPath", baseFolder);
    WriteValue(HKEY_CURRENT_USER, kProductKey, "RegisterProgramOption", chosen ? "0" : "1");
    WriteValue(HKEY_CURRENT_USER, kProductKey, "PrepareUninstallOption", chosen ? "0" : "1");

    std::optional<FloppyDrive> drive;
    if (IsFloppy(c.medium)) drive.emplace(medium);
    // A base folder two levels below one that does not exist yet.
    const std::string newBaseFolder = *scratch / Narrow(L"새 폴더\\게임");
    const RunResult run = RunSetup(IsFloppy(c.medium) ? "A:\\" : medium.disks[0] + "\\", c.person,
                                   drive ? &*drive : nullptr, newBaseFolder);
    drive.reset();

    ASSERT_TRUE(run.ended) << "setup.exe still runs after " << ::testing::PrintToString(run.screens);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.screens, c.screens);

    const std::string installFolder =
        (c.person.typesNewBaseFolder ? newBaseFolder + "\\" : baseFolder) + medium.project + "\\";
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kProductKey, "ApplicationPath"), baseFolder);
    const std::string stored = c.result == Result::NothingDone ? (chosen ? "0" : "1") : (chosen ? "1" : "0");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kProductKey, "RegisterProgramOption"), stored);
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kProductKey, "PrepareUninstallOption"), stored);
    if (c.result == Result::NothingDone) {
        EXPECT_FALSE(Exists(WorkingFolderParent())) << "a working folder was made";
        EXPECT_FALSE(Exists(installFolder));
        ExpectNoRegistration(medium, installFolder);
        return;
    }
    // The working folder is gone and its parent stays, empty.
    EXPECT_TRUE(Exists(WorkingFolderParent()));
    EXPECT_EQ(ListTree(WorkingFolderParent()), std::set<std::string>{});
    if (c.result == Result::Abandoned) {
        if (c.fault != Fault::DamagedVolume) {
            EXPECT_FALSE(Exists(installFolder));
        }
        ExpectNoRegistration(medium, installFolder);
        return;
    }
    ExpectSameTree(installFolder, medium.game);
    if (!chosen) {
        ExpectNoRegistration(medium, installFolder);
        return;
    }
    ExpectRegisteredForRemoval(medium, installFolder);
    UninstallWithYes(medium, installFolder);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Installation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
