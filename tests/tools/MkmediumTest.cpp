// mkmedium as a publisher runs it, with stand-in programs: the medium's
// files and their fit on each disk, the joined volumes unpacked by lhasa and
// by our lzh, cuts exactly at a member's end, the check naming a damaged
// disk, the same bytes from the same input, and each refusal. Disk images
// are read back by programs other than the ones that wrote them: 7z and
// fsck.fat for FAT, bsdtar and isoinfo for ISO 9660.

#include "tests/lha/Fixtures.h"
#include "tests/lha/Shell.h"

#include "tools/common/CodePage.h"

#include "lha/Archive.h"
#include "lha/ByteIo.h"

#include <chrono>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using shell::Quote;

const uint64_t k720k = 730112;

Bytes Noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    return data;
}

Bytes Text(size_t size) {
    Bytes data;
    const std::string line = "게임 데이터 줄입니다. Line of game data.\r\n";
    while (data.size() < size) data.insert(data.end(), line.begin(), line.end());
    data.resize(size);
    return data;
}

shell::Outcome Mkmedium(const std::string& arguments) {
    return shell::Run(std::string(QELVAR_MKMEDIUM_TOOL) + " " + arguments);
}

// A work folder with stand-in programs and a game folder.
class Medium : public testing::Test {
protected:
    void SetUp() override {
        work_ = fixtures::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        Programs(420000, 1000);
        Put("Qelvar_RT.exe", {'M', 'Z'});
    }
    void TearDown() override { fs::remove_all(work_); }

    void Programs(size_t setup, size_t library) {
        fs::create_directories(work_ / "programs");
        fixtures::WriteFile(work_ / "programs" / "setup.exe", Noise(setup, 1));
        fixtures::WriteFile(work_ / "programs" / "UNLHA32.DLL", Noise(library, 2));
    }
    void Put(const std::string& name, const Bytes& data) {
        fs::create_directories((work_ / "game" / name).parent_path());
        fixtures::WriteFile(work_ / "game" / name, data);
    }
    shell::Outcome Build(const std::string& medium, const std::string& out = "out",
                         const std::string& extra = "--project Sample --title '샘플 게임'") {
        return Mkmedium(extra + " --medium " + medium + " --programs " + Quote(work_ / "programs") + " " +
                        Quote(work_ / "game") + " " + Quote(work_ / out));
    }
    // The volumes of a floppy medium, joined.
    Bytes Joined(const std::string& out = "out") {
        Bytes archive;
        for (int disk = 1; fs::exists(Volume(disk, out)); ++disk) {
            Bytes volume = fixtures::ReadFile(Volume(disk, out));
            archive.insert(archive.end(), volume.begin(), volume.end());
        }
        return archive;
    }
    fs::path Volume(int disk, const std::string& out = "out") {
        char name[64];
        std::snprintf(name, sizeof name, "disk%d/Sample.%03d", disk, disk);
        return work_ / out / name;
    }
    // Where each member ends in the archive.
    static std::vector<uint64_t> MemberEnds(const Bytes& archive) {
        lha::MemoryReader reader(archive);
        lha::ArchiveReader members(reader);
        std::vector<uint64_t> ends;
        uint64_t offset = 0;
        while (auto header = members.Next()) ends.push_back(offset += header->headerSize + header->compressedSize);
        return ends;
    }
    static uint64_t DiskSpace(const fs::path& disk) {
        uint64_t used = 0;
        for (const auto& entry : fs::directory_iterator(disk)) used += (entry.file_size() + 1023) / 1024 * 1024;
        return used;
    }
    void ExpectUnpacksToTheGame(const Bytes& archive) {
        fixtures::WriteFile(work_ / "joined.lzh", archive);
        for (const std::string& command : {std::string("lhasa xq"), std::string(QELVAR_LZH_TOOL) + " x"}) {
            fs::remove_all(work_ / "unpacked");
            fs::create_directories(work_ / "unpacked");
            shell::Outcome run = shell::Run("cd " + Quote(work_ / "unpacked") + " && " + command + " " +
                                            Quote(work_ / "joined.lzh"));
            EXPECT_EQ(run.status, 0) << command << run.output;
            EXPECT_EQ(fixtures::Snapshot(work_ / "unpacked"), GameIn949()) << command;
        }
    }

    // The game folder's snapshot with its names as archivers that do not
    // convert them unpack them: in code page 949.
    std::map<std::string, std::vector<uint8_t>> GameIn949() {
        std::map<std::string, std::vector<uint8_t>> converted;
        for (auto& [name, bytes] : fixtures::Snapshot(work_ / "game")) converted[tools::ToCodePage(name, 949)] = bytes;
        return converted;
    }

    fs::path work_;
};

TEST_F(Medium, FloppiesHoldTheGameDiskByDisk) {
    Put("empty.dat", {});
    Put("one.bin", {'1'});
    Put("data/맵/마을.map", Text(200000));
    Put("data/sound/bgm.wav", Noise(900000, 3));
    Put("data/image.bmp", Noise(500000, 4));
    shell::Outcome run = Build("720k");
    ASSERT_EQ(run.status, 0) << run.output;

    std::set<std::string> disk1;
    for (const auto& entry : fs::directory_iterator(work_ / "out" / "disk1")) disk1.insert(entry.path().filename());
    EXPECT_EQ(disk1, (std::set<std::string>{"setup.exe", "UNLHA32.DLL", "setup.ini", "Sample.001"}));
    EXPECT_EQ(fixtures::ReadFile(work_ / "out" / "disk1" / "setup.exe"), Noise(420000, 1));
    const std::string settings = "[Setup]\r\nProjectName=Sample\r\nGameTitle=\xBB\xF9\xC7\xC3 \xB0\xD4\xC0\xD3\r\n"
                                 "DiskNumber=3\r\n";
    EXPECT_EQ(fixtures::ReadFile(work_ / "out" / "disk1" / "setup.ini"), Bytes(settings.begin(), settings.end()));
    EXPECT_TRUE(fs::exists(Volume(3)));
    EXPECT_FALSE(fs::exists(work_ / "out" / "disk4"));
    EXPECT_EQ(std::distance(fs::directory_iterator(work_ / "out"), fs::directory_iterator()), 3);

    // Every disk but the last is full to its last cluster, and none overflows.
    for (int disk = 1; disk <= 3; ++disk) {
        uint64_t used = DiskSpace(work_ / "out" / ("disk" + std::to_string(disk)));
        EXPECT_LE(used, k720k) << disk;
        if (disk < 3) {
            EXPECT_GT(used, k720k - 1024) << disk;
        }
    }
    // Volume 1 ends inside the sound file, which goes on on disk 2.
    Bytes archive = Joined();
    std::vector<uint64_t> ends = MemberEnds(archive);
    uint64_t cut = fs::file_size(Volume(1));
    EXPECT_EQ(std::count(ends.begin(), ends.end(), cut), 0);
    ExpectUnpacksToTheGame(archive);

    shell::Outcome check = Mkmedium("--check " + Quote(work_ / "out"));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("3 disk(s)"), std::string::npos) << check.output;
}

// Stand-in programs sized so that disk 1's room ends exactly where a member
// ends: volume 2 then starts with a header.
TEST_F(Medium, AVolumeMayEndExactlyAtAMembersEnd) {
    Put("a.bin", Noise(200000, 5));
    Put("b.bin", Noise(600000, 6));
    ASSERT_EQ(Build("720k", "probe").status, 0);
    std::vector<uint64_t> ends = MemberEnds(Joined("probe"));
    // Members: Qelvar_RT.exe, a.bin, b.bin. Grow a.bin to end on a cluster.
    const uint64_t boundary = 300 * 1024;
    Put("a.bin", Noise(200000 + boundary - ends[1], 5));
    // Disk 1: setup.exe, UNLHA32.DLL (one cluster) and setup.ini (one cluster).
    Programs(k720k - boundary - 2048, 1000);

    ASSERT_EQ(Build("720k").status, 0);
    Bytes archive = Joined();
    EXPECT_EQ(MemberEnds(archive)[1], boundary);
    EXPECT_EQ(fs::file_size(Volume(1)), boundary);
    EXPECT_EQ(DiskSpace(work_ / "out" / "disk1"), k720k);
    ExpectUnpacksToTheGame(archive);
    EXPECT_EQ(Mkmedium("--check " + Quote(work_ / "out")).status, 0);
}

// The setup's file time is the version by which an installed uninstaller is
// replaced, so the medium's programs keep their own times.
TEST_F(Medium, TheProgramsKeepTheirFileTimes) {
    const auto built = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    fs::last_write_time(work_ / "programs" / "setup.exe", built);
    fs::last_write_time(work_ / "programs" / "UNLHA32.DLL", built - std::chrono::hours(1));
    for (const auto& [medium, disk1] : {std::pair<std::string, std::string>{"1.44m", "out/disk1"}, {"folder", "out"}}) {
        fs::remove_all(work_ / "out");
        ASSERT_EQ(Build(medium).status, 0) << medium;
        EXPECT_EQ(fs::last_write_time(work_ / disk1 / "setup.exe"), built) << medium;
        EXPECT_EQ(fs::last_write_time(work_ / disk1 / "UNLHA32.DLL"), built - std::chrono::hours(1)) << medium;
    }
}

TEST_F(Medium, AFolderHoldsTheWholeArchive) {
    Put("data/게임.dat", Text(50000));
    ASSERT_EQ(Build("folder", "cd").status, 0);
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(work_ / "cd")) files.insert(entry.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"setup.exe", "UNLHA32.DLL", "setup.ini", "Sample.lzh"}));
    Bytes ini = fixtures::ReadFile(work_ / "cd" / "setup.ini");
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("DiskNumber=0\r\n"), std::string::npos);
    ExpectUnpacksToTheGame(fixtures::ReadFile(work_ / "cd" / "Sample.lzh"));
    EXPECT_EQ(Mkmedium("--check " + Quote(work_ / "cd")).status, 0);
}

TEST_F(Medium, BestPackingGivesAWorkingMediumNoLarger) {
    Put("data/게임.dat", Text(50000));
    Put("data/b.bin", Noise(3000, 5));
    ASSERT_EQ(Build("folder", "plain").status, 0);
    shell::Outcome run = Build("folder", "best", "--project Sample --title T --best");
    ASSERT_EQ(run.status, 0) << run.output;
    Bytes best = fixtures::ReadFile(work_ / "best" / "Sample.lzh");
    ExpectUnpacksToTheGame(best);
    EXPECT_LE(best.size(), fs::file_size(work_ / "plain" / "Sample.lzh"));
    EXPECT_EQ(Mkmedium("--check " + Quote(work_ / "best")).status, 0);
}

TEST_F(Medium, AnotherCodePageCarriesNamesAndTitle) {
    Put("\u30C7\u30FC\u30BF.dat", Text(1000));  // データ.dat
    shell::Outcome run = Build("folder", "cd", "--codepage 932 --project Sample --title '\u30C6\u30B9\u30C8'");
    ASSERT_EQ(run.status, 0) << run.output;
    Bytes ini = fixtures::ReadFile(work_ / "cd" / "setup.ini");
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("GameTitle=\x83\x65\x83\x58\x83\x67\r\n"), std::string::npos);
    std::vector<std::string> names;
    Bytes archive = fixtures::ReadFile(work_ / "cd" / "Sample.lzh");
    lha::MemoryReader reader(archive);
    lha::ArchiveReader members(reader);
    while (auto header = members.Next()) names.push_back(header->Path());
    EXPECT_EQ(names, (std::vector<std::string>{"Qelvar_RT.exe", "\x83\x66\x81\x5B\x83\x5E.dat"}));
    EXPECT_EQ(Mkmedium("--check " + Quote(work_ / "cd") + " --codepage 932").status, 0);
    EXPECT_EQ(Build("folder", "bad", "--codepage 0 --project P --title T").status, 2);
}

TEST_F(Medium, TheSameInputGivesTheSameBytes) {
    Put("data/a.txt", Text(70000));
    Put("data/b.bin", Noise(800000, 7));
    const struct {
        const char* name;
        const char* medium;
        const char* options;
        bool images;  // which record times
    } cases[] = {
        {"lh5", "720k", "--method lh5", false},
        {"lh7", "720k", "--method lh7", false},
        {"floppy-images", "720k", "--image", true},
        {"cd-image", "folder", "--image", true},
    };
    for (const auto& c : cases) {
        std::string options = std::string("--project Sample --title '샘플 게임' ") + c.options;
        ASSERT_EQ(Build(c.medium, std::string("first-") + c.name, options).status, 0);
        // Past a FAT time stamp's two seconds: a later run must not record its own time.
        if (c.images) std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        ASSERT_EQ(Build(c.medium, std::string("second-") + c.name, options).status, 0);
        EXPECT_EQ(fixtures::Snapshot(work_ / (std::string("first-") + c.name)),
                  fixtures::Snapshot(work_ / (std::string("second-") + c.name)))
            << c.name;
    }
}

TEST_F(Medium, TheProgramsAreTakenFromBesideTheTool) {
    fs::create_directories(work_ / "kit");
    fs::copy_file(QELVAR_MKMEDIUM_TOOL, work_ / "kit" / "mkmedium");
    fs::copy_file(work_ / "programs" / "setup.exe", work_ / "kit" / "setup.exe");
    fs::copy_file(work_ / "programs" / "UNLHA32.DLL", work_ / "kit" / "UNLHA32.DLL");
    shell::Outcome run = shell::Run(Quote(work_ / "kit" / "mkmedium") + " --project P --title T --medium folder " +
                                    Quote(work_ / "game") + " " + Quote(work_ / "out"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fixtures::ReadFile(work_ / "out" / "setup.exe"), Noise(420000, 1));
}

TEST_F(Medium, TheCheckNamesTheFirstDamagedDisk) {
    Put("data/a.bin", Noise(700000, 8));
    Put("data/b.txt", Text(300000));
    Put("data/c.bin", Noise(700000, 9));
    ASSERT_EQ(Build("720k", "pristine").status, 0);
    ASSERT_TRUE(fs::exists(Volume(3, "pristine")) && !fs::exists(Volume(4, "pristine")));
    // Members: Qelvar_RT.exe, data/, a.bin (disks 1 and 2), b.txt (packed
    // small, on disk 2 alone), c.bin (disks 2 and 3).
    const std::vector<uint64_t> ends = MemberEnds(Joined("pristine"));
    const uint64_t volume1 = fs::file_size(Volume(1, "pristine"));
    ASSERT_TRUE(ends[2] > volume1 && ends[3] - volume1 < fs::file_size(Volume(2, "pristine")));
    const uint64_t insideB = ends[3] - 10 - volume1, insideA = ends[2] - 10 - volume1;

    auto flip = [](const fs::path& file, uint64_t at) {
        Bytes bytes = fixtures::ReadFile(file);
        bytes[at] ^= 0x10;
        fixtures::WriteFile(file, bytes);
    };
    auto resize = [](const fs::path& file, int64_t change) {
        fs::resize_file(file, static_cast<uint64_t>(static_cast<int64_t>(fs::file_size(file)) + change));
    };
    struct Damage {
        const char* what;
        std::function<void(const fs::path& out)> apply;
        const char* message;
    };
    const Damage damages[] = {
        {"a member on disk 2 alone", [&](const fs::path& out) { flip(out / "disk2/Sample.002", insideB); },
         "disk 2 is damaged: data/b.txt"},
        {"the disk 2 part of a member that starts on disk 1",
         [&](const fs::path& out) { flip(out / "disk2/Sample.002", insideA); },
         "disk 1 is damaged: data/a.bin: CRC error"},
        {"a header on disk 1", [&](const fs::path& out) { flip(out / "disk1/Sample.001", 10); }, "disk 1 is damaged"},
        {"volume 3 missing", [](const fs::path& out) { fs::remove(out / "disk3/Sample.003"); }, "disk 3 is damaged"},
        {"volume 3 cut short", [&](const fs::path& out) { resize(out / "disk3/Sample.003", -100); },
         "disk 3 is damaged"},
        // A volume before the last has the size of its disk: the short one is named, not the disks after it.
        {"volume 2 cut short", [&](const fs::path& out) { resize(out / "disk2/Sample.002", -1000); },
         "disk2/Sample.002 holds"},
        {"volume 1 cut short", [&](const fs::path& out) { resize(out / "disk1/Sample.001", -3); },
         "disk 1 is damaged"},
        {"bytes after the end on disk 3", [&](const fs::path& out) { resize(out / "disk3/Sample.003", 7); },
         "disk 3 is damaged"},
        {"the library missing from disk 1", [](const fs::path& out) { fs::remove(out / "disk1/UNLHA32.DLL"); },
         "disk 1 is damaged"},
    };
    for (const Damage& damage : damages) {
        fs::path out = work_ / "damaged";
        fs::remove_all(out);
        fs::copy(work_ / "pristine", out, fs::copy_options::recursive);
        damage.apply(out);
        shell::Outcome check = Mkmedium("--check " + Quote(out));
        EXPECT_EQ(check.status, 1) << damage.what;
        EXPECT_NE(check.output.find(damage.message), std::string::npos) << damage.what << ": " << check.output;
    }
    EXPECT_EQ(Mkmedium("--check " + Quote(work_ / "game")).status, 1);
}

TEST_F(Medium, RefusesWhatCannotMakeAWorkingMedium) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string options;
        int status;
        const char* message;
        const char* medium = "720k";
    };
    const std::string title = " --title '샘플 게임'";
    const Case cases[] = {
        {"no runtime: a warning", [&] { fs::remove(work_ / "game" / "Qelvar_RT.exe"); }, "--project P" + title, 0,
         "has no Qelvar_RT.exe"},
        {"a title with a backslash: a warning", [] {}, "--project P --title 'Vantrel\\게임'", 0, "backslash"},
        {"a project name that is no file name", [] {}, "--project 'a/b'" + title, 1, "not a valid file name"},
        {"a device as project name", [] {}, "--project CON" + title, 1, "not a valid file name"},
        {"a title no shortcut can carry", [] {}, "--project P --title 'a:b'", 1, "shortcut"},
        {"programs too large for disk 1", [&] { Programs(730000, 1000); }, "--project P" + title, 1, "too small"},
        {"no library", [&] { fs::remove(work_ / "programs" / "UNLHA32.DLL"); }, "--project P" + title, 1,
         "UNLHA32.DLL is not in"},
        {"an unreadable file", [&] { fs::create_symlink(work_ / "nowhere", work_ / "game" / "broken.dat"); },
         "--project P" + title, 1, "broken.dat"},
        {"a name without code-page 949 form", [&] { Put("smile\xF0\x9F\x98\x80.txt", {'x'}); }, "--project P" + title, 1,
         "smile\xF0\x9F\x98\x80.txt"},
        {"an unknown medium", [] {}, "--project P" + title, 2, "unknown medium", "2.88m"},
        {"a project name that a CD image's Joliet names would cut", [] {},
         "--image --project " + std::string(100, 'p') + title, 1, "too long for a CD image", "folder"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.prepare();
        shell::Outcome run = Build(c.medium, "out", c.options);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
        EXPECT_EQ(fs::exists(work_ / "out"), c.status == 0) << c.what;
    }
    // An output folder that holds something already is left alone.
    fs::create_directories(work_ / "busy");
    fixtures::WriteFile(work_ / "busy" / "keep.txt", {'k'});
    EXPECT_EQ(Build("720k", "busy").status, 1);
    EXPECT_EQ(fixtures::Snapshot(work_ / "busy").size(), 1u);
}

// What 7z tells of a FAT image: the file system's properties ("Label",
// "Free Space", ...) and each file's ("Path", "Modified", ...).
struct SevenZipListing {
    std::map<std::string, std::string> image;
    std::map<std::string, std::map<std::string, std::string>> files;
};

SevenZipListing ListImage(const fs::path& image) {
    shell::Outcome run = shell::Run("7z l -slt " + Quote(image));
    EXPECT_EQ(run.status, 0) << run.output;
    SevenZipListing listing;
    std::istringstream lines(run.output);
    std::string line;
    bool inFiles = false;
    std::map<std::string, std::string> file;
    auto endFile = [&] {
        if (file.count("Path")) listing.files[file["Path"]] = file;
        file.clear();
    };
    while (std::getline(lines, line)) {
        if (line.rfind("----------", 0) == 0) inFiles = true;
        size_t equals = line.find(" = ");
        if (line.empty()) endFile();
        if (equals == std::string::npos) continue;
        (inFiles ? file : listing.image)[line.substr(0, equals)] = line.substr(equals + 3);
    }
    endFile();
    return listing;
}

uint16_t Word(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

// Each floppy kind as an image: the standard boot sector, the files of the
// folder medium built from the same input with their bytes and times, the
// label and the free space, all as tools other than mtools read them.
TEST_F(Medium, FloppyImagesHoldWhatTheFoldersHold) {
    Put("data/sound.wav", Noise(1600000, 10));
    Put("data/맵.txt", Text(90000));
    ASSERT_EQ(shell::Run("touch -d '2001-02-03 04:05:06' " + Quote(work_ / "programs" / "setup.exe")).status, 0);
    const struct {
        const char* medium;
        const char* project;
        const char* label;  // of disk 1
        uint64_t imageSize, capacity;
        int clusterSectors, rootEntries, sectors, media, trackSectors, disks;
    } kinds[] = {
        {"720k", "Sample", "SAMPLE 1", 737280, 730112, 2, 112, 1440, 0xF9, 9, 3},
        {"1.2m", "샘플", "DISK 1", 1228800, 1213952, 1, 224, 2400, 0xF9, 15, 2},
        {"1.44m", "Vantrel Chronicles", "VANTREL C 1", 1474560, 1457664, 1, 224, 2880, 0xF0, 18, 2},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.medium);
        const std::string options = std::string("--project '") + kind.project + "' --title '샘플 게임'";
        ASSERT_EQ(Build(kind.medium, std::string("folders-") + kind.medium, options).status, 0);
        const fs::path images = work_ / (std::string("images-") + kind.medium);
        shell::Outcome run = Build(kind.medium, images.filename(), options + " --image");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("disk1.img: setup.exe"), std::string::npos) << run.output;

        std::set<std::string> written;
        for (const auto& entry : fs::directory_iterator(images)) written.insert(entry.path().filename());
        std::set<std::string> expected;
        for (int disk = 1; disk <= kind.disks; ++disk) expected.insert("disk" + std::to_string(disk) + ".img");
        EXPECT_EQ(written, expected);

        for (int disk = 1; disk <= kind.disks; ++disk) {
            SCOPED_TRACE(disk);
            const fs::path image = images / ("disk" + std::to_string(disk) + ".img");
            const fs::path folder = work_ / (std::string("folders-") + kind.medium) / ("disk" + std::to_string(disk));
            const Bytes bytes = fixtures::ReadFile(image);
            ASSERT_EQ(bytes.size(), kind.imageSize);
            EXPECT_TRUE(bytes[0] == 0xEB || bytes[0] == 0xE9);  // the jump by which DOS and Windows know a FAT disk
            EXPECT_EQ(Word(bytes, 11), 512);
            EXPECT_EQ(bytes[13], kind.clusterSectors);
            EXPECT_EQ(Word(bytes, 14), 1);  // reserved sectors
            EXPECT_EQ(bytes[16], 2);        // copies of the FAT
            EXPECT_EQ(Word(bytes, 17), kind.rootEntries);
            EXPECT_EQ(Word(bytes, 19), kind.sectors);
            EXPECT_EQ(bytes[21], kind.media);
            EXPECT_EQ(Word(bytes, 24), kind.trackSectors);
            EXPECT_EQ(Word(bytes, 26), 2);  // heads
            EXPECT_EQ(Word(bytes, 510), 0xAA55);

            // fsck.fat lies in sbin, which a user's PATH may lack.
            shell::Outcome fsck = shell::Run("PATH=$PATH:/usr/sbin:/sbin fsck.fat -n " + Quote(image));
            EXPECT_EQ(fsck.status, 0) << fsck.output;

            SevenZipListing listing = ListImage(image);
            std::string label = kind.label;
            if (disk > 1) label.back() = static_cast<char>('0' + disk);
            EXPECT_EQ(listing.image["Label"], label);
            const uint64_t cluster = 512u * kind.clusterSectors;
            uint64_t used = 0;
            for (const auto& entry : fs::directory_iterator(folder))
                used += (entry.file_size() + cluster - 1) / cluster * cluster;
            EXPECT_EQ(listing.image["Free Space"], std::to_string(kind.capacity - used));
            if (disk == 1) {
                EXPECT_EQ(listing.files["setup.exe"]["Modified"], "2001-02-03 04:05:06");
            }

            fs::path unpacked = work_ / "unpacked";
            fs::remove_all(unpacked);
            shell::Outcome extract = shell::Run("7z x -y -o" + Quote(unpacked) + " " + Quote(image));
            ASSERT_EQ(extract.status, 0) << extract.output;
            EXPECT_EQ(fixtures::Snapshot(unpacked), fixtures::Snapshot(folder));
        }
        shell::Outcome check = Mkmedium("--check " + Quote(images));
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find(std::to_string(kind.disks) + " disk(s)"), std::string::npos) << check.output;
        EXPECT_EQ(Mkmedium("--check " + Quote(images / "disk2.img")).status, 0);
    }
}

// The CD image: Hangul names in Joliet form, the title as its label, the
// files of the folder medium with their times.
TEST_F(Medium, ACdImageCarriesJolietNamesAndTheTitle) {
    Put("data/지도.map", Text(40000));
    ASSERT_EQ(shell::Run("touch -d '2001-02-03 04:05:06' " + Quote(work_ / "programs" / "setup.exe")).status, 0);
    const std::string options = "--project 샘플 --title '샘플 게임'";
    ASSERT_EQ(Build("folder", "folder", options).status, 0);
    shell::Outcome run = Build("folder", "cd", options + " --image");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("샘플.iso: setup.exe"), std::string::npos) << run.output;
    const fs::path image = work_ / "cd" / "샘플.iso";
    EXPECT_EQ(std::distance(fs::directory_iterator(work_ / "cd"), fs::directory_iterator()), 1);

    // No Rock Ridge names: bsdtar's Hangul names come from the Joliet tree.
    shell::Outcome extract = shell::Run("mkdir " + Quote(work_ / "unpacked") + " && bsdtar -x -C " +
                                        Quote(work_ / "unpacked") + " -f " + Quote(image));
    ASSERT_EQ(extract.status, 0) << extract.output;
    EXPECT_EQ(fixtures::Snapshot(work_ / "unpacked"), fixtures::Snapshot(work_ / "folder"));
    EXPECT_EQ(fixtures::ModificationTime(work_ / "unpacked" / "setup.exe"),
              fixtures::ModificationTime(work_ / "programs" / "setup.exe"));

    shell::Outcome info = shell::Run("isoinfo -d -i " + Quote(image) + " && isoinfo -l -i " + Quote(image));
    EXPECT_NE(info.output.find("Volume id: 샘플 게임\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Joliet"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("NO Rock Ridge"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("SETUP.EXE;1"), std::string::npos) << info.output;  // the plain ISO 9660 names
    // The Joliet volume descriptor (sector 17) names the volume in UCS-2, big-endian.
    const Bytes bytes = fixtures::ReadFile(image);
    const size_t joliet = 17 * 2048;
    ASSERT_GT(bytes.size(), joliet + 72);
    EXPECT_EQ(bytes[joliet], 2);
    const Bytes label = {0xC0, 0xD8, 0xD5, 0x0C, 0x00, 0x20, 0xAC, 0x8C, 0xC7, 0x84, 0x00, 0x20};  // "샘플 게임 "
    EXPECT_EQ(Bytes(bytes.begin() + joliet + 40, bytes.begin() + joliet + 52), label);

    shell::Outcome check = Mkmedium("--check " + Quote(image));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(Mkmedium("--check " + Quote(work_ / "cd")).status, 0);

    // The longest project name that a Joliet name holds whole with ".lzh".
    const std::string longest = "게임" + std::string(97, 'n');
    ASSERT_EQ(Build("folder", "long", "--project " + longest + " --title T --image").status, 0);
    shell::Outcome names = shell::Run("bsdtar -tf " + Quote(work_ / "long" / (longest + ".iso")));
    EXPECT_NE(names.output.find("\n" + longest + ".lzh\n"), std::string::npos) << names.output;
    EXPECT_EQ(Mkmedium("--check " + Quote(work_ / "long")).status, 0);
}

TEST_F(Medium, TheCheckNamesTheFirstDamagedImage) {
    Put("data/a.bin", Noise(700000, 11));
    Put("data/b.bin", Noise(700000, 12));
    const std::string options = "--project Sample --title '샘플 게임'";
    ASSERT_EQ(Build("720k", "folders", options).status, 0);
    ASSERT_EQ(Build("720k", "pristine", options + " --image").status, 0);
    ASSERT_EQ(Build("folder", "cd", options + " --image").status, 0);
    ASSERT_TRUE(fs::exists(work_ / "pristine" / "disk3.img"));

    // Where a volume's bytes lie in its image, found by their content.
    auto offsetOf = [](const fs::path& image, const fs::path& file, size_t at) {
        Bytes bytes = fixtures::ReadFile(image), content = fixtures::ReadFile(file);
        auto found = std::search(bytes.begin(), bytes.end(), content.begin() + at, content.begin() + at + 64);
        EXPECT_NE(found, bytes.end());
        return static_cast<uint64_t>(found - bytes.begin());
    };
    // Volume 2 holds the end of a.bin, then b.bin's start.
    const uint64_t inVolume2 =
        offsetOf(work_ / "pristine" / "disk2.img", work_ / "folders" / "disk2/Sample.002", 600000);
    const uint64_t inArchive = offsetOf(work_ / "cd" / "Sample.iso", work_ / "folders" / "disk1/Sample.001", 300000);
    auto flip = [](const fs::path& file, uint64_t at) {
        Bytes bytes = fixtures::ReadFile(file);
        bytes[at] ^= 0x10;
        fixtures::WriteFile(file, bytes);
    };
    struct Damage {
        const char* what;
        std::function<void(const fs::path& out)> apply;
        const char* message;
        const char* checked = "";  // below the damaged copy
    };
    const Damage damages[] = {
        {"a byte of volume 2", [&](const fs::path& out) { flip(out / "disk2.img", inVolume2); },
         "disk 2 is damaged: data/b.bin: CRC error"},
        {"the same, checked by naming an image",
         [&](const fs::path& out) { flip(out / "disk2.img", inVolume2); }, "disk 2 is damaged: data/b.bin",
         "disk1.img"},
        {"disk 3 missing", [](const fs::path& out) { fs::remove(out / "disk3.img"); }, "disk 3 is damaged"},
        {"disk 2 cut to its boot sector", [](const fs::path& out) { fs::resize_file(out / "disk2.img", 512); },
         "disk 2 is damaged"},
        {"disk 1 blank", [](const fs::path& out) { fixtures::WriteFile(out / "disk1.img", Bytes(737280)); },
         "disk 1 is damaged"},
    };
    for (const Damage& damage : damages) {
        fs::path out = work_ / "damaged";
        fs::remove_all(out);
        fs::copy(work_ / "pristine", out);
        damage.apply(out);
        shell::Outcome check = Mkmedium("--check " + Quote(out / damage.checked));
        EXPECT_EQ(check.status, 1) << damage.what;
        EXPECT_NE(check.output.find(damage.message), std::string::npos) << damage.what << ": " << check.output;
    }

    const fs::path iso = work_ / "cd" / "Sample.iso";
    flip(iso, inArchive);
    shell::Outcome check = Mkmedium("--check " + Quote(iso));
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("disk 1 is damaged: data/a.bin: CRC error"), std::string::npos) << check.output;
    fs::resize_file(iso, fs::file_size(iso) / 2);
    check = Mkmedium("--check " + Quote(iso));
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("disk 1 is damaged"), std::string::npos) << check.output;
}

// Without mtools or xorriso nothing is written, and a sound image is not
// called damaged.
TEST_F(Medium, MissingImageProgramsAreNamed) {
    ASSERT_EQ(Build("720k", "pristine", "--project Sample --title T --image").status, 0);
    const std::string noPrograms = "env PATH=" + Quote(work_ / "nowhere") + " ";
    for (const char* medium : {"720k", "folder"}) {
        shell::Outcome run = shell::Run(noPrograms + QELVAR_MKMEDIUM_TOOL + " --project Sample --title T --image " +
                                        "--medium " + medium + " --programs " + Quote(work_ / "programs") + " " +
                                        Quote(work_ / "game") + " " + Quote(work_ / "out"));
        EXPECT_EQ(run.status, 1) << medium;
        EXPECT_NE(run.output.find(medium == std::string("folder") ? "cannot run xorriso" : "cannot run mformat"),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(fs::exists(work_ / "out")) << medium;
    }
    shell::Outcome check = shell::Run(noPrograms + QELVAR_MKMEDIUM_TOOL + " --check " + Quote(work_ / "pristine"));
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("cannot run mcopy"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("damaged"), std::string::npos) << check.output;
}

// The conventions the publisher's tools share: --help and --version on
// standard output with status 0, and a progress line only on a terminal.
TEST_F(Medium, FollowsTheToolsConventions) {
    shell::Outcome help = shell::Run(std::string(QELVAR_MKMEDIUM_TOOL) + " --help 2>/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: mkmedium", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--image"), std::string::npos);
    shell::Outcome version = shell::Run(std::string(QELVAR_MKMEDIUM_TOOL) + " --version 2>/dev/null");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("mkmedium ", 0), 0u) << version.output;

    Put("data/big.bin", Noise(3000000, 13));
    shell::Outcome piped = Build("folder", "piped");
    ASSERT_EQ(piped.status, 0) << piped.output;
    EXPECT_EQ(piped.output.find("packing"), std::string::npos) << piped.output;
    EXPECT_EQ(piped.output.find('\r'), std::string::npos);

    // script(1) gives the tool a terminal and copies what it shows.
    const std::string command = std::string(QELVAR_MKMEDIUM_TOOL) + " --project Sample --title T --medium folder " +
                                "--programs " + Quote(work_ / "programs") + " " + Quote(work_ / "game") + " " +
                                Quote(work_ / "terminal");
    shell::Outcome terminal = shell::Run("script -qfec \"" + command + "\" /dev/null");
    ASSERT_EQ(terminal.status, 0) << terminal.output;
    // 3,000,000 bytes and the 2 of Qelvar_RT.exe.
    EXPECT_NE(terminal.output.find("\rpacking: 3,000,002 of 3,000,002 bytes (100%)"), std::string::npos)
        << terminal.output;
    EXPECT_NE(terminal.output.find("packed 2 files"), std::string::npos) << terminal.output;
}

}  // namespace
