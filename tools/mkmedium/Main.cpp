// mkmedium: builds the medium that setup.exe installs a game from, as
// folders or (--image) as disk images, and checks one. kUsage below tells how.
// Names and texts go to the medium in the Windows code page N (default 949).
// Exit status: 0 done (warnings may have been shown), 1 failed or damaged,
// 2 wrong usage.

#include "tools/mkmedium/MediumBuilder.h"
#include "tools/mkmedium/MediumCheck.h"
#include "tools/mkmedium/MediumImage.h"

#include "tools/common/CodePage.h"
#include "tools/common/Command.h"
#include "tools/common/Files.h"
#include "tools/common/Process.h"
#include "tools/common/Progress.h"

#include "lha/Error.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using tools::Print;
using tools::Thousands;

const char kUsage[] =
    "usage: mkmedium --project NAME --title TITLE --medium folder|1.44m|1.2m|720k [--image]\n"
    "                [--method lh5|lh6|lh7] [--best] [--programs FOLDER] [--codepage N] GAME_FOLDER OUT_FOLDER\n"
    "       mkmedium --check MEDIUM [--codepage N]\n"
    "       mkmedium --help | --version\n"
    "Packs GAME_FOLDER into OUT_FOLDER as the medium that setup.exe installs the game from:\n"
    "a folder per floppy (disk1, disk2, ...) or one folder for a CD. --image writes instead\n"
    "a FAT12 floppy image per disk (disk1.img, ...) or an ISO 9660 image for a CD (NAME.iso).\n"
    "--best packs smaller, several times slower.\n"
    "The setup's programs are taken from --programs (default: beside mkmedium).\n"
    "--check tests a medium: its output folder, a floppy image of the set or the CD image.\n";

// Options that take a value, and options that stand alone.
const std::set<std::string> kValueOptions = {"--project",  "--title",    "--medium", "--method",
                                             "--programs", "--codepage", "--check"};
const std::set<std::string> kFlagOptions = {"--image", "--best"};

int Usage(const std::string& problem) {
    Print(stderr, "mkmedium: " + problem + "\n" + kUsage);
    return 2;
}

void Warn(const std::string& text) { Print(stderr, "mkmedium: warning: " + text + "\n"); }

int Check(const std::string& out, unsigned codePage) {
    try {
        mkmedium::CheckResult result = mkmedium::CheckMedium(tools::PathFromUtf8(out), codePage, Warn);
        Print(stdout, out + ": " + std::to_string(result.disks) + " disk(s), " + std::to_string(result.members) +
                          " members in " + Thousands(result.archiveSize) + " bytes, all intact\n");
        return 0;
    } catch (const mkmedium::DamagedDisk& damage) {
        Print(stderr, "mkmedium: disk " + std::to_string(damage.Disk()) + " is damaged: " + damage.what() + "\n");
    } catch (const std::exception& error) {
        Print(stderr, std::string("mkmedium: ") + error.what() + "\n");
    }
    return 1;
}

// Where disk `disk` (from 1) of the medium went, for the report.
std::string DiskPlace(const mkmedium::BuildRequest& request, int disk, const std::string& out) {
    if (request.images)
        return request.kind.IsFloppy() ? mkmedium::FloppyImageName(disk) : mkmedium::CdImageName(request.projectName);
    return request.kind.IsFloppy() ? "disk " + std::to_string(disk) : out;
}

int Build(const std::map<std::string, std::string>& options, const std::set<std::string>& flags,
          const std::vector<std::string>& folders, unsigned codePage) {
    mkmedium::BuildRequest request;
    request.projectName = options.at("--project");
    request.gameTitle = options.at("--title");
    auto kind = mkmedium::FindMediumKind(options.at("--medium"));
    if (!kind) return Usage("unknown medium \"" + options.at("--medium") + "\"; one of " + mkmedium::MediumKindNames());
    request.kind = *kind;
    if (auto method = options.find("--method"); method != options.end()) {
        request.method = "-" + method->second + "-";
        if (!lha::IsPackingMethod(request.method)) return Usage("unknown method \"" + method->second + "\"");
    }
    auto programs = options.find("--programs");
    request.programsFolder = programs != options.end() ? tools::PathFromUtf8(programs->second) : tools::ProgramFolder();
    request.gameFolder = tools::PathFromUtf8(folders[0]);
    request.outFolder = tools::PathFromUtf8(folders[1]);
    request.codePage = codePage;
    request.images = flags.count("--image") > 0;
    if (flags.count("--best")) request.effort = lha::Effort::Best;
    if (request.images && !tools::kRunsPrograms) {
        Print(stderr, "mkmedium: --image is not available in the Windows build; make disk images with the Linux "
                      "build of mkmedium, which uses mtools and xorriso\n");
        return 2;
    }
    try {
        mkmedium::BuildResult result;
        {
            tools::ProgressLine progress(stderr, "packing", tools::TreeBytes(request.gameFolder));
            request.progress = [&progress](uint64_t bytes) { progress.Show(bytes); };
            result = mkmedium::BuildMedium(request, Warn);
        }
        Print(stdout, "packed " + std::to_string(result.files) + " files (" + Thousands(result.bytes) + " bytes) into " +
                          Thousands(result.archiveSize) + " bytes\n");
        for (size_t i = 0; i < result.disks.size(); ++i) {
            const mkmedium::DiskContent& disk = result.disks[i];
            std::string line = DiskPlace(request, static_cast<int>(i + 1), folders[1]) + ":";
            for (const std::string& file : disk.files) line += " " + file;
            line += " (" + Thousands(disk.used) + " bytes";
            if (request.kind.IsFloppy()) line += " of " + Thousands(request.kind.capacity);
            Print(stdout, line + ")\n");
        }
        return 0;
    } catch (const std::exception& error) {
        Print(stderr, std::string("mkmedium: ") + error.what() + "\n");
        return 1;
    }
}

int Run(const std::vector<std::string>& arguments) {
    if (auto answered = tools::AnswerHelpOrVersion(arguments, "mkmedium", kUsage)) return *answered;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::string> folders;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (kFlagOptions.count(argument)) {
            flags.insert(argument);
        } else if (kValueOptions.count(argument)) {
            if (i + 1 == arguments.size()) return Usage(argument + " needs a value");
            options[argument] = arguments[++i];
        } else if (argument.rfind("--", 0) == 0) {
            return Usage("unknown option " + argument);
        } else {
            folders.push_back(argument);
        }
    }
    unsigned codePage = tools::kKoreanCodePage;
    if (auto given = options.find("--codepage"); given != options.end()) {
        codePage = static_cast<unsigned>(std::strtoul(given->second.c_str(), nullptr, 10));
        if (codePage == 0) return Usage("--codepage needs a Windows code page number such as 949 or 932");
    }
    if (auto check = options.find("--check"); check != options.end()) {
        if (options.size() > 2 || !folders.empty() || !flags.empty() ||
            (options.size() == 2 && !options.count("--codepage")))
            return Usage("--check takes the medium and at most --codepage");
        return Check(check->second, codePage);
    }
    for (const char* required : {"--project", "--title", "--medium"})
        if (!options.count(required)) return Usage(std::string(required) + " is missing");
    if (folders.size() != 2) return Usage("give the game folder and the output folder");
    return Build(options, flags, folders, codePage);
}

}  // namespace

int main(int argc, char** argv) { return Run(tools::Arguments(argc, argv)); }
