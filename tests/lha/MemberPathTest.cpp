// Splitting stored paths into steps, making absolute paths relative, passing
// links over, and refusing names that would still leave the destination
// folder.

#include "lha/Error.h"
#include "lha/MemberPath.h"

#include <gtest/gtest.h>

namespace {

using Steps = std::vector<std::string>;
using Kind = lha::MemberPlan::Kind;

// Shift_JIS (code page 932) lead bytes.
bool IsShiftJisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

lha::Header Member(const std::string& method, const std::string& directory, const std::string& name,
                   uint16_t unixMode = 0) {
    lha::Header header;
    header.method = method;
    header.directory = directory;
    header.name = name;
    if (unixMode) header.unixMode = unixMode;
    return header;
}

// An empty member whose name ends in a separator is a folder entry; one with
// data is a file.
lha::Header WithData(lha::Header header) {
    header.originalSize = 1;
    return header;
}

TEST(MemberPath, SplitsAndShowsAtEachSeparatorKind) {
    EXPECT_EQ(lha::SplitPath("a\\b/c\xff" "d", lha::NoLeadBytes), (Steps{"a", "b", "c", "d"}));
    EXPECT_EQ(lha::SplitPath("a//./b/", lha::NoLeadBytes), (Steps{"a", "b"}));
    EXPECT_EQ(lha::SplitPath("//etc/passwd", lha::NoLeadBytes), (Steps{"etc", "passwd"}));
    EXPECT_EQ(lha::ShownPath("\\a\\b/c\xff" "d", lha::NoLeadBytes, '/'), "/a/b/c/d");
    // A name that would retitle the terminal shows its control bytes as '?'.
    EXPECT_EQ(lha::ShownPath("/tmp/\x1b]2;title\x07\x7f", lha::NoLeadBytes, '\\'), "\\tmp\\?]2;title??");
}

TEST(MemberPath, A5CTrailByteIsNoSeparatorUnderCodePage932) {
    // "表\x5C" is one character (0x95 0x5C) followed by a real separator.
    const std::string path = "\x95\x5C\\file.txt";
    EXPECT_EQ(lha::SplitPath(path, IsShiftJisLead), (Steps{"\x95\x5C", "file.txt"}));
    EXPECT_EQ(lha::SplitPath(path, lha::NoLeadBytes), (Steps{"\x95", "file.txt"}));
    EXPECT_EQ(lha::ShownPath(path, IsShiftJisLead, '/'), "\x95\x5C/file.txt");
}

struct Planned {
    const char* what;
    lha::Header header;
    Kind kind;
    Steps steps;
    bool rootDropped;
};

TEST(MemberPath, PlansAbsolutePathsBelowTheFolderAndPassesLinksOver) {
    const std::vector<Planned> cases = {
        {"plain level 2", Member("-lh5-", "game\xff" "data\xff", "..hidden.dat"), Kind::File,
         {"game", "data", "..hidden.dat"}, false},
        {"absolute", Member("-lh0-", "", "/etc/passwd"), Kind::File, {"etc", "passwd"}, true},
        {"disk name first", Member("-lh5-", "", "\\Macintosh HD\\Games\\Read Me"), Kind::File,
         {"Macintosh HD", "Games", "Read Me"}, true},
        {"server", Member("-lh0-", "", "\\\\server\\share\\x"), Kind::File, {"server", "share", "x"}, true},
        {"level 2 directory from the root", Member("-lh5-", "\xff" "abs\xff", "f"), Kind::File, {"abs", "f"}, true},
        {"folder", Member("-lhd-", "game\xff" "empty\xff", ""), Kind::Folder, {"game", "empty"}, false},
        {"the folder itself", Member("-lhd-", "", "/"), Kind::Folder, {}, false},
        {"Unix link entry", Member("-lhd-", "lib\xff", "lib.so|/usr/lib/lib.so.1"), Kind::Link, {"lib", "lib.so"},
         false},
        {"Unix link entry with the target's folders as directory", Member("-lhd-", "etc|..\xff..\xff", "etc"),
         Kind::Link, {"etc"}, false},
        {"link by its mode", Member("-lh0-", "", "ok", 0xA1FF), Kind::Link, {"ok"}, false},
    };
    for (const Planned& c : cases) {
        lha::MemberPlan plan = lha::PlanMember(c.header, lha::NoLeadBytes);
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        EXPECT_EQ(plan.steps, c.steps) << c.what;
        EXPECT_EQ(plan.rootDropped, c.rootDropped) << c.what;
    }
}

lha::Header Level2(lha::Header header) {
    header.level = 2;
    return header;
}

// Names that the file system cannot hold are extracted with '_' for each
// character it cannot hold; a level 2 name part may hold a '/', which no
// system can. An Amiga volume stays the first folder, as a disk's name does.
TEST(MemberPath, ReplacesWhatTheSystemCannotHoldAndKeepsAnAmigaVolumeAsAFolder) {
    const struct {
        const char* what;
        lha::Header header;
        lha::NameRules rules;
        Steps steps;
        bool renamed;
        bool rootDropped;
    } cases[] = {
        {"a Windows name", Member("-lh0-", "", "dir/Read Me.txt"), lha::NameRules::Windows, {"dir", "Read Me.txt"},
         false, false},
        {"what Windows cannot hold", Member("-lh0-", "", "a?b*c<d>e\"f|g"), lha::NameRules::Windows,
         {"a_b_c_d_e_f_g"}, true, false},
        {"control characters", Member("-lh0-", "", "tab\there\x7f"), lha::NameRules::Windows, {"tab_here\x7f"},
         true, false},
        {"a dot and blanks at the end", Member("-lh0-", "", "folder. /name. ."), lha::NameRules::Windows,
         {"folder__", "name___"}, true, false},
        {"a '|' that is a double-byte character's second byte", Member("-lh0-", "", "\x83\x7C.txt"),
         lha::NameRules::Windows, {"\x83\x7C.txt"}, false, false},
        {"kept where the system holds it", Member("-lh0-", "", "a?b. "), lha::NameRules::Posix, {"a?b. "}, false,
         false},
        {"'/' in a level 2 name", Level2(Member("-lh5-", "docs\xff", "either/or.txt")), lha::NameRules::Posix,
         {"docs", "either_or.txt"}, true, false},
        {"'/' in a level 2 folder name", Level2(Member("-lh5-", "AC/DC\xff", "song")), lha::NameRules::Windows,
         {"AC_DC", "song"}, true, false},
        {"Amiga volume", Member("-lh5-", "", "Work:dir/file"), lha::NameRules::Windows, {"Work", "dir", "file"},
         false, true},
        {"Amiga volume in a level 2 folder", Level2(Member("-lh5-", "DH0:\xff" "c\xff", "Dir")),
         lha::NameRules::Posix, {"DH0", "c", "Dir"}, false, true},
        {"the destination folder as '.'", Level2(Member("-lhd-", ".\xff", "")), lha::NameRules::Windows, {}, false,
         false},
        {"the destination folder as '.', level 0", Member("-lhd-", "", "."), lha::NameRules::Windows, {}, false,
         false},
    };
    for (const auto& c : cases) {
        try {
            lha::MemberPlan plan = lha::PlanMember(c.header, IsShiftJisLead, c.rules);
            EXPECT_EQ(plan.steps, c.steps) << c.what;
            EXPECT_EQ(plan.renamed, c.renamed) << c.what;
            EXPECT_EQ(plan.rootDropped, c.rootDropped) << c.what;
        } catch (const lha::Error& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
        }
    }
}

TEST(MemberPath, RefusesNamesThatStayUnsafe) {
    const std::vector<std::pair<lha::Header, const char*>> unsafe = {
        {Member("-lh0-", "", "../evil.txt"), "\"..\""},
        {Member("-lh0-", "", "a/../../evil"), "\"..\""},
        {Member("-lh0-", "", "a\\..\\..\\evil"), "\"..\""},
        {Member("-lh0-", "", "/../evil"), "\"..\""},
        {Member("-lh0-", "", "a/.../b"), "\"..\""},
        {Member("-lh0-", "", "a/.. /b"), "\"..\""},
        {Member("-lh5-", "..\xff", "evil"), "\"..\""},
        {Member("-lhd-", "", "../evil|target"), "\"..\""},
        {Member("-lh0-", "", "C:\\Windows\\x"), "drive"},
        {Member("-lh0-", "", "C:evil"), "drive"},
        {Member("-lh0-", "", "\\\\?\\C:\\x"), "drive"},
        {Member("-lh0-", "", "file.txt:stream"), "stream"},
        {Member("-lh0-", "", "a/CON"), "device"},
        {Member("-lh0-", "", "nul.txt"), "device"},
        {Member("-lh0-", "", "lpt1"), "device"},
        {Member("-lh0-", "", ""), "no name"},
        {WithData(Member("-lh0-", "", "\\/")), "no name"},
        // Windows reads these as devices or steps out, whatever '_' would make of them.
        {Member("-lh0-", "", "CON."), "device"},
        {Member("-lh0-", "", "dir/aux .txt"), "device"},
        {Member("-lh0-", "", "a/ . /b"), "\"..\""},
        // A drive letter is no Amiga volume, nor is a file's stream.
        {Member("-lh0-", "", "C:dir/file"), "drive"},
        {Member("-lh0-", "", "Work:a:b/file"), "drive"},
    };
    for (const auto& [header, why] : unsafe) {
        try {
            lha::PlanMember(header, lha::NoLeadBytes);
            ADD_FAILURE() << header.Path();
        } catch (const lha::Error& error) {
            EXPECT_EQ(error.Kind(), lha::ErrorKind::UnsafeName) << header.Path();
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << header.Path() << ": " << error.what();
        }
    }
}

}  // namespace
