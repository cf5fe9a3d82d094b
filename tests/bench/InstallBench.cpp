// Installation benchmark (not a test): setup.exe installs a large game from
// the whole archive and from three volumes lying in one folder, timed from
// pressing the start button to the completion box, against the raw cost of
// the same parts measured in the same run and prefix: a plain copy of the
// archive or the volumes, a plain concatenation of the volumes, and one
// extraction by the medium's UNLHA32.DLL without its progress window.
// Best of RUNS for every figure; prints a table and the ratios.
//
// Usage: install_bench RUNS WHOLE_MEDIUM VOLUMES_MEDIUM   (Windows paths)

#include "platform/Handle.h"
#include "setup/SetupMain.h"
#include "tests/support/Process.h"
#include "tests/support/SetupScreens.h"
#include "tests/support/WindowAnswerer.h"
#include "tests/support/WinePrefix.h"
#include "tests/uninstaller/FileTree.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

const std::string kProductKey = "Software\\Vantrel\\Qelvar";
const std::string kUninstallKeys = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr DWORD kInstallTimeoutMs = 600000;
// How often the driver looks for the next screen: the latency it adds to a
// measured installation is at most this for each box it waits for.
constexpr DWORD kPollMs = 10;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

class Stopwatch {
public:
    Stopwatch() { QueryPerformanceCounter(&start_); }
    double Seconds() const {
        LARGE_INTEGER now, frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER start_;
};

// Files and bytes below a folder: what two extractions of one archive share.
struct TreeSummary {
    std::size_t files = 0;
    unsigned long long bytes = 0;
    bool operator==(const TreeSummary&) const = default;
};

TreeSummary Summarize(const std::string& folder, const std::string& leaveOut = "") {
    TreeSummary summary;
    for (const std::string& name : ListTree(folder)) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (name == leaveOut || !GetFileAttributesExA((folder + "\\" + name).c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        ++summary.files;
        summary.bytes += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return summary;
}

// What setup.ini of a medium says, and the files the setup copies from it.
struct Medium {
    std::string label;
    std::string folder;  // with a final backslash
    std::string project;
    int disks = 0;

    std::vector<std::string> Sources() const {
        std::vector<std::string> sources;
        if (disks <= 0) sources.push_back(folder + project + ".lzh");
        for (int volume = 1; volume <= disks; ++volume) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, ".%.3d", volume);
            sources.push_back(folder + project + suffix);
        }
        return sources;
    }
};

Medium ReadMedium(const std::string& label, const std::string& folder) {
    Medium medium;
    medium.label = label;
    medium.folder = folder + "\\";
    const std::string ini = medium.folder + "setup.ini";
    char project[MAX_PATH] = {};
    GetPrivateProfileStringA("Setup", "ProjectName", "", project, sizeof project, ini.c_str());
    medium.project = project;
    medium.disks = static_cast<int>(GetPrivateProfileIntA("Setup", "DiskNumber", 0, ini.c_str()));
    if (medium.project.empty()) Fail("no ProjectName in " + ini);
    return medium;
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// ---- the raw parts -------------------------------------------------------------

struct RawTimes {
    double copy = 0, join = 0, extract = 0;
    // Not a raw part: the same extraction with the archiver's progress
    // window, owned by a window of ours as the setup's background owns it.
    double extractShown = 0;
    double Sum() const { return copy + join + extract; }
};

using UnlhaEntry = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);

// The volumes, end to end, into one new file.
void Concatenate(const std::vector<std::string>& volumes, const std::string& target) {
    platform::FileHandle out(CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!out) Fail("cannot create " + target);
    std::vector<char> buffer(1 << 20);
    for (const std::string& volume : volumes) {
        platform::FileHandle in(
            CreateFileA(volume.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!in) Fail("cannot open " + volume);
        DWORD got = 0, written = 0;
        while (ReadFile(in.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
            if (!WriteFile(out.Get(), buffer.data(), got, &written, nullptr) || written != got)
                Fail("cannot write " + target);
    }
}

// Copies the medium's archive or volumes into `work`, joins the volumes and
// extracts the archive into `work`\game; the extracted tree's summary goes
// to `extracted`.
RawTimes MeasureRawParts(const Medium& medium, const std::string& work, TreeSummary& extracted) {
    RemoveTree(work);
    MakeFolders(work);
    RawTimes times;
    std::vector<std::string> copies;
    Stopwatch copy;
    for (const std::string& source : medium.Sources()) {
        copies.push_back(work + "\\" + FileName(source));
        if (!CopyFileA(source.c_str(), copies.back().c_str(), FALSE)) Fail("cannot copy " + source);
    }
    times.copy = copy.Seconds();

    std::string archive = copies.front();
    if (medium.disks > 0) {
        archive = work + "\\" + medium.project + ".lzh";
        Stopwatch join;
        Concatenate(copies, archive);
        times.join = join.Seconds();
    }

    platform::ModuleHandle library(LoadLibraryA((medium.folder + "UNLHA32.DLL").c_str()));
    auto unlha = library ? reinterpret_cast<UnlhaEntry>(reinterpret_cast<void*>(GetProcAddress(library.Get(), "Unlha")))
                         : nullptr;
    if (!unlha) Fail("cannot bind " + medium.folder + "UNLHA32.DLL");
    const std::string game = work + "\\game\\";
    const std::string command = "x -n " + Quoted(archive) + " " + Quoted(game);
    Stopwatch extract;
    const int result = unlha(nullptr, command.c_str(), nullptr, 0);
    times.extract = extract.Seconds();
    if (result != 0) Fail("the archiver gave " + std::to_string(result) + " for " + command);
    extracted = Summarize(game);
    RemoveTree(work + "\\game");

    platform::WindowHandle owner(CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                                 nullptr, nullptr, nullptr));
    const std::string shown = "x " + Quoted(archive) + " " + Quoted(game);
    Stopwatch extractShown;
    const int shownResult = unlha(owner.Get(), shown.c_str(), nullptr, 0);
    times.extractShown = extractShown.Seconds();
    if (shownResult != 0) Fail("the archiver gave " + std::to_string(shownResult) + " for " + shown);
    RemoveTree(work);
    return times;
}

// ---- the installation ------------------------------------------------------------

// Everything an installation leaves outside the base folder.
void ClearMachine(const Medium& medium) {
    SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vantrel");
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstallKeys + "Qelvar " + medium.project).c_str());
    const std::string uninstaller = SpecialFolder(CSIDL_WINDOWS) + "gamedelete.exe";
    SetFileAttributesA(uninstaller.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(uninstaller.c_str());
    RemoveTree(SpecialFolder(CSIDL_PROGRAMS) + "Qelvar");
}

void WriteValue(const std::string& name, const std::string& value) {
    if (SHSetValueA(HKEY_CURRENT_USER, kProductKey.c_str(), name.c_str(), REG_SZ, value.c_str(),
                    static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        Fail("cannot write " + name);
}

// Seconds from the start button to the completion box, to each disk prompt
// and to the archiver's progress window on the way: where the time went.
struct InstallTimes {
    double total = -1;
    double unpacking = -1;
    std::vector<double> prompts;
};

struct ProgressSearch {
    DWORD process;
    std::string archive;
    bool found = false;
};

BOOL CALLBACK ConsiderProgress(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<ProgressSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window) ||
        !FindWindowExA(window, nullptr, "msctls_progress32", nullptr))
        return TRUE;
    search->found = FindWindowExA(window, nullptr, nullptr, search->archive.c_str()) != nullptr;
    return !search->found;
}

// True while the process shows the archiver's progress window for `archive`.
bool ShowsUnpacking(DWORD processId, const std::string& archive) {
    ProgressSearch search{processId, archive};
    EnumWindows(ConsiderProgress, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs setup.exe from the medium into `baseFolder` with both options on or
// off and answers every screen at once. The installed tree must match
// `expected`.
InstallTimes MeasureInstallation(const Medium& medium, const std::string& baseFolder, bool options,
                                 const TreeSummary& expected) {
    ClearMachine(medium);
    const std::string installFolder = baseFolder + medium.project;
    RemoveTree(installFolder);
    WriteValue("ApplicationPath", baseFolder);
    WriteValue("RegisterProgramOption", options ? "1" : "0");
    WriteValue("PrepareUninstallOption", options ? "1" : "0");

    ChildProcess setup(Quoted(medium.folder + "setup.exe"), medium.folder);
    InstallTimes times;
    HWND answered = nullptr;
    bool started = false;
    const std::string archive = TempFolder() + "Qelvar_TEMP\\GameDisk\\" + medium.project + ".lzh";
    Stopwatch sinceStart, timeout;
    while (times.total < 0) {
        if (timeout.Seconds() * 1000 > kInstallTimeoutMs) Fail("setup.exe did not finish in time");
        if (setup.Wait(kPollMs)) Fail("setup.exe ended before its completion box");
        // The box answered last must be gone before the next one counts.
        if (answered && IsWindow(answered) && IsWindowVisible(answered)) continue;
        if (started && times.unpacking < 0 && ShowsUnpacking(setup.Id(), archive))
            times.unpacking = sinceStart.Seconds();
        HWND screen = FindSetupScreen(setup.Id());
        if (!screen) continue;
        answered = screen;
        if (IsStartDialog(screen)) {
            SetCheckBoxes(screen, options);
            sinceStart = Stopwatch();
            started = true;
            ClickButton(IDOK)(screen);
            continue;
        }
        const double elapsed = sinceStart.Seconds();
        const SeenWindow seen = DescribeWindow(screen);
        if (PromptedDisk(seen.text) != 0) {
            times.prompts.push_back(elapsed);
        } else {
            // Anything but a disk prompt ends the installation: completion or failure.
            if (seen.text != L"설치가 완료되었습니다.") Fail("setup.exe showed: " + Narrow(seen.text));
            times.total = elapsed;
        }
        ClickButton(IDOK)(screen);
    }
    if (!setup.Wait(60000)) Fail("setup.exe did not end after its completion box");
    const TreeSummary installed = Summarize(installFolder, "Qelvar_RT.ind");
    if (!(installed == expected)) Fail("the installed game differs from the extracted one");
    // The options' figure counts only when they did their work.
    if (options && !(Exists(installFolder + "\\Qelvar_RT.ind") && Exists(SpecialFolder(CSIDL_PROGRAMS) + "Qelvar")))
        Fail("setup.exe made no uninstall data or no shortcut");
    RemoveTree(installFolder);
    ClearMachine(medium);
    return times;
}

// ---- the report ---------------------------------------------------------------

struct Figures {
    RawTimes raw{1e9, 1e9, 1e9, 1e9};  // each part's best
    double rawSum = 1e9, plain = 1e9, withOptions = 1e9;
};

void Keep(double& best, double value) { best = std::min(best, value); }

std::string Seconds(double value, bool applies = true) {
    char text[32];
    std::snprintf(text, sizeof text, applies ? "%.2f" : "-", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: install_bench RUNS WHOLE_MEDIUM VOLUMES_MEDIUM\n");
        return 2;
    }
    try {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const int runs = std::max(1, std::atoi(argv[1]));
        const std::vector<Medium> media = {ReadMedium("whole archive", argv[2]), ReadMedium("three volumes", argv[3])};
        ScratchFolder scratch("InstallBench");
        const std::string baseFolder = scratch / "Games" + "\\";
        MakeFolders(baseFolder);

        std::vector<Figures> figures(media.size());
        // A first extraction, not counted, warms the caches and gives the
        // tree that every later extraction and installation must produce.
        TreeSummary game;
        MeasureRawParts(media[0], scratch / "raw", game);
        for (int run = 1; run <= runs; ++run) {
            for (std::size_t m = 0; m < media.size(); ++m) {
                Figures& f = figures[m];
                // The raw parts between the two installations, so that
                // neither side always comes first after the other's writes.
                const InstallTimes plain = MeasureInstallation(media[m], baseFolder, false, game);
                TreeSummary extracted;
                const RawTimes raw = MeasureRawParts(media[m], scratch / "raw", extracted);
                if (!(extracted == game)) Fail("two extractions of one archive differ");
                const InstallTimes withOptions = MeasureInstallation(media[m], baseFolder, true, game);
                Keep(f.raw.copy, raw.copy);
                Keep(f.raw.join, raw.join);
                Keep(f.raw.extract, raw.extract);
                Keep(f.raw.extractShown, raw.extractShown);
                Keep(f.rawSum, raw.Sum());
                Keep(f.plain, plain.total);
                Keep(f.withOptions, withOptions.total);
                std::string steps;
                for (double at : plain.prompts) steps += " prompt at " + Seconds(at) + ",";
                std::fprintf(stderr,
                             "install_bench: run %d of %d, %s: copy %.2f join %.2f extract %.2f "
                             "(with its window %.2f); "
                             "install%s archiver's window at %s, done at %.2f; with options %.2f\n",
                             run, runs, media[m].label.c_str(), raw.copy, raw.join, raw.extract, raw.extractShown,
                             steps.c_str(),
                             Seconds(plain.unpacking, plain.unpacking >= 0).c_str(), plain.total, withOptions.total);
            }
        }

        WIN32_FILE_ATTRIBUTE_DATA archive;
        GetFileAttributesExA(media[0].Sources()[0].c_str(), GetFileExInfoStandard, &archive);
        std::printf("game: %.1f MB in %zu files; archive %.1f MB; best of %d runs; seconds; MB = 10^6 bytes\n",
                    game.bytes / 1e6, game.files, archive.nFileSizeLow / 1e6, runs);
        std::printf("raw parts: plain file copy, plain concatenation, one extraction by UNLHA32.DLL with -n\n");
        std::printf("install: from the start button to the completion box, both options off\n");
        std::printf("%-15s%8s%8s%9s%8s%9s%8s%14s%10s\n", "medium", "copy", "join", "extract", "raw", "install",
                    "ratio", "with options", "options");
        bool met = true;
        for (std::size_t m = 0; m < media.size(); ++m) {
            const Figures& f = figures[m];
            const double ratio = f.plain / f.rawSum;
            met = met && ratio <= 1.5;
            std::printf("%-15s%8s%8s%9s%8s%9s%7.2fx%14s%10s\n", media[m].label.c_str(), Seconds(f.raw.copy).c_str(),
                        Seconds(f.raw.join, media[m].disks > 0).c_str(), Seconds(f.raw.extract).c_str(),
                        Seconds(f.rawSum).c_str(), Seconds(f.plain).c_str(), ratio, Seconds(f.withOptions).c_str(),
                        Seconds(f.withOptions - f.plain).c_str());
        }
        std::printf("the same extraction with the archiver's progress window (not a raw part):");
        for (std::size_t m = 0; m < media.size(); ++m)
            std::printf("%s %s %s", m ? "," : "", media[m].label.c_str(), Seconds(figures[m].raw.extractShown).c_str());
        std::printf("\n");
        std::printf("options: uninstall registration and shortcut on, less the same installation with both off;\n"
                    "it holds the fixed %.2f s that the setup waits after saving the shortcut\n",
                    kShortcutSettleMs / 1000.0);
        std::printf("goal: install at most 1.50x its raw parts: %s\n", met ? "met" : "NOT met");
        CoUninitialize();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "install_bench: %s\n", error.what());
        return 1;
    }
}
