// CRC-16, canonical Huffman codes, and decoding of crafted streams: one valid
// stream and one stream for each way a stream can be malformed.

#include "tests/lha/Craft.h"

#include "lha/Crc16.h"
#include "lha/Decoder.h"
#include "lha/Error.h"
#include "lha/Huffman.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Crc16, MatchesTheCheckValueAndIsIncremental) {
    const std::string text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(lha::ComputeCrc16(bytes, text.size()), 0xBB3D);

    std::vector<uint8_t> data(1000);
    std::mt19937 random(7);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    for (size_t split : {0, 1, 7, 8, 9, 500, 999}) {
        lha::Crc16 crc;
        crc.Update(data.data(), split);
        crc.Update(data.data() + split, data.size() - split);
        EXPECT_EQ(crc.Value(), lha::ComputeCrc16(data.data(), data.size())) << split;
    }
}

TEST(Huffman, AssignsCodesByLengthThenSymbolAndRefusesBadLengthSets) {
    const uint8_t lengths[] = {3, 3, 3, 3, 3, 2, 4, 4};
    uint16_t codes[8];
    ASSERT_TRUE(lha::AssignCanonicalCodes(lengths, 8, codes));
    const uint16_t expected[] = {2, 3, 4, 5, 6, 0, 14, 15};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(codes[i], expected[i]) << i;

    const std::vector<std::vector<uint8_t>> bad = {
        {1, 1, 1},     // over-subscribed
        {1, 2},        // incomplete
        {0, 0, 0},     // no code at all
        {1},           // one symbol needs the zero-length form
        {1, 17, 17},   // longer than 16 bits
    };
    for (const auto& set : bad) EXPECT_FALSE(lha::AssignCanonicalCodes(set.data(), set.size(), codes));
}

// Every symbol of a code with long and short codes decodes back, through the
// main table and the subtables alike.
TEST(Huffman, TableDecodesEveryCodeOfAMixedLengthCode) {
    std::vector<uint8_t> lengths;
    for (unsigned length = 1; length <= 16; ++length) lengths.push_back(static_cast<uint8_t>(length));
    lengths.push_back(16);  // lengths 1..16 plus a second 16: complete
    std::vector<uint32_t> values(lengths.size());
    for (uint32_t i = 0; i < values.size(); ++i) values[i] = 1000 + i;
    std::vector<uint16_t> codes(lengths.size());
    ASSERT_TRUE(lha::AssignCanonicalCodes(lengths.data(), lengths.size(), codes.data()));

    auto table = std::make_unique<lha::HuffmanTable<19, 8>>();
    table->Build(lengths.data(), values.data(), lengths.size(), "test code");
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        uint64_t bits = uint64_t{codes[symbol]} << (64 - lengths[symbol]) | 0x5A5A;  // trailing bits must not matter
        uint32_t entry = table->Lookup(bits);
        EXPECT_EQ(table->EntryValue(entry), values[symbol]) << symbol;
        EXPECT_EQ(table->EntryLength(entry), lengths[symbol]) << symbol;
    }
}

std::vector<uint8_t> Decode(const craft::Bytes& stream, uint64_t originalSize, const std::string& method = "-lh5-") {
    lha::MemoryReader reader(stream);
    lha::MemoryWriter out;
    lha::Decoder decoder;
    decoder.Decode(method, reader, stream.size(), originalSize, out);
    return out.bytes;
}

// The code-length code with symbols 0..3 all 2 bits long: codes 00, 01, 10, 11.
void FourSymbolLengthCode(craft::Stream& s) {
    s.Bits(4, 5).Bits(2, 3).Bits(2, 3).Bits(2, 3).Bits(0, 2).Bits(2, 3);
}

// A block whose literal code has 'A' (code 0) and the 256-byte match (code 1),
// distance 1: "A" then runs of "A".
craft::Stream LetterAndRunBlock(unsigned codes) {
    craft::Stream s;
    s.Bits(codes, 16);
    FourSymbolLengthCode(s);
    s.Bits(510, 9);
    s.Bits(2, 2).Bits(65 - 20, 9);   // 65 zero lengths
    s.Bits(3, 2);                    // 'A': length 1
    s.Bits(2, 2).Bits(443 - 20, 9);  // zero lengths up to symbol 508
    s.Bits(3, 2);                    // symbol 509 (match of 256): length 1
    s.Bits(0, 4).Bits(0, 4);         // position code: only p = 0, distance 1
    return s;
}

TEST(LzhDecoder, DecodesACraftedBlockWithMatches) {
    craft::Stream s = LetterAndRunBlock(3);
    s.Bits(0, 1).Bits(1, 1).Bits(1, 1);
    craft::Bytes stream = s.Finish();
    // -lh4- shares the form of -lh5- (4-bit position count), with a 4 KiB window.
    for (const char* method : {"-lh5-", "-lh4-"}) EXPECT_EQ(Decode(stream, 513, method), std::vector<uint8_t>(513, 'A'));
}

struct Malformed {
    const char* what;
    craft::Bytes stream;
    uint64_t originalSize;
    const char* message;
};

craft::Bytes SingleSymbolBlock(unsigned codes, unsigned literal, unsigned position) {
    return craft::Stream().Bits(codes, 16).Bits(0, 5).Bits(0, 5).Bits(0, 9).Bits(literal, 9).Bits(0, 4).Bits(position, 4).Finish();
}

TEST(LzhDecoder, RejectsEachKindOfMalformedStream) {
    std::vector<Malformed> cases;
    cases.push_back({"empty block", SingleSymbolBlock(0, 'A', 0), 3, "a block of no codes"});
    cases.push_back({"literal symbol out of range", SingleSymbolBlock(3, 510, 0), 3, "names symbol 510"});
    cases.push_back({"position symbol out of range", SingleSymbolBlock(3, 'A', 14), 3, "names symbol 14"});
    cases.push_back({"match before the start", SingleSymbolBlock(1, 256, 0), 3, "before the start of the data"});
    cases.push_back({"too many literal lengths",
                     craft::Stream().Bits(1, 16).Bits(0, 5).Bits(0, 5).Bits(511, 9).Finish(), 1, "at most 510"});
    cases.push_back({"too many length-code lengths", craft::Stream().Bits(1, 16).Bits(20, 5).Finish(), 1, "at most 19"});
    cases.push_back({"too many position lengths for lh5",
                     craft::Stream().Bits(1, 16).Bits(0, 5).Bits(0, 5).Bits(0, 9).Bits('A', 9).Bits(15, 4).Finish(), 1,
                     "at most 14"});
    cases.push_back({"over-subscribed code",
                     craft::Stream().Bits(1, 16).Bits(3, 5).Bits(1, 3).Bits(1, 3).Bits(1, 3).Bits(0, 2).Finish(), 1,
                     "over-subscribed Huffman code in the code-length code"});
    cases.push_back({"incomplete code",
                     craft::Stream().Bits(1, 16).Bits(3, 5).Bits(1, 3).Bits(2, 3).Bits(0, 3).Bits(0, 2).Finish(), 1,
                     "incomplete Huffman code in the code-length code"});
    cases.push_back({"code length above 16",
                     craft::Stream().Bits(1, 16).Bits(1, 5).Bits(7, 3).Bits(0x3FF, 10).Finish(), 1, "above 16"});
    {
        craft::Stream s;
        s.Bits(1, 16);
        FourSymbolLengthCode(s);
        s.Bits(5, 9).Bits(2, 2).Bits(0, 9);
        cases.push_back({"zero run past the table", s.Finish(), 1, "passes the end of the literal code"});
    }
    {
        craft::Stream s = LetterAndRunBlock(2);
        s.Bits(0, 1).Bits(1, 1);
        cases.push_back({"match past the member's end", s.Finish(), 100, "runs past the end of the member"});
    }
    {
        craft::Stream s = LetterAndRunBlock(60000);
        for (int i = 0; i < 50; ++i) s.Bits(0, 1);
        cases.push_back({"data ends early", s.Finish(), 60000, "ends early"});
    }
    for (const Malformed& c : cases) {
        try {
            Decode(c.stream, c.originalSize);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const lha::Error& error) {
            EXPECT_EQ(error.Kind(), lha::ErrorKind::BadData) << c.what;
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

// LArc streams whose matches reach into the ring's starting contents and
// overlap their own output; lhasa gives the same bytes for them.
TEST(LarcDecoder, DecodesCraftedStreamsFromTheStartingRing) {
    craft::Bytes lzs = craft::Stream()
                           .Bits(1, 1).Bits('A', 8)          // literal at ring place 2031
                           .Bits(0, 1).Bits(2031, 11).Bits(0, 4)   // 2 bytes from there
                           .Bits(0, 1).Bits(0, 11).Bits(15, 4)     // 17 from the spaces
                           .Bits(0, 1).Bits(2047, 11).Bits(3, 4)   // 5 that were written by then
                           .Finish();
    EXPECT_EQ(Decode(lzs, 25, "-lzs-"), craft::ToBytes("AAA" + std::string(22, ' ')));

    // Flags 1, 0, 0, 0: literal 'B' at ring place 4078, then matches from
    // there (3 bytes), from place 0 (18: thirteen 0s, five 1s) and from 4090.
    craft::Bytes lz5 = {0x01, 'B', 0xEE, 0xF0, 0x00, 0x0F, 0xFA, 0xF2};
    std::vector<uint8_t> expected = craft::ToBytes("BBBB");
    expected.insert(expected.end(), 13, 0);
    expected.insert(expected.end(), 5, 1);
    expected.insert(expected.end(), 5, 0);
    EXPECT_EQ(Decode(lz5, 27, "-lz5-"), expected);
}

// -pm1-, selector 26 (class codes 00, 01, 10, 11): a run of two literals,
// 'A' at recency place 33 and then 'B' at 34 (behind 'A' still), without
// the copy that follows a run.
craft::Stream Pm1RunOfAB() {
    craft::Stream s;
    s.Bits(26, 5).Bits(1, 1).Bits(1, 2).Bits(2, 2).Bits(1, 5).Bits(2, 2).Bits(2, 5);
    return s;
}

// -pm2-: command code of N = 29 with M = 1, W = 1, where only symbols 0 (a
// literal) and 28 (256 copies of the last byte) have a length, 1 each; then
// a distance code of five entries with one length, which takes no bits.
craft::Stream Pm2LiteralOrRun() {
    craft::Stream s;
    s.Bits(1, 1).Bits(29, 5).Bits(1, 3).Bits(1, 3);
    for (unsigned symbol = 0; symbol < 29; ++symbol) s.Bits(symbol == 0 || symbol == 28, 1);
    s.Bits(1, 3).Bits(0, 3).Bits(0, 3).Bits(0, 3).Bits(0, 3);
    return s;
}

TEST(Pmarc, DecodesTheFormatsWorkedExamples) {
    const craft::Bytes pm2 = {0xEC, 0xA8, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x00, 0x10,
                              0x31, 0x90, 0x3E, 0x8B, 0xC9, 0x3A, 0x15, 0x95, 0x83, 0xF2, 0x00};
    std::vector<uint8_t> hello = craft::ToBytes("hello world\n");
    hello.resize(128, 0);
    EXPECT_EQ(Decode(pm2, 128, "-pm2-"), hello);

    const craft::Bytes pm1 = {0xD5, 0x83, 0x0B, 0x80, 0x40};
    EXPECT_EQ(Decode(pm1, 8, "-pm1-"), craft::ToBytes("ABABABAB"));
}

// A copy that overlaps itself leaves the recency list as its last bytes do:
// -pm1-, selector 26, literals 'A', 'B', 'C' (places 33, 34, 35), a copy of 4
// from 3 back (kind 2: length 01, distance 000010) giving "ABCA", then
// literals at places 0, 1, 2, which must now be 'A', 'C', 'B'.
TEST(Pmarc, AnOverlappingCopyMovesItsBytesToTheFront) {
    craft::Stream s;
    s.Bits(26, 5).Bits(1, 1).Bits(2, 2);
    for (unsigned place : {33, 34, 35}) s.Bits(2, 2).Bits(place - 32, 5);
    s.Bits(1, 1).Bits(1, 2).Bits(2, 6);
    s.Bits(1, 1).Bits(2, 2);
    for (unsigned place : {0, 1, 2}) s.Bits(0, 2).Bits(place, 4);
    EXPECT_EQ(Decode(s.Finish(), 10, "-pm1-"), craft::ToBytes("ABCABCAACB"));
}

// A member stops at its size, inside a copy or a run, and reads nothing
// more. PMarc leaves out the copy after a -pm1- member's last literal run:
// bits past the end are zeros there (a copy of two bytes at distance 1).
TEST(Pmarc, StopsAtTheMembersSizeAndTakesMissingPm1BitsAsZeros) {
    const craft::Bytes pm1 = {0xD5, 0x83, 0x0B, 0x80, 0x40};
    craft::Bytes pm1Run = Pm1RunOfAB().Finish();
    craft::Stream fourRuns = Pm2LiteralOrRun();
    fourRuns.Bits(1, 1).Bits(1, 1).Bits(1, 1).Bits(1, 1);
    craft::Bytes pm2Runs = fourRuns.Finish();
    craft::Stream crossing = Pm2LiteralOrRun();
    crossing.Bits(0, 1).Bits(0, 3).Bits(1, 1).Bits(1, 1).Bits(1, 1).Bits(1, 1);  // a space, then runs past 1024
    craft::Bytes pm2Crossing = crossing.Finish();
    std::vector<uint8_t> spaces(1024, ' ');  // the history starts as spaces
    const struct {
        const char* what;
        const char* method;
        const craft::Bytes& stream;
        uint64_t size;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"inside a copy", "-pm1-", pm1, 5, craft::ToBytes("ABABA")},
        {"zero bits after the data", "-pm1-", pm1, 12, craft::ToBytes("ABABABABBBBB")},
        {"after a run whose copy is absent", "-pm1-", pm1Run, 2, craft::ToBytes("AB")},
        {"absent copy taken as zeros", "-pm1-", pm1Run, 4, craft::ToBytes("ABBB")},
        {"inside a run", "-pm1-", pm1Run, 1, craft::ToBytes("A")},
        {"no update read at 1024", "-pm2-", pm2Runs, 1024, spaces},
        {"no update read inside the last run", "-pm2-", pm2Crossing, 1025, std::vector<uint8_t>(1025, ' ')},
        {"an empty member", "-pm2-", {}, 0, {}},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(Decode(c.stream, c.size, c.method), c.expected) << c.what;
        } catch (const lha::Error& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
        }
    }
}

// Codes replaced at the update points, right after the byte that reaches
// each, inside the run that crosses it: distance codes of six entries at
// 1024 and seven at 2048; at 4096 a flag of 0 keeps the command code, and a
// distance code of eight entries follows all the same. A decoder that reads
// any of them at the wrong place or with the wrong size reads commands from
// their bits, or code bits as commands.
TEST(Pmarc, Pm2ReadsNewCodesAtTheUpdatePoints) {
    craft::Stream stream = Pm2LiteralOrRun();
    auto runs = [&](int count) {
        for (int i = 0; i < count; ++i) stream.Bits(1, 1);
    };
    auto distanceCode = [&](std::vector<unsigned> lengths) {
        for (unsigned length : lengths) stream.Bits(length, 3);
    };
    stream.Bits(0, 1).Bits(1, 3);  // literal at place 1: '!'
    runs(4);                       // the fourth crosses 1024
    distanceCode({0, 2, 0, 0, 0, 0});
    runs(4);  // to 2049
    distanceCode({1, 0, 0, 0, 0, 0, 0});
    runs(8);  // to 4097
    stream.Bits(0, 1);
    distanceCode({7, 0, 0, 0, 0, 0, 0, 0});
    stream.Bits(0, 1).Bits(2, 3);  // literal at place 2, behind '!' and the space: '"'
    craft::Bytes bytes = stream.Finish();

    std::vector<uint8_t> expected(4097, '!');
    expected.push_back('"');
    EXPECT_EQ(Decode(bytes, expected.size(), "-pm2-"), expected);
    for (uint64_t size : {1024u, 1025u, 2048u, 4096u, 4097u})
        EXPECT_EQ(Decode(bytes, size, "-pm2-"), std::vector<uint8_t>(size, '!')) << size;
}

TEST(OlderMethods, RejectEachKindOfMalformedStream) {
    const struct {
        const char* method;
        craft::Bytes stream;
        uint64_t originalSize;
        const char* message;
    } cases[] = {
        {"-lh1-", {}, 10, "ends early"},
        {"-lh1-", {0x00}, 10, "ends early"},
        {"-lzs-", {}, 1, "ends early"},
        {"-lzs-", craft::Stream().Bits(1, 1).Bits('A', 8).Bits(0, 1).Bits(3, 8).Finish(), 5, "ends early"},
        {"-lzs-", craft::Stream().Bits(0, 1).Bits(0, 11).Bits(15, 4).Finish(), 5, "runs past the end of the member"},
        {"-lz5-", {}, 1, "ends early"},
        {"-lz5-", {0x00, 0x10}, 3, "ends early"},
        {"-lz5-", {0xFF, 'a', 'b'}, 3, "ends early"},
        {"-lz5-", {0x00, 0x00, 0x0F}, 4, "runs past the end of the member"},
        // a copy at the start of the member: kind 0, distance 1 of nothing written
        {"-pm1-", craft::Stream().Bits(26, 5).Bits(0, 1).Bits(0, 1).Bits(0, 6).Finish(), 2, "before the start"},
        // command code N = 30, M = 0: symbol 29 alone
        {"-pm2-", craft::Stream().Bits(1, 1).Bits(30, 5).Bits(0, 3).Finish(), 1, "no meaning"},
        {"-pm2-", craft::Stream().Bits(1, 1).Bits(0, 5).Bits(0, 3).Finish(), 1, "no symbols"},
        // three symbols of one bit each
        {"-pm2-", craft::Stream().Bits(1, 1).Bits(3, 5).Bits(1, 3).Bits(1, 3).Bits(7, 3).Finish(), 1,
         "over-subscribed"},
        // lengths 1 and 2: the code 11 is unused, and then met
        {"-pm2-", craft::Stream().Bits(1, 1).Bits(2, 5).Bits(1, 3).Bits(2, 3).Bits(1, 2).Bits(2, 2).Bits(3, 2).Finish(),
         1, "does not hold"},
        // W = 0: no command has a code
        {"-pm2-", craft::Stream().Bits(1, 1).Bits(4, 5).Bits(1, 3).Bits(0, 3).Bits(0, 8).Finish(), 1, "does not hold"},
        // a copy that needs the distance code, all of whose lengths are 0
        {"-pm2-", [] {
             craft::Stream s;
             s.Bits(1, 1).Bits(10, 5).Bits(1, 3).Bits(1, 3).Bits(0, 9).Bits(1, 1);  // symbol 9 alone, one bit
             s.Bits(0, 15).Bits(0, 8);
             return s.Finish();
         }(), 3, "does not hold"},
        {"-pm2-", craft::Bytes{0xEC, 0xA8, 0x07}, 128, "ends early"},
    };
    for (const auto& c : cases) {
        try {
            Decode(c.stream, c.originalSize, c.method);
            ADD_FAILURE() << c.method << " " << c.message << ": no error";
        } catch (const lha::Error& error) {
            EXPECT_EQ(error.Kind(), lha::ErrorKind::BadData) << c.method;
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.method << ": " << error.what();
        }
    }
}

TEST(Decoder, RejectsUnknownMethodsAndStoredSizeMismatch) {
    try {
        Decode({1, 2, 3}, 3, "-lzx-");
        ADD_FAILURE();
    } catch (const lha::Error& error) {
        EXPECT_EQ(error.Kind(), lha::ErrorKind::UnsupportedMethod);
        EXPECT_STREQ(error.what(), "unsupported method -lzx-");
    }
    EXPECT_THROW(Decode({1, 2, 3}, 4, "-lh0-"), lha::Error);
    EXPECT_EQ(Decode({1, 2, 3}, 3, "-lh0-"), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
