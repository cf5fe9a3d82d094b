// Header parsing of crafted headers: the fields that jlha's archives do not
// show, and each way a header can be broken.

#include "tests/lha/Craft.h"

#include "lha/Archive.h"
#include "lha/Crc16.h"
#include "lha/Error.h"
#include "lha/Header.h"

#include <gtest/gtest.h>

namespace {

using craft::Bytes;

lha::Header Parse(const Bytes& bytes) {
    lha::MemoryReader reader(bytes);
    std::optional<lha::Header> header = lha::ReadHeader(reader);
    if (!header) throw std::runtime_error("no header");
    return *header;
}

TEST(Header, ReadsLevel2ExtensionsAndLevel3Headers) {
    craft::Member m = craft::Stored("file.txt", "hello");
    m.directory = "a\xff" "b";  // no closing separator: one is added
    Bytes windowsTimes(24, 0);
    windowsTimes[8] = 0x80;
    lha::Header h = Parse(craft::Level2(m, {{lha::kExtDosAttributes, {0x21, 0}}, {lha::kExtWindowsTimes, windowsTimes}}));
    EXPECT_EQ(h.level, 2);
    EXPECT_EQ(h.name, "file.txt");
    EXPECT_EQ(h.directory, "a\xff" "b\xff");
    EXPECT_EQ(h.attributes, 0x21);
    EXPECT_EQ(h.windowsTime, 0x80u);
    EXPECT_EQ(h.unixTime, 1765365456);
    EXPECT_EQ(h.originalSize, 5u);

    // Level 3: 4-byte sizes throughout.
    Bytes l3 = {4, 0, '-', 'l', 'h', '0', '-', 3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0x20, 3, 0, 0, 'U'};
    craft::Put32(l3, 0);  // total size, below
    craft::Put32(l3, 4 + 1 + 3);
    l3.push_back(lha::kExtFileName);
    l3.insert(l3.end(), {'a', 'b', 'c'});
    craft::Put32(l3, 0);
    l3[24] = static_cast<uint8_t>(l3.size());
    lha::Header h3 = Parse(l3);
    EXPECT_EQ(h3.level, 3);
    EXPECT_EQ(h3.name, "abc");
    EXPECT_EQ(h3.headerSize, l3.size());
}

TEST(Header, ReadsUnixLevel0ExtrasAndLinks) {
    craft::Member m = craft::Stored("dir/name", "x");
    lha::Header h = Parse(craft::Level0(m));
    EXPECT_EQ(h.level, 0);
    EXPECT_EQ(h.name, "dir/name");
    EXPECT_TRUE(h.dosTime.has_value());

    craft::Member link = craft::Stored("link", "");
    link.unixMode = 0xA1FF;
    EXPECT_TRUE(Parse(craft::Level2(link)).IsLink());
}

// Deviations of other systems' archivers that are read as the writer meant.
TEST(Header, ToleratesWhatOtherSystemsWrite) {
    // Amiga archivers put the file's comment after the name and a zero byte.
    lha::Header amiga = Parse(craft::Level0(craft::Stored(std::string("A.TXT\0a comment", 15), "x")));
    EXPECT_EQ(amiga.name, "A.TXT");
    lha::Header level2 = Parse(craft::Level2(craft::Stored(std::string("b.txt\0note", 11), "x")));
    EXPECT_EQ(level2.name, "b.txt");

    // An extension too short for its fields is passed over.
    craft::Member m = craft::Stored("short.txt", "data");
    lha::Header h = Parse(craft::Level2(m, {{lha::kExtUnixTime, {1, 2}},
                                            {lha::kExtWindowsTimes, Bytes(8, 1)},
                                            {lha::kExtDosAttributes, {}},
                                            {lha::kExtUnixMode, {1}},
                                            {lha::kExtLargeSizes, Bytes(8, 0)}}));
    EXPECT_EQ(h.name, "short.txt");
    EXPECT_EQ(h.unixTime, 1765365456);
    EXPECT_FALSE(h.windowsTime);
    EXPECT_EQ(h.attributes, 0x20);
    EXPECT_FALSE(h.unixMode);
    EXPECT_EQ(h.originalSize, 4u);
    EXPECT_TRUE(h.verified);
}

TEST(Header, TellsDirectoryEntriesOfEachKind) {
    auto entry = [](const std::string& method, const std::string& name, const std::string& content,
                    uint8_t attributes) {
        craft::Member m = craft::Stored(name, content);
        m.method = method;
        m.attributes = attributes;
        return Parse(craft::Level0(m)).IsDirectory();
    };
    EXPECT_TRUE(entry("-lhd-", "SUB", "", 0x10));
    EXPECT_TRUE(entry("-lh0-", "SUB", "", 0x10)) << "an empty member with the directory attribute";
    for (const char* path : {"SUB/", "SUB\\", "SUB\xFF"})
        EXPECT_TRUE(entry("-lh0-", path, "", 0x20)) << "an empty member whose path ends in a separator: " << path;
    EXPECT_FALSE(entry("-lh0-", "\x95\x5C", "", 0x20)) << "a double-byte character whose second byte is '\\'";
    EXPECT_FALSE(entry("-lh0-", "EMPTY.TXT", "", 0x20));
    EXPECT_FALSE(entry("-lh0-", "ODD", "data", 0x10));
}

// Reads the archive's members' names and contents.
std::vector<std::pair<std::string, std::string>> ReadAll(const Bytes& bytes) {
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader);
    std::vector<std::pair<std::string, std::string>> members;
    while (auto header = archive.Next()) {
        lha::MemoryWriter out;
        archive.Extract(out);
        members.emplace_back(header->name, std::string(out.bytes.begin(), out.bytes.end()));
    }
    return members;
}

// A level 2 header whose size field is `shortBy` bytes short of the header,
// with its CRC over the whole header or over the size given; then its data.
Bytes ShortSizedLevel2(const craft::Member& m, int shortBy, bool crcOverSizeGiven) {
    Bytes h = craft::Level2(m);
    size_t size = h.size() - m.data.size();
    h[0] = static_cast<uint8_t>(size - static_cast<size_t>(shortBy));
    const size_t crcAt = 24 + 3;  // the first extension is the header CRC
    h[crcAt] = h[crcAt + 1] = 0;
    uint16_t crc = lha::ComputeCrc16(h.data(), crcOverSizeGiven ? size - static_cast<size_t>(shortBy) : size);
    h[crcAt] = static_cast<uint8_t>(crc);
    h[crcAt + 1] = static_cast<uint8_t>(crc >> 8);
    return h;
}

// LHa for OS-9/68k gives a level 2 header's size 2 short of the header, whose
// chain of extensions still ends with a zero next size; that exact deviation
// is read, the member's data following the chain. Other short sizes stay
// damage.
TEST(Header, ReadsOs9HeadersWhoseSizeIsTwoShort) {
    craft::Member first = craft::Stored("first.txt", "os-9 data");
    craft::Member second = craft::Stored("second.txt", "more");
    for (bool crcOverSizeGiven : {false, true}) {
        Bytes bytes = craft::Archive({ShortSizedLevel2(first, 2, crcOverSizeGiven),
                                      ShortSizedLevel2(second, 2, crcOverSizeGiven)});
        try {
            EXPECT_EQ(ReadAll(bytes), (std::vector<std::pair<std::string, std::string>>{
                                          {"first.txt", "os-9 data"}, {"second.txt", "more"}}))
                << crcOverSizeGiven;
        } catch (const lha::Error& error) {
            ADD_FAILURE() << crcOverSizeGiven << ": " << error.what();
        }
    }
    for (int shortBy : {1, 3, 4}) {
        try {
            Parse(ShortSizedLevel2(first, shortBy, false));
            ADD_FAILURE() << shortBy << ": no error";
        } catch (const lha::Error& error) {
            EXPECT_EQ(error.Kind(), lha::ErrorKind::BadHeader) << shortBy;
            EXPECT_NE(std::string(error.what()).find("reaches beyond the header"), std::string::npos)
                << shortBy << ": " << error.what();
        }
    }
    // Two short, but the two bytes after the chain's last extension are not
    // its end: a chain that goes on beyond the header.
    Bytes goesOn = ShortSizedLevel2(first, 2, false);
    size_t chainEnd = goesOn.size() - first.data.size();
    goesOn[chainEnd - 2] = 5;
    EXPECT_THROW(Parse(goesOn), lha::Error);
}

struct Broken {
    const char* what;
    Bytes bytes;
    const char* message;
};

TEST(Header, RejectsEachKindOfBrokenHeader) {
    craft::Member m = craft::Stored("name.txt", "data");
    std::vector<Broken> cases;

    Bytes badSum = craft::Level0(m);
    badSum[1] ^= 1;
    cases.push_back({"level 0 checksum", badSum, "header checksum"});

    Bytes tooSmall = craft::Level0(m);
    tooSmall[0] = 10;
    cases.push_back({"level 0 size below its name", tooSmall, "too small for a name"});

    Bytes badCrc = craft::Level2(m);
    badCrc[33] ^= 0x40;  // inside the file name
    cases.push_back({"level 2 header CRC", badCrc, "header CRC"});

    Bytes beyond = craft::Level2(m);
    beyond[24] = 0xF0;  // first extension claims 240 bytes
    cases.push_back({"extension beyond the header", beyond, "reaches beyond the header"});

    Bytes tiny = craft::Level2(m);
    tiny[24] = 2;
    tiny[25] = 0;
    cases.push_back({"extension shorter than its fields", tiny, "an extended header of 2 bytes"});

    Bytes under = craft::Level2(m);
    under[0] = 20;
    under[1] = 0;
    cases.push_back({"level 2 size below the base header", under, "out of range"});

    Bytes level = craft::Level0(m);
    level[20] = 7;
    cases.push_back({"unknown level", level, "unknown header level 7"});

    craft::Member folder = craft::Stored("folder", "data");
    folder.method = "-lhd-";
    cases.push_back({"directory entry with data", craft::Level0(folder), "directory entry with 4 bytes"});

    Bytes cut = craft::Level2(m);
    cut.resize(30);
    cases.push_back({"truncated header", cut, "cut short"});

    // Level 1: extended headers larger than the member's size field.
    Bytes l1 = {0, 0, '-', 'l', 'h', '0', '-', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 1, 1, 'a', 0, 0, 'U'};
    craft::Put16(l1, 5);
    craft::SealBaseHeader(l1);
    l1.insert(l1.end(), {0x3F, 'x', 0, 0});
    cases.push_back({"level 1 extensions beyond the member", l1, "exceed the member size"});

    // Level 1: a chain of extensions that would need a huge buffer.
    Bytes chain = l1;
    chain.resize(26);
    chain[7] = chain[8] = chain[9] = chain[10] = 0xFF;  // member size 4 GiB
    craft::Put16(chain, 0xFFF0);
    craft::SealBaseHeader(chain);
    for (int i = 0; i < 3; ++i) {
        Bytes extension(0xFFF0, 0);
        extension[0] = 0x3F;                  // a comment
        extension[0xFFF0 - 2] = 0xF0;         // next size 0xFFF0
        extension[0xFFF0 - 1] = 0xFF;
        chain.insert(chain.end(), extension.begin(), extension.end());
    }
    cases.push_back({"level 1 extensions without end", chain, "extended headers of more than"});

    for (const Broken& c : cases) {
        try {
            Parse(c.bytes);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const lha::Error& error) {
            EXPECT_EQ(error.Kind(), lha::ErrorKind::BadHeader) << c.what;
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

TEST(ArchiveReader, TellsNonArchivesFromDamagedOnes) {
    auto firstError = [](const Bytes& bytes) {
        lha::MemoryReader reader(bytes);
        lha::ArchiveReader archive(reader);
        try {
            while (archive.Next()) {
            }
        } catch (const lha::Error& error) {
            return error.Kind();
        }
        return lha::ErrorKind::Write;  // stands for "no error"
    };
    EXPECT_EQ(firstError({}), lha::ErrorKind::NotAnArchive);
    EXPECT_EQ(firstError(craft::ToBytes("MZ this is a program, not an archive")), lha::ErrorKind::NotAnArchive);
    EXPECT_EQ(firstError({0}), lha::ErrorKind::Write);  // an empty archive
    EXPECT_EQ(firstError({0, 0x1A, 0x1A, 0}), lha::ErrorKind::Write);  // padded

    // After a member, data without a header's shape ends the archive (padding,
    // or data behind an archive without its end mark); a damaged header does not.
    const Bytes member = craft::Level0(craft::Stored("a", "1"));
    for (const char* trailing : {"garbage after the member!", "\x1A\x1A\x1A\x1A\x1A\x1A\x1A\x1A", "\x1A", "xy"})
        EXPECT_EQ(firstError(craft::Join({member, craft::ToBytes(trailing)})), lha::ErrorKind::Write) << trailing;
    Bytes damaged = craft::Level0(craft::Stored("b", "2"));
    damaged[1] ^= 1;
    EXPECT_EQ(firstError(craft::Join({member, damaged})), lha::ErrorKind::BadHeader);
    EXPECT_EQ(firstError(craft::Join({member, Bytes(damaged.begin(), damaged.begin() + 12)})), lha::ErrorKind::BadHeader);

    Bytes cutData = craft::Level0(craft::Stored("a", "12345"));
    cutData.resize(cutData.size() - 2);
    EXPECT_EQ(firstError(cutData), lha::ErrorKind::BadData);
}

TEST(ArchiveReader, ReportsCrcMismatch) {
    craft::Member m = craft::Stored("a", "12345");
    m.crc ^= 1;
    Bytes bytes = craft::Archive({craft::Level2(m)});
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader);
    ASSERT_TRUE(archive.Next());
    lha::MemoryWriter out;
    try {
        archive.Extract(out);
        ADD_FAILURE();
    } catch (const lha::Error& error) {
        EXPECT_EQ(error.Kind(), lha::ErrorKind::CrcMismatch);
        EXPECT_NE(std::string(error.what()).find("CRC"), std::string::npos);
    }
}

}  // namespace
