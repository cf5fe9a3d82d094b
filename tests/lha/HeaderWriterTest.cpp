// Level-2 headers as the encoder writes them: they read back with their
// pad byte and CRC, and the CRC covers every byte.

#include "lha/ByteIo.h"
#include "lha/Error.h"
#include "lha/Header.h"
#include "lha/HeaderWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(HeaderWriter, WritesLevel2HeadersThatReadBack) {
    for (size_t nameLength = 1; nameLength < 300; ++nameLength) {
        lha::Header header;
        header.method = "-lh5-";
        header.compressedSize = 1234;
        header.originalSize = 5678;
        header.crc = 0xBEEF;
        header.unixTime = 1234567890;
        header.attributes = 0x21;
        header.osId = 'M';
        header.directory = "\xb0\xd4\xc0\xd3\xff" "data\xff";
        header.name = std::string(nameLength, 'n');
        Bytes bytes = lha::WriteLevel2Header(header);
        // A header must not start with the end mark, so its size never ends in 0.
        EXPECT_NE(bytes[0], 0) << nameLength;
        EXPECT_EQ(bytes[0] | bytes[1] << 8, bytes.size());
        bytes.push_back(0);
        lha::MemoryReader reader(bytes);
        auto read = lha::ReadHeader(reader);
        ASSERT_TRUE(read) << nameLength;
        EXPECT_EQ(read->method, "-lh5-");
        EXPECT_EQ(read->compressedSize, 1234u);
        EXPECT_EQ(read->originalSize, 5678u);
        EXPECT_EQ(read->crc, 0xBEEF);
        EXPECT_EQ(read->unixTime, 1234567890);
        EXPECT_EQ(read->attributes, 0x21);
        EXPECT_EQ(read->Path(), header.directory + header.name);
        EXPECT_EQ(read->headerSize, bytes.size() - 1);
    }
}

TEST(HeaderWriter, EveryByteIsCoveredByTheHeaderCrc) {
    lha::Header header;
    header.method = "-lh6-";
    header.name = "file.txt";
    Bytes bytes = lha::WriteLevel2Header(header);
    const size_t crcType = 26;  // turned into another type, there is no CRC to check
    for (size_t i = 2; i < bytes.size(); ++i) {
        if (i == crcType) continue;
        Bytes damaged = bytes;
        damaged[i] ^= 0x04;
        damaged.push_back(0);
        lha::MemoryReader reader(damaged);
        EXPECT_THROW(lha::ReadHeader(reader), lha::Error) << i;
    }
}

}  // namespace
