// mkmedium.exe under Windows: a title and names in Hangul pass through the
// wide command line and the system's code-page conversion into the medium as
// code page 949, the same bytes as the Linux build writes; disk images, which
// the Linux build makes with the system's programs, are refused plainly.

#include "tools/mkmedium/MediumCheck.h"

#include "lha/Archive.h"
#include "lha/ByteIo.h"

#include "tests/support/Process.h"
#include "tests/support/WindowAnswerer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path ToolPath() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path().parent_path().parent_path() / L"tools" / L"mkmedium" / L"mkmedium.exe";
}

// Runs mkmedium.exe; what it writes goes to the file `output` when one is
// given. The command line goes in the system code page (949), which holds
// Hangul.
DWORD RunTool(const std::wstring& arguments, const fs::path& output = {}) {
    using testsupport::Narrow;
    return testsupport::RunToEnd(Narrow(L"\"" + ToolPath().wstring() + L"\" " + arguments), 60000, "",
                                 Narrow(output.wstring()));
}

// A fresh work folder with stand-in programs and a game holding the runtime.
fs::path MakeWork(const wchar_t* name) {
    fs::path work = fs::temp_directory_path() / name;
    fs::remove_all(work);
    WriteBytes(work / L"programs" / L"setup.exe", "setup");
    WriteBytes(work / L"programs" / L"UNLHA32.DLL", "library");
    WriteBytes(work / L"game" / L"Qelvar_RT.exe", "MZ");
    return work;
}

// The arguments that build the game of `work` into work\out.
std::wstring BuildArguments(const fs::path& work, const std::wstring& options) {
    return options + L" --programs \"" + (work / L"programs").wstring() + L"\" \"" + (work / L"game").wstring() +
           L"\" \"" + (work / L"out").wstring() + L"\"";
}

TEST(WindowsMedium, HangulTitleAndNamesArriveInCodePage949) {
    fs::path work = MakeWork(L"qelvar-mkmedium-test");
    WriteBytes(work / L"game" / L"\uAC8C\uC784" / L"\uC9C0\uB3C4.dat", std::string(3000, 'm'));  // 게임\지도.dat

    ASSERT_EQ(RunTool(BuildArguments(work, L"--project SAMPLE --title \"\uC0D8\uD50C \uAC8C\uC784\" --medium folder")),
              0u);

    EXPECT_EQ(ReadBytes(work / L"out" / L"setup.ini"),
              "[Setup]\r\nProjectName=SAMPLE\r\nGameTitle=\xBB\xF9\xC7\xC3 \xB0\xD4\xC0\xD3\r\nDiskNumber=0\r\n");
    EXPECT_EQ(ReadBytes(work / L"out" / L"setup.exe"), "setup");
    std::string archive = ReadBytes(work / L"out" / L"SAMPLE.lzh");
    lha::MemoryReader reader(reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
    lha::ArchiveReader members(reader);
    std::vector<std::string> paths;
    while (auto header = members.Next()) paths.push_back(header->Path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Qelvar_RT.exe", "\xB0\xD4\xC0\xD3\xFF",
                                               "\xB0\xD4\xC0\xD3\xFF\xC1\xF6\xB5\xB5.dat"}));
    EXPECT_NO_THROW(mkmedium::CheckMedium(work / L"out", 949, [](const std::string&) {}));
    EXPECT_EQ(RunTool(L"--check \"" + (work / L"out").wstring() + L"\""), 0u);
    fs::remove_all(work);
}

TEST(WindowsMedium, RefusesDiskImagesPlainly) {
    fs::path work = MakeWork(L"qelvar-mkmedium-image-test");
    for (const wchar_t* medium : {L"1.44m", L"folder"}) {
        std::wstring options = L"--project SAMPLE --title T --image --medium " + std::wstring(medium);
        EXPECT_EQ(RunTool(BuildArguments(work, options), work / L"said.txt"), 2u);
        EXPECT_NE(ReadBytes(work / L"said.txt").find("--image is not available in the Windows build"),
                  std::string::npos)
            << ReadBytes(work / L"said.txt");
        EXPECT_FALSE(fs::exists(work / L"out"));
    }
    EXPECT_EQ(RunTool(L"--help", work / L"said.txt"), 0u);
    EXPECT_EQ(ReadBytes(work / L"said.txt").rfind("usage: mkmedium", 0), 0u);
    fs::remove_all(work);
}

}  // namespace
