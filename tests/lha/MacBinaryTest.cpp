// Members that MacLHA wrapped in MacBinary: the data fork comes out when it
// is the whole file, everything else is written as stored.

#include "tests/lha/Craft.h"

#include "lha/Archive.h"
#include "lha/Error.h"

#include <gtest/gtest.h>

namespace {

using craft::Bytes;

struct Wrapped {
    std::string name = "Read Me";
    std::string dataFork = "the text a Windows user wants\n";
    std::string resourceFork;
    uint32_t modified = 0xE5610050;  // seconds since 1904
};

void PutBe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void PadToBlock(Bytes& b) { b.resize((b.size() + 127) / 128 * 128, 0); }

Bytes MacBinary(const Wrapped& w) {
    Bytes b(128, 0);
    b[1] = static_cast<uint8_t>(w.name.size());
    std::copy(w.name.begin(), w.name.end(), b.begin() + 2);
    std::copy_n("TEXTttxt", 8, b.begin() + 65);
    PutBe32(b, 83, static_cast<uint32_t>(w.dataFork.size()));
    PutBe32(b, 87, static_cast<uint32_t>(w.resourceFork.size()));
    PutBe32(b, 91, w.modified);
    PutBe32(b, 95, w.modified);
    b.insert(b.end(), w.dataFork.begin(), w.dataFork.end());
    PadToBlock(b);
    b.insert(b.end(), w.resourceFork.begin(), w.resourceFork.end());
    PadToBlock(b);
    return b;
}

std::string Extracted(const std::string& memberName, const Bytes& content, uint8_t osId = 'm') {
    craft::Member m = craft::Stored(memberName, std::string(content.begin(), content.end()));
    m.osId = osId;
    Bytes archive = craft::Archive({craft::Level2(m)});
    lha::MemoryReader reader(archive);
    lha::ArchiveReader members(reader);
    members.Next();
    lha::MemoryWriter out;
    members.Extract(out);
    return std::string(out.bytes.begin(), out.bytes.end());
}

TEST(MacBinary, TheDataForkComesOutWhenItIsTheWholeFile) {
    Wrapped plain;
    EXPECT_EQ(Extracted(plain.name, MacBinary(plain)), plain.dataFork);
    Wrapped empty;
    empty.dataFork.clear();
    EXPECT_EQ(Extracted(empty.name, MacBinary(empty)), "");
    Wrapped large;
    large.dataFork.assign(300000, 'x');  // more than one write of the decoder
    EXPECT_EQ(Extracted(large.name, MacBinary(large)), large.dataFork);
}

TEST(MacBinary, AnythingElseIsWrittenAsStored) {
    Wrapped withResources;
    withResources.resourceFork = "icons";
    Wrapped undated;
    undated.modified = 0;
    Bytes reserved = MacBinary(Wrapped{});
    reserved[122] = 129;  // a later MacBinary version, not MacLHA's
    Bytes extraBlock = MacBinary(Wrapped{});
    extraBlock.resize(extraBlock.size() + 128);
    Bytes notMacBinary(256, 'z');
    const struct {
        const char* what;
        std::string memberName;
        Bytes content;
        uint8_t osId;
    } cases[] = {
        {"a resource fork", "Read Me", MacBinary(withResources), 'm'},
        {"another name", "Other", MacBinary(Wrapped{}), 'm'},
        {"no modification date", "Read Me", MacBinary(undated), 'm'},
        {"a reserved byte set", "Read Me", reserved, 'm'},
        {"more blocks than the data fork", "Read Me", extraBlock, 'm'},
        {"not written on a Macintosh", "Read Me", MacBinary(Wrapped{}), 'U'},
        {"no MacBinary header", "Read Me", notMacBinary, 'm'},
    };
    for (const auto& c : cases) {
        std::string stored(c.content.begin(), c.content.end());
        EXPECT_EQ(Extracted(c.memberName, c.content, c.osId), stored) << c.what;
    }
}

TEST(MacBinary, TheCrcCoversTheWholeMember) {
    Wrapped plain;
    Bytes content = MacBinary(plain);
    craft::Member m = craft::Stored(plain.name, std::string(content.begin(), content.end()));
    m.osId = 'm';
    m.data.back() ^= 1;  // in the padding that is not written
    Bytes archive = craft::Archive({craft::Level2(m)});
    lha::MemoryReader reader(archive);
    lha::ArchiveReader members(reader);
    members.Next();
    lha::MemoryWriter out;
    try {
        members.Extract(out);
        ADD_FAILURE() << "no CRC error";
    } catch (const lha::Error& error) {
        EXPECT_EQ(error.Kind(), lha::ErrorKind::CrcMismatch);
    }
}

}  // namespace
