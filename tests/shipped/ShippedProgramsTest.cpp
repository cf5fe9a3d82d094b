// The player's programs as the publisher ships them. Each starts on Windows
// XP: every function it imports is in windows-imports.txt, which gives the
// oldest Windows that has it after Microsoft's documentation, and none is
// newer than XP; its header claims XP. Together they fit their budgets on the
// first floppy, beside the game.

#include "tests/shipped/PeImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using shipped::Import;
using shipped::PeImage;

struct Program {
    const char* name;
    const char* path;
};

std::ostream& operator<<(std::ostream& out, const Program& program) { return out << program.name; }

const Program kPrograms[] = {
    {"setup.exe", QELVAR_KIT_SETUP_EXE},           // as in the publisher's kit
    {"UNLHA32.DLL", QELVAR_KIT_UNLHA32_DLL},       // as in the publisher's kit
    {"gamedelete.exe", QELVAR_GAMEDELETE_EXE},     // inside setup.exe
    {"Qelvar_RT.exe", QELVAR_SAMPLE_RUNTIME_EXE},  // the sample game's runtime
};

// Windows versions in the order they came out, as the list names them.
constexpr std::array<const char*, 7> kWindows = {"2000", "XP", "Vista", "7", "8", "8.1", "10"};
constexpr size_t kFloor = 1;  // Windows XP
constexpr int kFloorHeaderVersion = 501;

size_t WindowsRank(const std::string& name) {
    auto found = std::find(kWindows.begin(), kWindows.end(), name);
    if (found == kWindows.end()) throw std::runtime_error("unknown Windows \"" + name + "\" in the import list");
    return static_cast<size_t>(found - kWindows.begin());
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Key(const std::string& library, const std::string& function) { return Upper(library) + "!" + function; }

// The list: "LIBRARY FUNCTION WINDOWS" per import, "lookup LIBRARY FUNCTION"
// per function a program looks up by name at run time; '#' starts a comment.
struct ImportList {
    std::map<std::string, size_t> windows;  // key: oldest Windows (rank)
    std::vector<Import> lookups;

    ImportList() {
        std::ifstream file(QELVAR_WINDOWS_IMPORTS);
        if (!file) throw std::runtime_error("cannot read " QELVAR_WINDOWS_IMPORTS);
        std::string line;
        while (std::getline(file, line)) {
            line = line.substr(0, line.find('#'));
            std::istringstream fields(line);
            std::string first, second, third;
            if (!(fields >> first)) continue;
            if (!(fields >> second >> third)) throw std::runtime_error("incomplete line in the import list: " + line);
            if (first == "lookup")
                lookups.push_back({second, third});
            else
                windows[Key(first, second)] = WindowsRank(third);
        }
    }
};

const ImportList& List() {
    static const ImportList list;
    return list;
}

class ShippedProgram : public testing::TestWithParam<Program> {};

TEST_P(ShippedProgram, ImportsOnlyWhatWindowsXpHas) {
    PeImage image(GetParam().path);
    // Every program reaches Windows through KERNEL32.DLL: none found would
    // mean the reader missed the import table.
    EXPECT_TRUE(std::any_of(image.Imports().begin(), image.Imports().end(),
                            [](const Import& i) { return Upper(i.library) == "KERNEL32.DLL"; }));
    for (const Import& import : image.Imports()) {
        const std::string name = import.library + "!" + import.function;
        auto entry = List().windows.find(Key(import.library, import.function));
        if (entry == List().windows.end())
            ADD_FAILURE() << GetParam().name << " imports " << name << ", which is not in windows-imports.txt";
        else if (entry->second > kFloor)
            ADD_FAILURE() << GetParam().name << " imports " << name << ", which needs Windows "
                          << kWindows[entry->second] << "; the floor is Windows " << kWindows[kFloor];
    }
}

TEST_P(ShippedProgram, HeaderClaimsWindowsXp) {
    PeImage image(GetParam().path);
    EXPECT_EQ(image.OsVersion(), kFloorHeaderVersion) << GetParam().name;
    EXPECT_EQ(image.SubsystemVersion(), kFloorHeaderVersion) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Kit, ShippedProgram, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// What a program finds by name at run time is there: today the archiver's
// entry, which the setup binds after loading UNLHA32.DLL.
TEST(ShippedPrograms, FunctionsLookedUpByNameAreExported) {
    ASSERT_FALSE(List().lookups.empty());
    for (const Import& lookup : List().lookups) {
        const Program* program = std::find_if(std::begin(kPrograms), std::end(kPrograms),
                                               [&](const Program& p) { return Upper(p.name) == Upper(lookup.library); });
        ASSERT_NE(program, std::end(kPrograms)) << lookup.library << " is not one of the player's programs";
        const PeImage image(program->path);
        const std::vector<std::string>& exports = image.Exports();
        EXPECT_NE(std::find(exports.begin(), exports.end(), lookup.function), exports.end())
            << lookup.library << " does not export " << lookup.function;
    }
}

// Disk 1 of a floppy medium carries the setup and the archiver before any of
// the game; the setup carries the uninstaller inside itself. Prints the sizes.
TEST(ShippedPrograms, FitTheirBudgets) {
    constexpr size_t kFirstDiskBudget = 400 * 1024;
    constexpr size_t kUninstallerBudget = 64 * 1024;
    const size_t setup = PeImage(QELVAR_KIT_SETUP_EXE).Size();
    const size_t archiver = PeImage(QELVAR_KIT_UNLHA32_DLL).Size();
    const size_t uninstaller = PeImage(QELVAR_GAMEDELETE_EXE).Size();
    std::printf("setup.exe %zu + UNLHA32.DLL %zu = %zu bytes (budget %zu); gamedelete.exe %zu bytes (budget %zu)\n",
                setup, archiver, setup + archiver, kFirstDiskBudget, uninstaller, kUninstallerBudget);
    EXPECT_LE(setup + archiver, kFirstDiskBudget) << "setup.exe " << setup << " + UNLHA32.DLL " << archiver;
    EXPECT_LE(uninstaller, kUninstallerBudget) << "gamedelete.exe " << uninstaller;
}

}  // namespace
