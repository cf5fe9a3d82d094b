// setup.exe end to end: the built program as its own process under Wine,
// started from a medium the way a person starts it, every screen answered
// the way a person answers it, and afterwards everything it left on the
// machine looked at. One driver serves every case of the table below.

#include "platform/CommandLine.h"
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
#include <numeric>
#include <optional>
#include <set>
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
    MkmediumBigFolder,  // the same of the big game, whose unpacking takes a while
    JlhaFloppies,      // jlha's archive cut into three volumes by the test
    JlhaOneFolder,     // the same three volumes side by side, as on a CD
};

bool IsFloppy(MediumKind kind) { return kind == MediumKind::MkmediumFloppies || kind == MediumKind::JlhaFloppies; }

Medium MakeWithMkmedium(const std::string& out, const char* mediumKind, const char* game = "game") {
    Medium medium{"SAMPLE", Narrow(L"시험 게임"), kGames + "\\" + game, {}};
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
    case MediumKind::MkmediumBigFolder: return MakeWithMkmedium(out, "folder", "big");
    case MediumKind::JlhaFloppies: return MakeWithJlha(out, false);
    case MediumKind::JlhaOneFolder: return MakeWithJlha(out, true);
    }
    return {};
}

// 64 bytes in the middle of the file turned over.
void DamageInTheMiddle(const std::string& file) {
    std::string bytes = ReadFileBytes(file);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    WriteFileBytes(file, bytes);
}

// What went wrong with the medium before the person started it.
enum class Fault { None, FirstVolumeMissing, DamagedVolume, NoLibrary, LibraryWithoutEntry };

void Spoil(const Medium& medium, Fault fault) {
    const std::string disk1 = medium.disks[0];
    switch (fault) {
    case Fault::None: break;
    case Fault::FirstVolumeMissing: ASSERT_TRUE(DeleteFileA((disk1 + "\\" + medium.project + ".001").c_str())); break;
    case Fault::DamagedVolume: DamageInTheMiddle(medium.disks[1] + "\\" + medium.project + ".002"); break;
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
     {kStartDialog, DiskPrompt(2), DiskPrompt(3), L"CRC 오류가 있습니다: data\\noise.bin (OK)", kAbandoned}, Result::Abandoned},
    {"ArchiverLibraryMissing", MediumKind::JlhaFloppies, {}, Fault::NoLibrary,
     {ErrorBox(L"UNLHA32.DLL 파일을 로드할 수 없습니다.")}, Result::NothingDone},
    {"ArchiverLibraryWithoutItsEntry", MediumKind::JlhaFloppies, {}, Fault::LibraryWithoutEntry,
     {ErrorBox(L"UNLHA32.DLL 파일이 부정합니다.")}, Result::NothingDone},
};

// The machine as an installation leaves it, and how it is put back.
class MachineTest : public ::testing::Test {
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
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, key, "QuietUninstallString"),
                  uninstaller + " /quiet " + Quoted(indFile));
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

class Installation : public MachineTest, public ::testing::WithParamInterface<Case> {};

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

// ---- without a person ----------------------------------------------------------

// One line for a window of the setup process that shows: its class, the
// archiver's progress window by name (also while its controls are still
// being made), a box by its first line and its buttons.
std::wstring WindowLine(HWND window) {
    const SeenWindow seen = DescribeWindow(window);
    if (seen.className != "#32770") return Wide(seen.className);
    if (seen.caption == L"압축 풀기" &&
        std::find(seen.buttons.begin(), seen.buttons.end(), IDOK) == seen.buttons.end())
        return L"archiver progress";
    SeenWindow firstLine = seen;
    firstLine.text = seen.text.substr(0, seen.text.find_first_of(L"\r\n"));
    return L"box: " + Transcribe(firstLine);
}

// The system's own window that each thread with windows gets for the input
// method, and a window that ended while it was looked at.
bool IsOwnWindow(HWND window) {
    char className[64] = {};
    return GetClassNameA(window, className, sizeof className) && std::string(className) != "IME";
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->processId) search->found.push_back(window);
    return TRUE;
}

struct UnattendedRun {
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    bool madeWindows = false;        // any top-level window at all, visible or not
    std::set<std::wstring> windows;  // the windows it showed
};

// Watches the running `process` for its windows until it ends, answering a
// box with OK so that it can end.
UnattendedRun Watch(ChildProcess& process) {
    UnattendedRun run;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
        if (process.Wait(2)) break;
        WindowSearch search{process.Id(), {}};
        EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&search));
        for (HWND window : search.found) {
            if (!IsOwnWindow(window)) continue;
            run.madeWindows = true;
            if (!IsWindowVisible(window)) continue;
            const std::wstring line = WindowLine(window);
            run.windows.insert(line);
            if (line.starts_with(L"box: ")) ClickButton(IDOK)(window);
        }
    }
    run.ended = process.Wait(0);
    run.exitCode = process.ExitCode();
    return run;
}

// The arguments (the program first; bytes in the system code page) as one
// command line.
std::string CommandLineOf(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + Quoted(argument);
    return line;
}

std::string Utf8(const std::string& text) {
    const std::wstring wide = Wide(text);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), result.data(), length, nullptr,
                        nullptr);
    return result;
}

// Runs the arguments as a new program of this Wine prefix with no display at
// all: DISPLAY is taken out of its Unix environment, so Wine has no X server
// to draw on and refuses every window. A Windows program cannot take DISPLAY
// from a child's Unix environment, so the Unix shell starts it with `wine`
// and hands its exit code back through a file in `scratch`.
UnattendedRun RunWithoutDisplay(const std::vector<std::string>& arguments, const std::string& scratch) {
    const std::string script = scratch + "\\no-display.sh";
    const std::string exitCodeFile = scratch + "\\no-display.exit";
    std::string text = "unset DISPLAY\nwine";
    for (const std::string& argument : arguments) text += " '" + Utf8(argument) + "'";
    text += "\necho $? >'" + UnixPath(exitCodeFile) + ".part' && mv '" + UnixPath(exitCodeFile) + ".part' '" +
            UnixPath(exitCodeFile) + "'\n";
    WriteFileBytes(script, text);
    DeleteFileA(exitCodeFile.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = "/bin/sh " + Quoted(UnixPath(script));
    UnattendedRun run;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return run;
    // Wine hands out no handle of a Unix process.
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    for (DWORD start = GetTickCount(); !run.ended && GetTickCount() - start < 60000; Sleep(50))
        run.ended = Exists(exitCodeFile);
    if (run.ended) run.exitCode = static_cast<DWORD>(std::stoul(ReadFileBytes(exitCodeFile)));
    return run;
}

UnattendedRun RunUnattended(const std::vector<std::string>& arguments, const std::string& folder,
                            bool withoutDisplay, const std::string& scratch) {
    if (withoutDisplay) return RunWithoutDisplay(arguments, scratch);
    ChildProcess process(CommandLineOf(arguments), folder);
    return Watch(process);
}

// A registered command line split into its arguments.
std::vector<std::string> ArgumentsOf(const std::string& commandLine) {
    std::vector<std::string> arguments;
    while (std::optional<std::string> argument = platform::CommandLineArgument(commandLine.c_str(), arguments.size()))
        arguments.push_back(*argument);
    return arguments;
}

// The log's events in order, without the time that leads each; the log may
// still be growing.
std::vector<std::wstring> ReadLog(const std::string& path) {
    platform::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes(file ? GetFileSize(file.Get(), nullptr) : 0, '\0');
    DWORD read = 0;
    if (file) ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    std::vector<std::wstring> events;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) return {L"(no byte-order mark)"};
    const int size = static_cast<int>(bytes.size() - 3);
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + 3, size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data() + 3, size, text.data(), length);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(L"\r\n", at);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(at, end - at);
        // "2026-12-13 06:50:01.123 " leads an event; a further line of one is indented.
        if (line.starts_with(L"    ") && !events.empty())
            events.back() += L"\n" + line.substr(4);
        else
            events.push_back(line.size() > 24 ? line.substr(24) : line);
        at = end + 2;
    }
    return events;
}

// The base folder given by /dir: the test's (with a blank and Hangul), one of
// ASCII names only, or the root of a CD-ROM drive.
enum class Base { Given, Ascii, CdRom };
// Where /log points: into the scratch folder, or into a folder that is missing.
enum class Log { Made, Refused };
enum class Damage { None, SecondVolumeMissing, SecondVolumeDamaged, WholeArchiveDamaged, DiskFull };
enum class Left { GameWithOptions, GameWithoutOptions, NothingUnpacked, PartOfTheGame, NothingAtAll };

struct UnattendedCase {
    const char* name;
    MediumKind medium;
    Damage damage;
    const char* switches;  // before /dir= and /log=, which the test adds
    Base base;
    Log logPlace;
    bool withoutDisplay;
    DWORD exitCode;
    std::set<std::wstring> windows;
    std::vector<std::wstring> logHas;  // events that hold these texts, in this order; the last is the last event
    Left left;
};

std::ostream& operator<<(std::ostream& out, const UnattendedCase& c) { return out << c.name; }

const std::wstring kLastLineInstalled = L"결과: 설치가 완료되었습니다. 종료 코드 0";
std::wstring LastLineAbandoned(int code) { return L"결과: 설치를 중단했습니다. 종료 코드 " + std::to_wstring(code); }

const UnattendedCase kUnattendedCases[] = {
    {"QuietFromACdFolderWithBothOptions", MediumKind::MkmediumFolder, Damage::None,
     "/quiet /shortcut=1 /uninstall=1", Base::Given, Log::Made, false, 0, {},
     {L"명령줄: ", L"설정 파일 ", L"설치 기준 경로 ", L"옵션을 HKEY_CURRENT_USER\\Software\\Vantrel\\Qelvar 에 기록했습니다.",
      L"세트 업 폴더 ", L"SAMPLE.lzh 을(를) 복사했습니다: ", L"UNLHA32.DLL 의 명령: x -+ -n \"",
      L"UNLHA32.DLL 의 결과 0: ", L"언인스톨러 ", L"설치 정보 ", L"단축 아이콘 ", kLastLineInstalled},
     Left::GameWithOptions},
    {"QuietFromThreeVolumesInOneFolder", MediumKind::JlhaOneFolder, Damage::None,
     "-QUIET /Shortcut=0 /Uninstall=0", Base::Given, Log::Made, false, 0, {},
     {L"PLAIN.001 을(를) 복사했습니다: ", L"PLAIN.002 을(를) 복사했습니다: ", L"PLAIN.003 을(를) 복사했습니다: ",
      L"볼륨을 ", L"UNLHA32.DLL 의 결과 0: ", kLastLineInstalled},
     Left::GameWithoutOptions},
    {"QuietWithTheSecondVolumeMissing", MediumKind::JlhaOneFolder, Damage::SecondVolumeMissing,
     "/quiet /shortcut=1 /uninstall=1", Base::Given, Log::Made, false, 3, {},
     {L"PLAIN.001 을(를) 복사했습니다: ", L"PLAIN.002 은 열지 않습니다.", LastLineAbandoned(3)}, Left::NothingUnpacked},
    {"QuietWithADamagedVolume", MediumKind::JlhaOneFolder, Damage::SecondVolumeDamaged,
     "/quiet /shortcut=1 /uninstall=1", Base::Given, Log::Made, false, 3, {},
     {L"UNLHA32.DLL 의 결과 4: CRC 오류가 있습니다", L"에러: CRC 오류가 있습니다", LastLineAbandoned(3)},
     Left::PartOfTheGame},
    {"QuietOntoAFullDisk", MediumKind::JlhaOneFolder, Damage::DiskFull, "/quiet /shortcut=1 /uninstall=1",
     Base::Ascii, Log::Made, false, 4, {}, {L"UNLHA32.DLL 의 결과 6: 파일을 쓸 수 없습니다", LastLineAbandoned(4)},
     Left::PartOfTheGame},
    {"QuietIntoABaseFolderOnACdRomDrive", MediumKind::MkmediumFolder, Damage::None,
     "/quiet /shortcut=1 /uninstall=1", Base::CdRom, Log::Made, false, 4, {},
     {L"에러: 지정된 패스에는 설정할 수 없습니다.", LastLineAbandoned(4)}, Left::NothingAtAll},
    {"QuietWithALogThatCannotBeMade", MediumKind::MkmediumFolder, Damage::None, "/quiet", Base::Given, Log::Refused,
     false, 1, {}, {}, Left::NothingAtAll},
    {"QuietWithAnUnknownSwitch", MediumKind::MkmediumFolder, Damage::None, "/quiet /verysilent", Base::Given,
     Log::Made, false, 1, {}, {}, Left::NothingAtAll},
    {"PassiveWithAnUnknownSwitchShowsTheUsage", MediumKind::MkmediumFolder, Damage::None, "/passive /bogus",
     Base::Given, Log::Made, false, 1, {L"box: 명령줄의 /bogus 을(를) 알 수 없습니다. (OK)"}, {}, Left::NothingAtAll},
    {"HelpShowsTheUsage", MediumKind::MkmediumFolder, Damage::None, "/passive /?", Base::Given, Log::Made, false, 0,
     {L"box: 사용법: setup.exe [/quiet | /passive] [/dir=폴더] [/shortcut=0|1] [/uninstall=0|1] [/log=파일] (OK)"},
     {}, Left::NothingAtAll},
    // A big game, so that the archiver's progress window stays long enough to be seen.
    {"PassiveShowsTheBackgroundAndTheArchiversProgressOnly", MediumKind::MkmediumBigFolder, Damage::None,
     "/passive /shortcut=1 /uninstall=1", Base::Given, Log::Made, false, 0,
     {L"TFormBackground", L"archiver progress"},
     {L"UNLHA32.DLL 의 명령: x -+ -q \"", L"UNLHA32.DLL 의 결과 0: ", kLastLineInstalled}, Left::GameWithOptions},
    // The archiver's failure goes to the log and the exit code, never into a box.
    {"PassiveWithADamagedArchive", MediumKind::MkmediumBigFolder, Damage::WholeArchiveDamaged,
     "/passive /shortcut=1 /uninstall=1", Base::Given, Log::Made, false, 3, {L"TFormBackground", L"archiver progress"},
     {L"UNLHA32.DLL 의 명령: x -+ -q \"", L"UNLHA32.DLL 의 결과 ", L"에러: ", LastLineAbandoned(3)},
     Left::PartOfTheGame},
    // The same without a display fails: so the display was gone indeed.
    {"PassiveWithoutAnyDisplayCannotShowItsBackground", MediumKind::MkmediumFolder, Damage::None,
     "/passive /shortcut=1 /uninstall=1", Base::Given, Log::Made, true, 4, {}, {L"에러: ", LastLineAbandoned(4)},
     Left::NothingAtAll},
    {"QuietWithoutAnyDisplay", MediumKind::JlhaOneFolder, Damage::None, "/quiet /shortcut=1 /uninstall=1",
     Base::Given, Log::Made, true, 0, {}, {L"UNLHA32.DLL 의 결과 0: ", kLastLineInstalled}, Left::GameWithOptions},
};

class Unattended : public MachineTest, public ::testing::WithParamInterface<UnattendedCase> {
protected:
    void DamageMedium(const Medium& medium, Damage damage, const std::string& installFolder) {
        const std::string volume2 = medium.disks[0] + "\\" + medium.project + ".002";
        switch (damage) {
        case Damage::None: break;
        case Damage::SecondVolumeMissing: ASSERT_TRUE(DeleteFileA(volume2.c_str())); break;
        case Damage::SecondVolumeDamaged: DamageInTheMiddle(volume2); break;
        case Damage::WholeArchiveDamaged: DamageInTheMiddle(medium.disks[0] + "\\" + medium.project + ".lzh"); break;
        case Damage::DiskFull:
            // A file of the game that can only be written to a full disk.
            MakeFolders(installFolder);
            fullDisk_.emplace(installFolder + "readme.txt");
            break;
        }
    }

    // Quiet removal through the registered command, as a package tool runs it.
    void UninstallQuietly(const Medium& medium, const std::string& installFolder, bool withoutDisplay) {
        const std::string key = kUninstallKeys + "Qelvar " + medium.project;
        const std::string command = ReadValue(HKEY_LOCAL_MACHINE, key, "QuietUninstallString").value_or("");
        const UnattendedRun removal = RunUnattended(ArgumentsOf(command), "", withoutDisplay, scratch->Path());
        ASSERT_TRUE(removal.ended);
        EXPECT_EQ(removal.exitCode, 0u);
        EXPECT_FALSE(removal.madeWindows);
        EXPECT_FALSE(Exists(installFolder)) << installFolder;
        EXPECT_FALSE(Exists(ShortcutPath(medium)));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key));
        EXPECT_TRUE(Exists(baseFolder)) << "the base folder is the user's";
    }

    std::optional<FullDiskFile> fullDisk_;
};

TEST_P(Unattended, InstallsWithoutAPerson) {
    const UnattendedCase& c = GetParam();
    const Medium medium = MakeMedium(c.medium, *scratch / "medium");
    ASSERT_FALSE(medium.disks.empty());
    // A Unix program made by the test (the full disk's device) takes ASCII paths only.
    const std::string base = c.base == Base::Ascii ? *scratch / "Games\\" : baseFolder;
    MakeFolders(base);
    const std::string installFolder = base + medium.project + "\\";
    DamageMedium(medium, c.damage, installFolder);
    std::optional<MappedDrive> cdRom;
    if (c.base == Base::CdRom) {
        MakeFolders(*scratch / "cd");
        cdRom.emplace('r', *scratch / "cd", DRIVE_CDROM);
    }
    const std::string log = *scratch / (c.logPlace == Log::Made ? Narrow(L"설치 기록.txt") : "missing\\setup.log");
    const std::string folder = medium.disks[0] + "\\";
    std::vector<std::string> arguments{folder + "setup.exe"};
    for (const std::string& switchText : ArgumentsOf(c.switches)) arguments.push_back(switchText);
    arguments.push_back("/dir=" + (cdRom ? cdRom->Root() : base));
    arguments.push_back("/log=" + log);

    const UnattendedRun run = RunUnattended(arguments, folder, c.withoutDisplay, scratch->Path());
    fullDisk_.reset();

    ASSERT_TRUE(run.ended) << "setup.exe still runs; its windows: " << ::testing::PrintToString(run.windows);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.windows, c.windows);
    if (c.windows.empty()) {
        EXPECT_FALSE(run.madeWindows) << "a window was made, though never shown";
    }
    if (c.logHas.empty()) {
        EXPECT_FALSE(Exists(log)) << "a log although the command line was refused";
    } else {
        const std::vector<std::wstring> events = ReadLog(log);
        auto at = events.begin();
        for (const std::wstring& expected : c.logHas) {
            at = std::find_if(at, events.end(),
                              [&](const std::wstring& event) { return event.find(expected) != std::wstring::npos; });
            ASSERT_NE(at, events.end()) << Narrow(expected) << " is not in the log, in its place:\n"
                                        << Narrow(std::accumulate(events.begin(), events.end(), std::wstring(),
                                                                  [](std::wstring a, const std::wstring& b) {
                                                                      return std::move(a) + b + L"\n";
                                                                  }));
            ++at;
        }
        EXPECT_EQ(events.back(), c.logHas.back()) << "the result is the last event";
    }

    switch (c.left) {
    case Left::NothingAtAll:
        EXPECT_FALSE(Exists(WorkingFolderParent())) << "a working folder was made";
        EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kProductKey, "RegisterProgramOption"));
        EXPECT_FALSE(Exists(installFolder));
        ExpectNoRegistration(medium, installFolder);
        return;
    case Left::NothingUnpacked:
    case Left::PartOfTheGame:
        EXPECT_EQ(ListTree(WorkingFolderParent()), std::set<std::string>{});
        if (c.left == Left::NothingUnpacked) {
            EXPECT_FALSE(Exists(installFolder));
        }
        ExpectNoRegistration(medium, installFolder);
        return;
    case Left::GameWithoutOptions:
    case Left::GameWithOptions: break;
    }
    const bool options = c.left == Left::GameWithOptions;
    EXPECT_EQ(ListTree(WorkingFolderParent()), std::set<std::string>{});
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kProductKey, "RegisterProgramOption"), options ? "1" : "0");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kProductKey, "PrepareUninstallOption"), options ? "1" : "0");
    ExpectSameTree(installFolder, medium.game);
    if (!options) {
        ExpectNoRegistration(medium, installFolder);
        return;
    }
    ExpectRegisteredForRemoval(medium, installFolder);
    UninstallQuietly(medium, installFolder, c.withoutDisplay);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Unattended, ::testing::ValuesIn(kUnattendedCases),
                         [](const ::testing::TestParamInfo<UnattendedCase>& info) {
                             return std::string(info.param.name);
                         });

class TwoSetups : public MachineTest {};

// A second setup waits for the one that holds the working folder, here the
// test itself, and goes on once it is free.
TEST_F(TwoSetups, TheSecondWaitsForTheWorkingFolder) {
    const Medium medium = MakeMedium(MediumKind::JlhaOneFolder, *scratch / "medium");
    const std::string log = *scratch / "setup.log";
    const std::string folder = medium.disks[0] + "\\";
    platform::KernelHandle turn(CreateMutexA(nullptr, TRUE, "Qelvar setup working folder"));
    ASSERT_TRUE(turn);
    ChildProcess setup(Quoted(folder + "setup.exe") + " /quiet /dir=" + Quoted(baseFolder) + " /log=" + Quoted(log),
                       folder);
    bool waiting = false;
    for (DWORD start = GetTickCount(); !waiting && GetTickCount() - start < 30000; Sleep(50)) {
        const std::vector<std::wstring> events = ReadLog(log);
        waiting = std::find(events.begin(), events.end(), L"다른 세트 업이 끝나기를 기다립니다.") != events.end();
    }
    ASSERT_TRUE(waiting) << "the setup did not wait";
    EXPECT_FALSE(setup.Wait(500));
    EXPECT_FALSE(Exists(WorkingFolderParent())) << "the working folder was touched while another setup had it";
    ReleaseMutex(turn.Get());

    ASSERT_TRUE(setup.Wait(60000));
    EXPECT_EQ(setup.ExitCode(), 0u);
    ExpectSameTree(baseFolder + medium.project + "\\", medium.game);
}

// Two games installed side by side by a script: neither empties the working
// folder under the other.
TEST_F(TwoSetups, InstallTwoGamesSideBySide) {
    const Medium first = MakeMedium(MediumKind::MkmediumFolder, *scratch / "first");
    const Medium second = MakeMedium(MediumKind::JlhaOneFolder, *scratch / "second");
    std::vector<ChildProcess> setups;
    for (const Medium* medium : {&first, &second}) {
        const std::string folder = medium->disks[0] + "\\";
        setups.emplace_back(Quoted(folder + "setup.exe") + " /quiet /shortcut=1 /uninstall=1 /dir=" +
                                Quoted(baseFolder),
                            folder);
    }
    for (ChildProcess& setup : setups) {
        ASSERT_TRUE(setup.Wait(60000));
        EXPECT_EQ(setup.ExitCode(), 0u);
    }
    for (const Medium* medium : {&first, &second}) {
        ExpectSameTree(baseFolder + medium->project + "\\", medium->game);
        ExpectRegisteredForRemoval(*medium, baseFolder + medium->project + "\\");
    }
    EXPECT_EQ(ListTree(WorkingFolderParent()), std::set<std::string>{});
}


}  // namespace
