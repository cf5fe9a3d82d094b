// Archives that "lzh a" makes, in its default mode and with --best, unpacked
// by our decoder and by three independent archivers (lhasa, bsdtar, jlha):
// the same tree, contents and times; sizes against jlha's on each kind of
// input; Hangul names in code page 949; the same bytes from the same input;
// and the inputs it refuses, named.

#include "tests/lha/Fixtures.h"
#include "tests/lha/Shell.h"

#include "lha/Archive.h"
#include "lha/ByteIo.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using shell::Quote;

// Runs the lzh tool with the given arguments through the shell; callers read the exit status and
// the captured output from the returned outcome.
shell::Outcome Lzh(const std::string& arguments) { return shell::Run(std::string(QELVAR_LZH_TOOL) + " " + arguments); }

// Lists an archive's member headers in stored order. The archive is read with our own reader, so
// checks on methods, names and attributes see what was written, with no unpacker in between.
std::vector<lha::Header> Headers(const fs::path& archive) {
    std::vector<uint8_t> bytes = fixtures::ReadFile(archive);
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader members(reader);
    std::vector<lha::Header> headers;
    while (auto header = members.Next()) headers.push_back(*header);
    return headers;
}

// One external unpacker, run once per archive.
struct Unpacker {
    const char* name;
    std::string command;  // run in the output folder; {} stands for the archive
    bool setsTimes;       // jlha leaves every file with the time of unpacking
};

// Our own tool comes first, so a fault in the archive is told apart from one in the other
// archivers.
const Unpacker kUnpackers[] = {
    {"lzh", std::string(QELVAR_LZH_TOOL) + " x {}", true},
    {"lhasa", "lhasa xq {}", true},
    {"bsdtar", "bsdtar -xf {}", true},
    {"jlha", "jlha xq {}", false},
};

// Replaces the first {} with the quoted archive path. With no {} in the command, find gives npos
// and std::string::replace throws std::out_of_range.
std::string WithArchive(std::string command, const fs::path& archive) {
    return command.replace(command.find("{}"), 2, Quote(archive));
}

// Parameter: the method without dashes (lh5, lh6, lh7) and an effort flag that may be empty.
class LzhCreate : public testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(LzhCreate, EveryArchiverUnpacksTheSameTree) {
    const auto& [method, effort] = GetParam();
    // The folder name includes both parameters, so the six instances do not share a folder.
    fs::path work = fixtures::TempFolder("create-" + method + effort);
    fs::path archive = work / "ours.lzh";
    ASSERT_EQ(shell::Run("cd " + Quote(fixtures::Tree()) + " && " + QELVAR_LZH_TOOL + " a -m " + method + " " +
                         effort + " " + Quote(archive) + " readme.txt empty.dat one.bin game")
                  .status,
              0);
    // Every unpacker's output must equal the source tree as a whole, empty.dat included.
    const auto expected = fixtures::Snapshot(fixtures::Tree());
    for (const Unpacker& unpacker : kUnpackers) {
        fs::path out = work / unpacker.name;
        fs::create_directories(out);
        shell::Outcome run = shell::Run("cd " + Quote(out) + " && " + WithArchive(unpacker.command, archive));
        EXPECT_EQ(run.status, 0) << unpacker.name << ": " << run.output;
        EXPECT_EQ(fixtures::Snapshot(out), expected) << unpacker.name;
        // Times are compared only for unpackers that restore them.
        if (!unpacker.setsTimes) continue;
        for (const char* file : {"readme.txt", "game/big.txt", "game/data/level1.bin"})
            EXPECT_EQ(fixtures::ModificationTime(out / file), fixtures::ModificationTime(fixtures::Tree() / file))
                << unpacker.name << " " << file;
    }
    // Compressible members use the method, the others are stored.
    for (const lha::Header& header : Headers(archive)) {
        std::string path = header.Path();
        if (header.IsDirectory()) continue;
        // Names with "noise" hold data that does not shrink, and files under 3 bytes (empty.dat,
        // for one) gain nothing, so both must be stored as -lh0-; everything else must use the
        // requested method.
        bool stored = path.find("noise") != std::string::npos || header.originalSize < 3;
        EXPECT_EQ(header.method, stored ? "-lh0-" : "-" + method + "-") << path;
    }
    // Removed only at the end, so a failed check leaves the outputs in place for inspection.
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(MethodsAndEfforts, LzhCreate,
                         testing::Combine(testing::Values("lh5", "lh6", "lh7"), testing::Values("", "--best")),
                         [](const auto& info) {
                             // Gives names such as lh5 and lh5_best.
                             return std::get<0>(info.param) + (std::get<1>(info.param).empty() ? "" : "_best");
                         });

// Archive size of a folder's content packed by `packer` ({} stands for the archive).
uint64_t PackedSize(const fs::path& folder, const std::string& packer, const fs::path& archive) {
    // Removes any archive from an earlier run, so an archiver that appends to an existing one
    // cannot inflate the size.
    fs::remove(archive);
    // The shell expands * in the folder, so the archive holds the folder's content without the
    // folder itself.
    shell::Outcome run = shell::Run("cd " + Quote(folder) + " && " + WithArchive(packer, archive) + " *");
    EXPECT_EQ(run.status, 0) << packer << ": " << run.output;
    // Gives 0 when no archive was made; the failed run has already been reported just above.
    return fs::exists(archive) ? fs::file_size(archive) : 0;
}

// Each kind of input that games ship, packed by jlha and by us: ours is never
// larger, and --best is smaller still, by 2% at least where the data are not
// already compressed.
class LzhCreateSizes : public testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(LzhCreateSizes, NoLargerThanJlhaAndBestSmallerStill) {
    // compressible decides whether the 2% margin for --best is required.
    const auto [kind, compressible] = GetParam();
    const fs::path folder = fixtures::Folder() / "kinds" / kind;
    fs::path work = fixtures::TempFolder(std::string("sizes-") + kind);
    for (const std::string method : {"5", "6", "7"}) {
        const std::string lzh = std::string(QELVAR_LZH_TOOL) + " a -m lh" + method;
        uint64_t theirs = PackedSize(folder, "jlha c2o" + method + "q {}", work / "jlha.lzh");
        uint64_t ours = PackedSize(folder, lzh + " {}", work / "ours.lzh");
        uint64_t best = PackedSize(folder, lzh + " --best {}", work / "best.lzh");
        for (const char* archive : {"ours.lzh", "best.lzh"}) {
            // lhasa's test mode checks both of our archives, so a small archive that cannot be
            // unpacked cannot pass.
            shell::Outcome test = shell::Run("lhasa tq " + Quote(work / archive));
            EXPECT_EQ(test.status, 0) << kind << " lh" << method << " " << archive << ": " << test.output;
        }
        EXPECT_LE(ours, theirs) << kind << " lh" << method;
        EXPECT_LE(best, ours) << kind << " lh" << method;
        if (compressible) {
            // Integer form of "best is at least 2% below jlha". For example, with theirs = 10000,
            // best may be at most 9800 bytes.
            EXPECT_LE(best * 100, theirs * 98) << kind << " lh" << method;
        }
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LzhCreateSizes,
                         testing::Values(std::pair{"text", true}, std::pair{"program", true}, std::pair{"tables", true},
                                         std::pair{"png", false},
                                         std::pair{"ogg", false}, std::pair{"zip", false}, std::pair{"game", false}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST(LzhCreateNames, HangulNamesAreStoredInCodePage949) {
    fs::path work = fixtures::TempFolder("hangul");
    fs::path tree = work / "tree";
    fs::create_directories(tree / "게임" / "데이터");
    fs::create_directories(tree / "빈 폴더");
    fixtures::WriteFile(tree / "게임" / "데이터" / "지도.txt", std::vector<uint8_t>(5000, 'm'));
    fixtures::WriteFile(tree / "게임" / "읽기 전용.txt", {'r', 'o'});
    // Read-only for owner and group; the archive must record this as attribute 0x21, against 0x20
    // for the other files.
    fs::permissions(tree / "게임" / "읽기 전용.txt", fs::perms::owner_read | fs::perms::group_read);
    fixtures::WriteFile(tree / "Qelvar_RT.exe", {'M', 'Z'});
    fs::path archive = work / "hangul.lzh";
    // Packing "." takes in the whole tree, including the empty folder, which must show up as a
    // member of its own.
    ASSERT_EQ(shell::Run("cd " + Quote(tree) + " && " + QELVAR_LZH_TOOL + " a " + Quote(archive) + " .").status, 0);

    // Folder entries first, then what they hold, in byte order of the UTF-8 names.
    std::vector<std::pair<std::string, uint16_t>> members;
    for (const lha::Header& header : Headers(archive)) members.emplace_back(header.Path(), header.attributes);
    // Expected code page 949 bytes of the two nested folder names. Each ends in 0xFF, the byte
    // that Path() puts between a folder and what it holds.
    const std::string game = "\xB0\xD4\xC0\xD3\xFF", data = "\xB5\xA5\xC0\xCC\xC5\xCD\xFF";
    // Qelvar_RT.exe comes first because its ASCII bytes sort below the UTF-8 bytes of any Hangul
    // name.
    const std::vector<std::pair<std::string, uint16_t>> expected = {
        {"Qelvar_RT.exe", 0x20},
        {game, 0x10},
        {game + data, 0x10},
        {game + data + "\xC1\xF6\xB5\xB5.txt", 0x20},
        {game + "\xC0\xD0\xB1\xE2 \xC0\xFC\xBF\xEB.txt", 0x21},
        {"\xBA\xF3 \xC6\xFA\xB4\xF5\xFF", 0x10},
    };
    EXPECT_EQ(members, expected);

    // bsdtar, told the code page, gives back the UTF-8 tree.
    fs::path out = work / "bsdtar";
    fs::create_directories(out);
    // C.UTF-8 makes bsdtar write the converted names as UTF-8, which is what Snapshot compares
    // against the source tree.
    shell::Outcome run = shell::Run("cd " + Quote(out) + " && LC_ALL=C.UTF-8 bsdtar --options hdrcharset=CP949 -xf " +
                                    Quote(archive));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fixtures::Snapshot(out), fixtures::Snapshot(tree));
    fs::remove_all(work);
}

// Runs the default and --best modes in turn, each at 1 and 4 threads, and the two archives must
// match byte for byte.
TEST(LzhCreateNames, TheSameInputGivesTheSameBytes) {
    fs::path work = fixtures::TempFolder("same");
    for (const char* effort : {"", "--best"}) {
        // Whatever the number of threads.
        for (auto [name, threads] : {std::pair{"first.lzh", "1"}, {"second.lzh", "4"}})
            ASSERT_EQ(shell::Run("cd " + Quote(fixtures::Tree()) + " && " + QELVAR_LZH_TOOL + " a -m lh7 " + effort +
                                 " --threads " + threads + " " + Quote(work / name) + " game readme.txt")
                          .status,
                      0);
        EXPECT_EQ(fixtures::ReadFile(work / "first.lzh"), fixtures::ReadFile(work / "second.lzh")) << effort;
        // Both files are removed before the next effort, so a stale archive cannot stand in for a
        // run that failed to write.
        fs::remove(work / "first.lzh");
        fs::remove(work / "second.lzh");
    }
    fs::remove_all(work);
}

// Each case puts a valid file next to one bad name. The whole run must fail with status 1, name
// the bad file and its reason, and leave no archive behind.
TEST(LzhCreateNames, RefusesWhatWindowsCannotUnpackAndNamesIt) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"smile\xF0\x9F\x98\x80.txt", "cannot be written in code page 949"},
        {"a:b.txt", "is not a valid file name on Windows"},
        {"ends with a dot.", "is not a valid file name on Windows"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case, so an earlier bad file cannot trigger the next case's refusal.
        fs::path work = fixtures::TempFolder("refuse");
        fs::create_directories(work / "tree");
        fixtures::WriteFile(work / "tree" / "fine.txt", {'f'});
        fixtures::WriteFile(work / "tree" / c.file, {'x'});
        fs::path archive = work / "refused.lzh";
        shell::Outcome run = Lzh("a " + Quote(archive) + " " + Quote(work / "tree"));
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.output.find(c.file), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(archive)) << c.file;
        fs::remove_all(work);
    }
    // A path that leads nowhere, and bad usage.
    EXPECT_EQ(Lzh("a /tmp/qelvar-never.lzh /nonexistent/file").status, 1);
    // Usage errors, an unknown method or an archive with no inputs, give status 2 instead.
    EXPECT_EQ(Lzh("a -m lh9 x.lzh y").status, 2);
    EXPECT_EQ(Lzh("a x.lzh").status, 2);
}

}  // namespace
