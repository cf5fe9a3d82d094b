// The setup's command line as a script writes it, and the log of an
// unattended installation as Notepad reads it.
#include "platform/Error.h"
#include "setup/InstallLog.h"
#include "setup/Switches.h"
#include "tests/support/WindowAnswerer.h"
#include "tests/support/WinePrefix.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace testsupport;

struct SwitchCase {
    const char* commandLine;
    SetupMode mode;
    bool help;
    std::optional<std::string> baseFolder;
    std::optional<bool> registerProgram;
    std::optional<bool> prepareUninstall;
    std::optional<std::string> logFile;
    bool fault;
};

const SwitchCase kSwitchCases[] = {
    {"setup.exe", SetupMode::Interactive, false, {}, {}, {}, {}, false},
    {"setup.exe /quiet", SetupMode::Quiet, false, {}, {}, {}, {}, false},
    {"setup.exe -PASSIVE", SetupMode::Passive, false, {}, {}, {}, {}, false},
    {"A:\\setup.exe /Quiet /DIR=\"C:\\Program Files\\Games\\\" -shortcut=1 /uninstall=0 /log=C:\\Setup Log.txt",
     SetupMode::Quiet, false, "C:\\Program Files\\Games\\", true, false, "C:\\Setup", true},
    {"setup.exe /dir=\"C:\\Program Files\\Games\\\" /log=\"C:\\setup log.txt\" /passive", SetupMode::Passive, false,
     "C:\\Program Files\\Games\\", {}, {}, "C:\\setup log.txt", false},
    {"setup.exe /quiet /dir=D:\\a=b", SetupMode::Quiet, false, "D:\\a=b", {}, {}, {}, false},
    {"setup.exe /?", SetupMode::Interactive, true, {}, {}, {}, {}, false},
    {"setup.exe /HELP /quiet", SetupMode::Quiet, true, {}, {}, {}, {}, false},
    // Unknown, malformed and misplaced switches.
    {"setup.exe /silent", SetupMode::Interactive, false, {}, {}, {}, {}, true},
    {"setup.exe /quiet /verysilent", SetupMode::Quiet, false, {}, {}, {}, {}, true},
    {"setup.exe /bogus /quiet", SetupMode::Quiet, false, {}, {}, {}, {}, true},
    {"setup.exe /quiet /shortcut=yes", SetupMode::Quiet, false, {}, {}, {}, {}, true},
    {"setup.exe /quiet /uninstall=", SetupMode::Quiet, false, {}, {}, {}, {}, true},
    {"setup.exe /quiet /dir", SetupMode::Quiet, false, {}, {}, {}, {}, true},
    {"setup.exe /quiet /passive", SetupMode::Quiet, false, {}, {}, {}, {}, true},
    {"setup.exe /quiet C:\\Games", SetupMode::Quiet, false, {}, {}, {}, {}, true},
    {"setup.exe /quiet=1", SetupMode::Interactive, false, {}, {}, {}, {}, true},
    {"setup.exe /dir=C:\\Games", SetupMode::Interactive, false, "C:\\Games", {}, {}, {}, true},
    {"setup.exe /", SetupMode::Interactive, false, {}, {}, {}, {}, true},
};

TEST(Switches, AreReadAsAScriptMeansThem) {
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.commandLine);
        const Switches switches = ParseSwitches(ProgramArguments(c.commandLine));
        EXPECT_EQ(switches.mode, c.mode);
        EXPECT_EQ(switches.help, c.help);
        EXPECT_EQ(switches.baseFolder, c.baseFolder);
        EXPECT_EQ(switches.registerProgram, c.registerProgram);
        EXPECT_EQ(switches.prepareUninstall, c.prepareUninstall);
        EXPECT_EQ(switches.logFile, c.logFile);
        EXPECT_EQ(!switches.fault.empty(), c.fault) << switches.fault;
    }
}

TEST(Switches, AFaultNamesTheSwitch) {
    const Switches switches = ParseSwitches(ProgramArguments("setup.exe /quiet /shortcut=2 /bogus"));
    EXPECT_NE(switches.fault.find("/shortcut=2"), std::string::npos) << switches.fault;
}

TEST(InstallLog, IsUtf8WithAByteOrderMarkAndATimeOnEachEvent) {
    ScratchFolder scratch("InstallLog");
    const std::string path = scratch / Narrow(L"기록.txt");
    {
        InstallLog log(path);
        log.Line(Narrow(L"설치 폴더 C:\\게임\\"));
        log.Line("first\r\nsecond");
    }
    const std::string text = ReadFileBytes(path);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::string> lines;
    for (std::size_t at = 3; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "the last line has no end";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 3u) << text;
    // "2026-12-13 06:50:01.123 " leads each event; a further line of one is indented.
    for (int i : {0, 1}) {
        SCOPED_TRACE(lines[i]);
        ASSERT_GE(lines[i].size(), 24u);
        EXPECT_EQ(lines[i][4], '-');
        EXPECT_EQ(lines[i][10], ' ');
        EXPECT_EQ(lines[i][13], ':');
        EXPECT_EQ(lines[i][19], '.');
        EXPECT_EQ(lines[i][23], ' ');
    }
    EXPECT_EQ(lines[0].substr(24), "\xEC\x84\xA4\xEC\xB9\x98 \xED\x8F\xB4\xEB\x8D\x94 C:\\\xEA\xB2\x8C\xEC\x9E\x84\\");
    EXPECT_EQ(lines[1].substr(24), "first");
    EXPECT_EQ(lines[2], "    second");
}

TEST(InstallLog, ThatCannotBeCreatedRaisesTheFileError) {
    EXPECT_THROW(InstallLog(TempFolder() + "no such folder\\log.txt"), platform::Error);
}

}  // namespace
