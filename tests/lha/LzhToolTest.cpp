// The lzh tool against lhasa: the same files, contents and times from every
// jlha archive, with totals and summaries that add up; its command line as
// its peers' users expect it; its refusals: names that stay unsafe write
// nothing, a damaged member is named and removed, and the exit status tells;
// absolute paths and links made safe with a warning; and what a peer gets
// wrong: sizes beyond 4 GiB and members after an empty one.

#include "tests/lha/Craft.h"
#include "tests/lha/Fixtures.h"
#include "tests/lha/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

using shell::Outcome;
using shell::Quote;
const auto Shell = shell::Run;

Outcome Lzh(const std::string& arguments) { return Shell(std::string(QELVAR_LZH_TOOL) + " " + arguments); }

// The last line of a text.
std::string LastLine(const std::string& text) {
    size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
    size_t start = text.rfind('\n', end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

class LzhTool : public testing::TestWithParam<std::string> {};

TEST_P(LzhTool, ExtractsWhatLhasaExtracts) {
    fs::path archive = fixtures::Folder() / GetParam();
    fs::path ours = fixtures::TempFolder("ours-" + GetParam());
    fs::path theirs = fixtures::TempFolder("lhasa-" + GetParam());
    Outcome extract = Lzh("x " + Quote(archive) + " " + Quote(ours / "new" / "nested"));
    ASSERT_EQ(extract.status, 0) << extract.standardError;
    ASSERT_EQ(Shell("cd " + Quote(theirs) + " && lhasa xq " + Quote(archive)).status, 0);
    auto tree = fixtures::Snapshot(theirs);
    EXPECT_EQ(fixtures::Snapshot(ours / "new" / "nested"), tree);
    for (const char* file : {"readme.txt", "game/big.txt", "game/data/window64k.bin"})
        EXPECT_EQ(fixtures::ModificationTime(ours / "new" / "nested" / file), fixtures::ModificationTime(theirs / file))
            << file;

    // The summaries count what lhasa made.
    size_t files = 0, bytes = 0;
    for (const auto& [name, content] : tree) {
        if (name.back() == '/') continue;
        ++files;
        bytes += content.size();
    }
    std::string counts = std::to_string(files) + " files %s, " + std::to_string(bytes) + " bytes, all CRCs good\n";
    auto summary = [&](const char* done) {
        std::string line = archive.string() + ": " + counts;
        return line.replace(line.find("%s"), 2, done);
    };
    EXPECT_EQ(extract.standardOutput, summary("extracted"));
    EXPECT_EQ(extract.standardError, "");
    Outcome test = Lzh("t " + Quote(archive));
    EXPECT_EQ(test.status, 0);
    EXPECT_EQ(test.standardOutput, summary("tested"));

    Outcome list = Lzh("l " + Quote(archive));
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.standardOutput.find("game/data/window64k.bin"), std::string::npos);
    std::string totals = LastLine(list.standardOutput);
    EXPECT_EQ(totals.substr(0, 12), std::string(12 - std::to_string(bytes).size(), ' ') + std::to_string(bytes))
        << list.standardOutput;
    EXPECT_NE(totals.find(" members"), std::string::npos) << totals;
    fs::remove_all(ours);
    fs::remove_all(theirs);
}

INSTANTIATE_TEST_SUITE_P(LevelsAndMethods, LzhTool, testing::ValuesIn(fixtures::ArchiveNames()),
                         [](const auto& info) { return info.param.substr(0, 3); });

struct Invocation {
    std::string arguments;
    int status;
    bool hasOutput;  // on standard output
    bool hasErrors;  // on standard error
    const char* inOutput;
};

TEST(LzhToolCommandLine, AnswersAsItsPeersDo) {
    fs::path folder = fixtures::TempFolder("command-line");
    const std::string archive = Quote(fixtures::Folder() / "l15.lzh");
    const std::string out = Quote(folder / "out");
    const std::vector<Invocation> cases = {
        {"--help", 0, true, false, "usage: lzh"},
        {"x --help", 0, true, false, "lzh x ARCHIVE [FOLDER]"},
        {"--version", 0, true, false, "lzh "},
        {"", 2, false, true, ""},
        {"x", 2, false, true, ""},
        {"q " + archive, 2, false, true, ""},
        {"t " + archive + " extra", 2, false, true, ""},
        {"t -q " + archive, 0, false, false, ""},
        {"tq " + archive, 0, false, false, ""},
        {"-q x " + archive + " " + out, 0, false, false, ""},
        {"xq " + archive + " " + out, 0, false, false, ""},
        {"t " + Quote(folder / "missing.lzh"), 1, false, true, ""},
        // Threads from 1 to 16, in digits.
        {"a --threads 0 " + Quote(folder / "new.lzh") + " " + archive, 2, false, true, ""},
        {"a --threads 17 " + Quote(folder / "new.lzh") + " " + archive, 2, false, true, ""},
        {"a --threads +4 " + Quote(folder / "new.lzh") + " " + archive, 2, false, true, ""},
        {"a --threads 16 " + Quote(folder / "new.lzh") + " " + archive, 0, false, false, ""},
    };
    for (const Invocation& c : cases) {
        Outcome run = Lzh(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(!run.standardOutput.empty(), c.hasOutput) << c.arguments << ": " << run.standardOutput;
        EXPECT_EQ(!run.standardError.empty(), c.hasErrors) << c.arguments << ": " << run.standardError;
        EXPECT_NE(run.standardOutput.find(c.inOutput), std::string::npos) << c.arguments << ": " << run.standardOutput;
    }
    EXPECT_TRUE(fs::exists(folder / "out" / "game" / "big.txt"));
    fs::remove_all(folder);
}

TEST(LzhToolSafety, ANameThatStaysUnsafeStopsTheWholeArchive) {
    craft::Member climbing = craft::Stored("evil.txt", "evil");
    climbing.directory = "..\xff";
    const std::vector<std::pair<craft::Bytes, const char*>> cases = {
        {craft::Level0(craft::Stored("..\\evil.txt", "evil")), "../evil.txt"},
        {craft::Level0(craft::Stored("/../evil.txt", "evil")), "/../evil.txt"},
        {craft::Level2(climbing), "../evil.txt"},
        {craft::Level0(craft::Stored("C:evil.txt", "evil")), "C:evil.txt"},
        {craft::Level0(craft::Stored("good.txt:stream", "evil")), "good.txt:stream"},
        {craft::Level0(craft::Stored("dir/CON", "evil")), "dir/CON"},
    };
    for (const auto& [member, shown] : cases) {
        fs::path folder = fixtures::TempFolder("hostile");
        fs::path archive = folder / "hostile.lzh";
        fixtures::WriteFile(archive, craft::Archive({craft::Level0(craft::Stored("good.txt", "good")), member}));
        Outcome run = Lzh("x " + Quote(archive) + " " + Quote(folder / "out"));
        EXPECT_EQ(run.status, 1) << shown;
        EXPECT_NE(run.standardError.find(std::string(shown) + ": unsafe name"), std::string::npos) << run.standardError;
        EXPECT_EQ(run.standardOutput, "") << shown;
        EXPECT_FALSE(fs::exists(folder / "out")) << shown;
        EXPECT_FALSE(fs::exists(folder / "evil.txt")) << shown;
        // Testing reads the data whatever the names.
        EXPECT_EQ(Lzh("t " + Quote(archive)).status, 0) << shown;
        fs::remove_all(folder);
    }
}

TEST(LzhToolSafety, AbsolutePathsLandBelowTheFolderAndLinksAreNotMade) {
    fs::path folder = fixtures::TempFolder("made-safe");
    fs::path archive = folder / "safe.lzh";
    craft::Member rooted = craft::Stored("f.txt", "level 2 from the root");
    rooted.directory = "\xff" "abs\xff";
    craft::Member linkEntry = craft::Stored("lib.so|/etc/passwd", "");
    linkEntry.method = "-lhd-";
    craft::Member linkByMode = craft::Stored("ln", "/etc/passwd");
    linkByMode.unixMode = 0xA1FF;
    // A link out of the folder, then a file meant to be written through it.
    craft::Member climbingLink = craft::Stored("etc", "");
    climbingLink.method = "-lhd-";
    climbingLink.directory = "etc|..\xff..\xff";
    fixtures::WriteFile(archive, craft::Archive({
                                     craft::Level0(craft::Stored("\\Macintosh HD\\Games\\Read Me", "disk name")),
                                     craft::Level0(linkEntry),
                                     craft::Level2(rooted),
                                     craft::Level2(linkByMode),
                                     craft::Level2(climbingLink),
                                     craft::Level0(craft::Stored("etc/passwd", "mine")),
                                     craft::Level0(craft::Stored("/tmp/\x1b]2;title\x07", "escape")),
                                     craft::Level0(craft::Stored("after.txt", "after")),
                                 }));
    Outcome run = Lzh("x " + Quote(archive) + " " + Quote(folder / "out"));
    EXPECT_EQ(run.status, 0) << run.standardError;
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    EXPECT_EQ(fixtures::Snapshot(folder / "out"), (std::map<std::string, std::vector<uint8_t>>{
                                                       {"Macintosh HD/", {}},
                                                       {"Macintosh HD/Games/", {}},
                                                       {"Macintosh HD/Games/Read Me", text("disk name")},
                                                       {"abs/", {}},
                                                       {"abs/f.txt", text("level 2 from the root")},
                                                       {"after.txt", text("after")},
                                                       {"etc/", {}},
                                                       {"etc/passwd", text("mine")},
                                                       {"tmp/", {}},
                                                       {"tmp/\x1b]2;title\x07", text("escape")},
                                                   }));
    for (const char* warned : {"/Macintosh HD/Games/Read Me: an absolute path", "/abs/f.txt: an absolute path",
                               "lib.so|/etc/passwd: a symbolic link", "ln: a symbolic link",
                               "etc|../../etc: a symbolic link", "/tmp/?]2;title?: an absolute path"})
        EXPECT_NE(run.standardError.find(warned), std::string::npos) << warned << " in " << run.standardError;
    EXPECT_EQ(run.standardError.find('\x1b'), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardOutput, archive.string() + ": 5 files extracted, 45 bytes, all CRCs good\n");
    EXPECT_FALSE(fs::exists("/Macintosh HD"));
    fs::remove_all(folder);
}

TEST(LzhToolSafety, ADamagedMemberIsNamedAndRemoved) {
    fs::path folder = fixtures::TempFolder("damaged");
    fs::path archive = folder / "damaged.lzh";
    craft::Member bad = craft::Stored("bad.txt", "broken content");
    bad.crc ^= 0x1234;
    fixtures::WriteFile(archive, craft::Archive({craft::Level0(craft::Stored("good.txt", "good")), craft::Level0(bad)}));
    // An existing read-only file is overwritten.
    fs::create_directories(folder / "out");
    fixtures::WriteFile(folder / "out" / "good.txt", {'o', 'l', 'd'});
    fs::permissions(folder / "out" / "good.txt", fs::perms::owner_read);

    Outcome run = Lzh("x " + Quote(archive) + " " + Quote(folder / "out"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.standardError.find("bad.txt: CRC error"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(fixtures::ReadFile(folder / "out" / "good.txt"), (std::vector<uint8_t>{'g', 'o', 'o', 'd'}));
    EXPECT_FALSE(fs::exists(folder / "out" / "bad.txt"));
    EXPECT_EQ(Lzh("t " + Quote(archive)).status, 1);
    EXPECT_EQ(Lzh("x " + Quote(folder / "missing.lzh")).status, 1);
    fs::remove_all(folder);
}

// A Windows time stamp (100 ns since 1601) before 1970 gives a file time
// before 1970, not one far in the future.
TEST(LzhToolTimes, AWindowsTimeBefore1970IsKept) {
    const int64_t unixTime = -315619200;  // 1960-01-01 00:00:00 UTC
    const uint64_t windowsTime = static_cast<uint64_t>(unixTime + 11644473600) * 10000000;
    const uint8_t data = 'x';
    const unsigned extensionSize = 1 + 24 + 2;  // type, three times, next size

    craft::Bytes member = {0, 0, '-', 'l', 'h', '0', '-'};
    craft::Put32(member, extensionSize + 1);  // a level-1 size covers the extended headers too
    craft::Put32(member, 1);
    craft::Put32(member, 0x5B8A5A32);
    member.insert(member.end(), {0x20, 1, 1, 'a'});
    craft::Put16(member, lha::ComputeCrc16(&data, 1));
    member.push_back('W');
    craft::Put16(member, extensionSize);
    craft::SealBaseHeader(member);
    member.push_back(lha::kExtWindowsTimes);
    for (uint64_t time : {windowsTime, windowsTime, windowsTime})
        for (int i = 0; i < 8; ++i) member.push_back(static_cast<uint8_t>(time >> (8 * i)));
    craft::Put16(member, 0);
    member.push_back(data);

    fs::path folder = fixtures::TempFolder("old-time");
    fixtures::WriteFile(folder / "old.lzh", craft::Archive({member}));
    ASSERT_EQ(Lzh("x " + Quote(folder / "old.lzh") + " " + Quote(folder / "out")).status, 0);
    EXPECT_EQ(fixtures::ModificationTime(folder / "out" / "a"), unixTime);
    fs::remove_all(folder);
}

// A member of more than 4 GiB (its sizes in the 64-bit extension) is listed
// and tested with its whole size, and the member after it is found.
TEST(LzhToolPeers, SizesBeyond4GiBStayWhole) {
    const uint64_t matches = (uint64_t{1} << 24) + 1;
    const uint64_t size = 1 + 256 * matches;  // 4294967553
    craft::Member huge;
    huge.method = "-lh5-";
    huge.name = "huge.bin";
    huge.data = craft::Lh5Zeros(matches);
    huge.originalSize = static_cast<uint32_t>(size);  // the low half, as a 32-bit field holds it
    huge.crc = 0;                                     // of zeros
    craft::Bytes sizes;
    craft::Put32(sizes, static_cast<uint32_t>(huge.data.size()));
    craft::Put32(sizes, 0);
    craft::Put32(sizes, static_cast<uint32_t>(size));
    craft::Put32(sizes, static_cast<uint32_t>(size >> 32));

    fs::path folder = fixtures::TempFolder("huge");
    fs::path archive = folder / "huge.lzh";
    fixtures::WriteFile(archive, craft::Archive({craft::Level2(huge, {{lha::kExtLargeSizes, sizes}}),
                                                 craft::Level2(craft::Stored("after.txt", "after"))}));
    Outcome list = Lzh("l " + Quote(archive));
    EXPECT_EQ(list.status, 0) << list.standardError;
    EXPECT_NE(list.standardOutput.find("  4294967553 "), std::string::npos) << list.standardOutput;
    EXPECT_NE(list.standardOutput.find("after.txt"), std::string::npos) << list.standardOutput;
    EXPECT_NE(LastLine(list.standardOutput).find("  4294967558 "), std::string::npos) << list.standardOutput;
    Outcome test = Lzh("t " + Quote(archive));
    EXPECT_EQ(test.status, 0) << test.standardError;
    EXPECT_EQ(test.standardOutput, archive.string() + ": 2 files tested, 4294967558 bytes, all CRCs good\n");
    fs::remove_all(folder);
}

// Empty members, stored or packed, and the members after them.
TEST(LzhToolPeers, MembersAfterAnEmptyOneAreExtracted) {
    craft::Member packedEmpty = craft::Stored("empty-lh5.txt", "");
    packedEmpty.method = "-lh5-";
    fs::path folder = fixtures::TempFolder("after-empty");
    fs::path archive = folder / "empty.lzh";
    fixtures::WriteFile(archive, craft::Archive({craft::Level0(craft::Stored("empty.txt", "")),
                                                 craft::Level2(packedEmpty),
                                                 craft::Level0(craft::Stored("after.txt", "after"))}));
    Outcome run = Lzh("x " + Quote(archive) + " " + Quote(folder / "out"));
    EXPECT_EQ(run.status, 0) << run.standardError;
    EXPECT_EQ(fixtures::Snapshot(folder / "out"), (std::map<std::string, std::vector<uint8_t>>{
                                                       {"after.txt", {'a', 'f', 't', 'e', 'r'}},
                                                       {"empty-lh5.txt", {}},
                                                       {"empty.txt", {}},
                                                   }));
    EXPECT_EQ(run.standardOutput, archive.string() + ": 3 files extracted, 5 bytes, all CRCs good\n");
    fs::remove_all(folder);
}

}  // namespace
