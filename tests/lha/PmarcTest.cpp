// PMarc's methods on crafted streams: the format's worked examples bit for
// bit, the places where a member may end without the bits a whole command
// would need, and each way a stream can be malformed. Real PMarc archives are
// checked against lhasa with the other archivers' samples.

#include "tests/lha/Craft.h"

#include "lha/Decoder.h"
#include "lha/Error.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Decode(const craft::Bytes& stream, uint64_t originalSize, const std::string& method) {
    lha::MemoryReader reader(stream);
    lha::MemoryWriter out;
    lha::Decoder().Decode(method, reader, stream.size(), originalSize, out);
    return out.bytes;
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

// A member stops at its size, inside a copy or a run, and reads nothing
// more. PMarc leaves out the copy after a -pm1- member's last literal run:
// bits past the end are zeros there (a copy of two bytes at distance 1).
TEST(Pmarc, StopsAtTheMembersSizeAndTakesMissingPm1BitsAsZeros) {
    const craft::Bytes pm1 = {0xD5, 0x83, 0x0B, 0x80, 0x40};
    craft::Bytes pm1Run = Pm1RunOfAB().Finish();
    craft::Stream fourRuns = Pm2LiteralOrRun();
    fourRuns.Bits(1, 1).Bits(1, 1).Bits(1, 1).Bits(1, 1);
    craft::Bytes pm2Runs = fourRuns.Finish();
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

TEST(Pmarc, RejectsEachKindOfMalformedStream) {
    const struct {
        const char* method;
        craft::Bytes stream;
        uint64_t originalSize;
        const char* message;
    } cases[] = {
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

}  // namespace
