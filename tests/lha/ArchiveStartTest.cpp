// Self-extracting archives: the first header is found after the program in
// front of it, and neither a method id inside the program nor a damaged
// header at the start is taken for an archive.

#include "tests/lha/Craft.h"

#include "lha/Archive.h"
#include "lha/Error.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using craft::Bytes;

using Members = std::vector<std::pair<std::string, std::string>>;

// The members' names and contents, or the kind of the first error.
std::variant<Members, lha::ErrorKind> ReadAll(const Bytes& bytes) {
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader);
    Members members;
    try {
        while (auto header = archive.Next()) {
            lha::MemoryWriter out;
            archive.Extract(out);
            members.emplace_back(header->name, std::string(out.bytes.begin(), out.bytes.end()));
        }
    } catch (const lha::Error& error) {
        return error.Kind();
    }
    return members;
}

// A level 0 header of a compressed method whose checksum holds, as a program
// may carry by chance, with no member after its data.
Bytes Decoy() {
    craft::Member m = craft::Stored("DECOY", "0123456789");
    m.method = "-lh5-";
    m.originalSize = 40;
    return craft::Join({craft::Level0(m), craft::ToBytes("and the program goes on")});
}

TEST(SelfExtracting, FindsTheArchiveAfterAProgram) {
    const Bytes archive = craft::Archive({craft::Level0(craft::Stored("ONE.TXT", "first")),
                                          craft::Level2(craft::Stored("two.txt", "second"))});
    const Members expected = {{"ONE.TXT", "first"}, {"two.txt", "second"}};
    Bytes msDos = craft::ToBytes("MZ\x90");
    msDos.resize(20000, 0x90);
    const Bytes amiga = {0, 0, 3, 0xF3, 0, 0, 0, 0};
    Bytes inProgram = craft::ToBytes("\xEB\x1C this stub decodes -lh5- and -lh1- members ");
    // Its level byte, 'V', is no header level.
    Bytes pmarc = craft::Join({{0x18, 'y', '-', 'p', 'm', 's', '-', 'S', 8, 0, 0, 0xD7, '\r', '\n'},
                               craft::ToBytes("PMsfx Version 2.00")});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"plain archive", archive},
        {"MS-DOS program", craft::Join({msDos, archive})},
        {"Amiga program, first byte 0", craft::Join({amiga, archive})},
        {"method ids inside the program", craft::Join({inProgram, archive})},
        {"a decoy header inside the program", craft::Join({inProgram, Decoy(), archive})},
        {"PMarc's marker at the start", craft::Join({pmarc, archive})},
    };
    for (const auto& c : cases) {
        auto read = ReadAll(c.bytes);
        ASSERT_TRUE(std::holds_alternative<Members>(read))
            << c.what << ": error " << static_cast<int>(std::get<1>(read));
        EXPECT_EQ(std::get<Members>(read), expected) << c.what;
    }
}

TEST(SelfExtracting, KeepsTheErrorsOfWhatIsNoSuchArchive) {
    const Bytes member = craft::Level0(craft::Stored("A.TXT", "text"));
    Bytes farProgram = craft::ToBytes("MZ");
    farProgram.resize(size_t{1} << 20, 0x90);
    Bytes damagedFirst = craft::Archive({member, craft::Level0(craft::Stored("B.TXT", "more"))});
    damagedFirst[1] ^= 1;  // the first header's checksum
    const struct {
        const char* what;
        Bytes bytes;
        lha::ErrorKind kind;
    } cases[] = {
        {"a program without an archive", craft::Join({craft::ToBytes("MZ program -lh5- text"), Bytes(5000, 0x90)}),
         lha::ErrorKind::NotAnArchive},
        {"an Amiga program without an archive", {0, 0, 3, 0xF3, 0, 0, 0, 0, 'c', 'o', 'd', 'e'},
         lha::ErrorKind::NotAnArchive},
        {"a program with only a decoy", craft::Join({craft::ToBytes("\xEB\x1C program"), Decoy()}),
         lha::ErrorKind::NotAnArchive},
        {"an archive beyond the bound of the search", craft::Join({farProgram, craft::Archive({member})}),
         lha::ErrorKind::NotAnArchive},
        {"a damaged first header", damagedFirst, lha::ErrorKind::BadHeader},
    };
    for (const auto& c : cases) {
        auto read = ReadAll(c.bytes);
        ASSERT_TRUE(std::holds_alternative<lha::ErrorKind>(read)) << c.what << ": no error";
        EXPECT_EQ(std::get<lha::ErrorKind>(read), c.kind) << c.what;
    }
}

// An Amiga executable as LhASfx writes one: hunks of code, relocations and
// symbols, then an overlay whose table's second longword is where the
// archive starts; between the table and there, an archive of the program's
// own with its usage text.
Bytes LhaSfx(uint32_t namedOffset, const Bytes& ownArchive) {
    Bytes b;
    auto longword = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
    };
    for (uint32_t v : {0x3F3u, 0u, 2u, 0u, 1u, 2u, 0xC0000001u, 0x10000u}) longword(v);  // header: 2 hunks
    for (uint32_t v : {0x400003E9u, 2u, 0x4E714E71u, 0x4E754E75u}) longword(v);           // code, in chip memory
    for (uint32_t v : {0x3ECu, 1u, 1u, 4u, 0u}) longword(v);                               // 32-bit relocations
    for (uint32_t v : {0x3F0u, 1u, 0x6D61696Eu, 0u, 0u}) longword(v);                      // symbol "main"
    for (uint32_t v : {0x3FCu, 0x00010000u, 0x00020000u}) longword(v);                     // short relocations
    for (uint32_t v : {0x3F2u, 0x3EAu, 1u, 0x6C68410Au, 0x3F2u}) longword(v);              // end; data; end
    for (uint32_t v : {0x3F5u, 2u, 0u, namedOffset}) longword(v);
    b.insert(b.end(), ownArchive.begin(), ownArchive.end());
    return b;
}

TEST(SelfExtracting, TakesTheArchiveThatAnAmigaOverlayNames) {
    const Bytes usage = craft::Archive({craft::Level0(craft::Stored("LhASfx", "Usage: program [-x] [dir]"))});
    const Bytes archive = craft::Archive({craft::Level2(craft::Stored("data.bin", "the real member"))});
    const size_t start = LhaSfx(0, usage).size();
    Bytes named = craft::Join({LhaSfx(static_cast<uint32_t>(start), usage), archive});
    const Members real = {{"data.bin", "the real member"}};
    const Members own = {{"LhASfx", "Usage: program [-x] [dir]"}};
    const struct {
        const char* what;
        Bytes bytes;
        Members expected;
    } cases[] = {
        {"the offset the overlay names", named, real},
        {"an offset without a header: searched as before",
         craft::Join({LhaSfx(static_cast<uint32_t>(start + 3), usage), archive}), own},
        {"an offset beyond the file", craft::Join({LhaSfx(0x7FFFFFF0, usage), archive}), own},
    };
    for (const auto& c : cases) {
        auto read = ReadAll(c.bytes);
        ASSERT_TRUE(std::holds_alternative<Members>(read))
            << c.what << ": error " << static_cast<int>(std::get<1>(read));
        EXPECT_EQ(std::get<Members>(read), c.expected) << c.what;
    }
}

// The hunk table's numbers are the file's: a table that ends at the largest
// number must end the walk (a loop over the numbers wrapped around and ran
// forever, so this test then fails by its time limit).
TEST(SelfExtracting, AnAmigaHunkTableEndingAtTheLargestNumberEndsTheWalk) {
    const Bytes archive = craft::Archive({craft::Level2(craft::Stored("data.bin", "the member"))});
    const Members expected = {{"data.bin", "the member"}};
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"one hunk, the last number", craft::Join({{0, 0, 3, 0xF3, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 4},
                                                   archive})},
        {"two hunks up to the last number", craft::Join({{0, 0, 3, 0xF3, 0, 0, 0, 0, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF,
                                                          0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 4, 0, 0, 0, 4},
                                                         archive})},
    };
    for (const auto& c : cases) {
        auto read = ReadAll(c.bytes);
        ASSERT_TRUE(std::holds_alternative<Members>(read))
            << c.what << ": error " << static_cast<int>(std::get<1>(read));
        EXPECT_EQ(std::get<Members>(read), expected) << c.what;
    }
}

}  // namespace
