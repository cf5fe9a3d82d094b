// The encoder against our decoder: data of every shape packed with each
// method, in either effort, comes back byte for byte, with the method that
// suits it; members packed in turn, read ahead or failing to read keep apart.

#include "lha/Archive.h"
#include "lha/ArchiveWriter.h"
#include "lha/Error.h"
#include "lha/HashChain.h"
#include "lha/Methods.h"
#include "lha/SearchQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <tuple>

namespace {

using Bytes = std::vector<uint8_t>;

class MemoryFile : public lha::SeekableWriter {
public:
    void Write(const uint8_t* data, size_t size) override {
        if (position_ + size > bytes.size()) bytes.resize(position_ + size);
        std::memcpy(bytes.data() + position_, data, size);
        position_ += size;
    }
    uint64_t Position() override { return position_; }
    void Seek(uint64_t position) override { position_ = static_cast<size_t>(position); }
    Bytes bytes;

private:
    size_t position_ = 0;
};

class MemorySource : public lha::RewindableReader {
public:
    explicit MemorySource(const Bytes& data) : data_(data) {}
    size_t Read(uint8_t* buffer, size_t size) override {
        // Small, uneven reads, as pipes and some file systems give them.
        size = std::min({size, data_.size() - position_, size_t{70001}});
        if (size > 0) std::memcpy(buffer, data_.data() + position_, size);
        position_ += size;
        return size;
    }
    void Rewind() override { position_ = 0; }

private:
    const Bytes& data_;
    size_t position_ = 0;
};

Bytes Noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    return data;
}

Bytes Text(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i) {
        std::string word;
        for (unsigned n = 1 + random() % 9; n > 0; --n) word += static_cast<char>('a' + random() % 26);
        words.push_back(word);
    }
    Bytes data;
    while (data.size() < size) {
        // A skewed choice of words, so both short and long matches occur.
        const std::string& word = words[std::min<size_t>(random() % 2000, random() % 2000)];
        data.insert(data.end(), word.begin(), word.end());
        data.push_back(random() % 11 == 0 ? '\n' : ' ');
    }
    data.resize(size);
    return data;
}

// A table of random numbers, a row a line: "12,48213,0.613305,b".
Bytes Numbers(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string table;
    for (unsigned row = 0; table.size() < size; ++row)
        table += std::to_string(row) + "," + std::to_string(random() % 100001) + ",0." +
                 std::to_string(1000000 + random() % 1000000).substr(1) + "," + static_cast<char>('a' + random() % 3) +
                 "\n";
    return Bytes(table.begin(), table.begin() + static_cast<ptrdiff_t>(size));
}

// Each byte value with probability about 2^-k: without matches, plain
// Huffman lengths would pass 16 bits.
Bytes Skewed(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& b : data) {
        unsigned k = 0;
        while (k < 40 && (random() & 1)) ++k;
        b = static_cast<uint8_t>(k * 5 + (random() & 1 ? 0 : 128));
    }
    return data;
}

struct Shape {
    const char* name;
    std::function<Bytes()> make;
    bool shrinks;
};

const Shape kShapes[] = {
    {"empty", [] { return Bytes(); }, false},
    {"one_byte", [] { return Bytes{'A'}; }, false},
    {"three_bytes", [] { return Bytes{'a', 'b', 'c'}; }, false},
    {"noise", [] { return Noise(100000, 1); }, false},
    // Long enough that the output outgrows the input while later parts are still read ahead.
    {"long_noise", [] { return Noise(600000, 10); }, false},
    {"text", [] { return Text(700000, 2); }, true},
    {"zeros", [] { return Bytes(5000000, 0); }, true},
    {"one_value_then_noise", [] { Bytes d(300000, 'x'); Bytes n = Noise(5000, 3); d.insert(d.end(), n.begin(), n.end()); return d; }, true},
    {"all_byte_values", [] { Bytes d; for (int r = 0; r < 300; ++r) for (int v = 0; v < 256; ++v) d.push_back(static_cast<uint8_t>(v * 7 + r)); return d; }, true},
    {"skewed", [] { return Skewed(400000, 4); }, true},
    {"text_then_noise_then_text", [] { Bytes d = Text(100000, 5), n = Noise(70000, 6), t = Text(90000, 5); d.insert(d.end(), n.begin(), n.end()); d.insert(d.end(), t.begin(), t.end()); return d; }, true},
};

// An archive of `data` as the one member that `entry` describes.
Bytes PackOne(const std::string& method, const lha::Header& entry, const Bytes& data,
              lha::Effort effort = lha::Effort::Default) {
    MemoryFile file;
    MemorySource source(data);
    lha::ArchiveWriter writer(file, method, effort);
    writer.AddFile(entry, source);
    writer.Finish();
    return file.bytes;
}

Bytes Unpack(const Bytes& archive, lha::Header& header) {
    lha::MemoryReader reader(archive);
    lha::ArchiveReader members(reader);
    auto first = members.Next();
    EXPECT_TRUE(first.has_value());
    if (!first) return {};
    header = *first;
    lha::MemoryWriter out;
    members.Extract(out);
    EXPECT_FALSE(members.Next().has_value());
    return out.bytes;
}

class EncoderRoundTrip : public testing::TestWithParam<std::tuple<std::string, size_t, lha::Effort>> {};

TEST_P(EncoderRoundTrip, GivesBackTheSameBytesWithTheMethodThatSuits) {
    const std::string method = std::get<0>(GetParam());
    const Shape& shape = kShapes[std::get<1>(GetParam())];
    const Bytes data = shape.make();
    lha::Header entry;
    entry.name = "member.bin";
    entry.originalSize = data.size();
    entry.unixTime = 1700000000;
    const Bytes archive = PackOne(method, entry, data, std::get<2>(GetParam()));

    lha::Header header;
    EXPECT_EQ(Unpack(archive, header), data);
    EXPECT_EQ(header.method, shape.shrinks ? method : "-lh0-");
    EXPECT_EQ(header.originalSize, data.size());
    if (shape.shrinks) {
        EXPECT_LT(header.compressedSize, data.size());
    } else {
        EXPECT_EQ(header.compressedSize, data.size());
    }
    EXPECT_EQ(header.level, 2);
    EXPECT_EQ(header.name, "member.bin");
    EXPECT_EQ(header.unixTime, 1700000000);
    EXPECT_EQ(archive.size(), header.headerSize + header.compressedSize + 1);
}

INSTANTIATE_TEST_SUITE_P(MethodsShapesAndEfforts, EncoderRoundTrip,
                         testing::Combine(testing::Values("-lh5-", "-lh6-", "-lh7-"),
                                          testing::Range(size_t{0}, std::size(kShapes)),
                                          testing::Values(lha::Effort::Default, lha::Effort::Best)),
                         [](const auto& info) {
                             return std::get<0>(info.param).substr(1, 3) + "_" + kShapes[std::get<1>(info.param)].name +
                                    (std::get<2>(info.param) == lha::Effort::Best ? "_best" : "");
                         });

// A repeat of 2000 bytes of noise one window back is found, both within
// the first stretch of 128 KiB and where its source lies in the stretch
// before (stretches are searched each on its own).
TEST(Encoder, FindsRepeatsToTheFarEndOfTheWindow) {
    constexpr size_t kStretch = size_t{1} << 17;
    for (auto [method, window] : {std::pair{"-lh5-", size_t{8192}}, {"-lh6-", size_t{32768}}, {"-lh7-", size_t{65536}}})
        for (auto [size, to, saving] : {std::tuple{window + 1999, window - 1, size_t{1500}},
                                        std::tuple{kStretch + 3000, kStretch - 500, size_t{1000}}}) {
            Bytes data = Noise(size, 7);
            std::copy_n(data.begin() + static_cast<ptrdiff_t>(to - (window - 1)), 2000,
                        data.begin() + static_cast<ptrdiff_t>(to));
            lha::Header entry;
            entry.name = "w";
            entry.originalSize = data.size();
            lha::Header header;
            EXPECT_EQ(Unpack(PackOne(method, entry, data), header), data) << method << " " << to;
            // Only the repeat can be packed; it saves most of its bytes.
            EXPECT_EQ(header.method, method) << method << " " << to;
            EXPECT_LT(header.compressedSize, data.size() - saving) << method << " " << to;
        }
}

// An archive of `members` packed in turn by one writer, each named "m".
Bytes PackInTurn(const std::vector<const Bytes*>& members, const char* method, lha::Effort effort) {
    MemoryFile file;
    lha::ArchiveWriter writer(file, method, effort);
    for (const Bytes* data : members) {
        lha::Header entry;
        entry.name = "m";
        entry.originalSize = data->size();
        MemorySource source(*data);
        writer.AddFile(entry, source);
    }
    writer.Finish();
    return file.bytes;
}

// One encoder packs all members of an archive in turn, short and long ones:
// each comes back whole, and nothing of the member before is matched (a copy
// of a member of noise stays stored).
TEST(Encoder, MembersPackedInTurnStayApart) {
    for (lha::Effort effort : {lha::Effort::Default, lha::Effort::Best})
        for (size_t size : {size_t{5000}, size_t{300000}}) {
            const Bytes noise = Noise(size, 13), text = Text(size, 14);
            const Bytes packed = PackInTurn({&text, &noise, &noise, &text}, "-lh7-", effort);
            lha::MemoryReader reader(packed);
            lha::ArchiveReader members(reader);
            for (const Bytes* data : {&text, &noise, &noise, &text}) {
                auto header = members.Next();
                ASSERT_TRUE(header.has_value());
                EXPECT_EQ(header->method, data == &noise ? "-lh0-" : "-lh7-") << size;
                lha::MemoryWriter out;
                members.Extract(out);
                EXPECT_EQ(out.bytes, *data) << size;
            }
        }
}

// The packed size of each member of an archive of `members` in turn.
std::vector<uint64_t> PackedSizes(const std::vector<const Bytes*>& members, lha::Effort effort) {
    const Bytes packed = PackInTurn(members, "-lh6-", effort);
    lha::MemoryReader reader(packed);
    lha::ArchiveReader archive(reader);
    std::vector<uint64_t> sizes;
    while (auto header = archive.Next()) sizes.push_back(header->compressedSize);
    return sizes;
}

// A member is first parsed with the prices of the member before; where they
// do not fit it (text after skewed binary data), it is parsed again with its
// own, and comes out within 1% of its size when packed alone (5% larger
// without that parse). Text after text may keep its first parse.
TEST(Encoder, AMemberUnlikeTheOneBeforeIsParsedAgainWithItsOwnPrices) {
    const Bytes skewed = Skewed(40000, 31), text = Text(40000, 32), other = Text(40000, 33);
    for (lha::Effort effort : {lha::Effort::Default, lha::Effort::Best}) {
        const uint64_t alone = PackedSizes({&text}, effort)[0];
        EXPECT_LE(PackedSizes({&skewed, &text}, effort)[1] * 100, alone * 101) << static_cast<int>(effort);
        EXPECT_LE(PackedSizes({&other, &text}, effort)[1] * 100, alone * 101) << static_cast<int>(effort);
    }
}

// From prices of eight bits a literal, the parse of a table of numbers takes
// far matches for its digits, the codes make literals dearer still, and the
// blocks after follow: 3.3 bits a byte and more. Started from its bytes' own
// frequencies instead, it keeps the digits as literals: 3.1.
TEST(Encoder, ATableOfNumbersIsNotTakenForFarMatches) {
    const Bytes numbers = Numbers(300000, 41);
    for (lha::Effort effort : {lha::Effort::Default, lha::Effort::Best})
        for (const char* method : {"-lh5-", "-lh6-", "-lh7-"}) {
            const Bytes packed = PackInTurn({&numbers}, method, effort);
            EXPECT_LE(packed.size() * 8 * 10, numbers.size() * 32) << method << " " << static_cast<int>(effort);
        }
}

// Members of every kind in turn: small ones searched when needed, larger
// ones read ahead, stored ones given up while the next is in flight, an
// empty one.
const Bytes& MixedFiles(size_t i) {
    static const Bytes files[] = {Text(300000, 21), Noise(5000, 22),  Text(20000, 23), Bytes(),
                                  Noise(300000, 24), Text(5000, 25), Text(150000, 26), Noise(40000, 27)};
    return files[i];
}
constexpr size_t kMixedFiles = 8;

// An archive of the mixed files, each added with the `ahead` ones after it
// named as following.
Bytes PackMixed(const char* method, lha::Effort effort, size_t places, size_t ahead) {
    MemoryFile file;
    lha::ArchiveWriter writer(file, method, effort, places);
    std::vector<std::unique_ptr<MemorySource>> sources;
    std::vector<lha::RewindableReader*> readers;
    for (size_t i = 0; i < kMixedFiles; ++i) {
        sources.push_back(std::make_unique<MemorySource>(MixedFiles(i)));
        readers.push_back(sources.back().get());
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        lha::Header entry;
        entry.name = "f" + std::to_string(i);
        entry.originalSize = MixedFiles(i).size();
        const size_t named = std::min(ahead, sources.size() - 1 - i);
        writer.AddFile(entry, *sources[i], std::span(readers).subspan(i + 1, named));
    }
    writer.Finish();
    return file.bytes;
}

void ExpectMixedFiles(const Bytes& archive, const std::string& context) {
    lha::MemoryReader reader(archive);
    lha::ArchiveReader members(reader);
    for (size_t i = 0; i < kMixedFiles; ++i) {
        ASSERT_TRUE(members.Next().has_value()) << context;
        lha::MemoryWriter out;
        members.Extract(out);
        EXPECT_EQ(out.bytes, MixedFiles(i)) << context << " member " << i;
    }
}

// While one file is packed, the first parts of the files after it may be
// read and searched (ArchiveWriter's `following`): the same archive byte for
// byte as when each file is read only when it is added, and each comes back.
TEST(Encoder, ReadingTheFollowingFilesAheadChangesNoByte) {
    for (lha::Effort effort : {lha::Effort::Default, lha::Effort::Best})
        for (const char* method : {"-lh5-", "-lh7-"}) {
            const Bytes alone = PackMixed(method, effort, lha::LzhEncoder::kDefaultPlaces, 0);
            ExpectMixedFiles(alone, method);
            for (size_t ahead : {1, 2, 5})
                EXPECT_EQ(PackMixed(method, effort, lha::LzhEncoder::kDefaultPlaces, ahead), alone)
                    << method << " " << ahead << " ahead";
        }
}

// The number of places (parts searched at once, and so threads) is the
// caller's choice, not the machine's: any number gives the same archive.
TEST(Encoder, TheNumberOfPlacesChangesNoByte) {
    for (lha::Effort effort : {lha::Effort::Default, lha::Effort::Best})
        for (const char* method : {"-lh5-", "-lh6-", "-lh7-"}) {
            const Bytes one = PackMixed(method, effort, 1, 2);
            ExpectMixedFiles(one, method);
            for (size_t places : {size_t{2}, size_t{4}})
                EXPECT_EQ(PackMixed(method, effort, places, 2), one) << method << " " << places << " places";
        }
    EXPECT_THROW(PackMixed("-lh5-", lha::Effort::Default, 0, 2), lha::ProgramFault) << "no place";
}

TEST(Encoder, AFileThatChangesSizeWhileReadIsAnError) {
    for (size_t claimed : {size_t{999}, size_t{1001}}) {
        lha::Header entry;
        entry.name = "changing.txt";
        entry.originalSize = claimed;
        try {
            PackOne("-lh5-", entry, Text(1000, 9));
            ADD_FAILURE() << claimed;
        } catch (const lha::Error& error) {
            EXPECT_EQ(error.Kind(), lha::ErrorKind::Read);
            EXPECT_NE(std::string(error.what()).find("changing.txt"), std::string::npos);
        }
    }
}

// A source that fails once `failAt` bytes have been read.
class FailingSource : public lha::RewindableReader {
public:
    FailingSource(const Bytes& data, size_t failAt) : data_(data), failAt_(failAt) {}
    size_t Read(uint8_t* buffer, size_t size) override {
        if (position_ >= failAt_) throw lha::Error(lha::ErrorKind::Read, "the disk went away");
        size = std::min({size, data_.size() - position_, failAt_ - position_});
        std::memcpy(buffer, data_.data() + position_, size);
        position_ += size;
        return size;
    }
    void Rewind() override { position_ = 0; }

private:
    const Bytes& data_;
    const size_t failAt_;
    size_t position_ = 0;
};

// Long members are read ahead while the part before is coded: an error in
// any part reaches the caller as it was raised.
TEST(Encoder, AReadErrorAnywhereInALongFileReachesTheCaller) {
    const Bytes data = Text(900000, 11);
    for (lha::Effort effort : {lha::Effort::Default, lha::Effort::Best})
        for (size_t failAt : {size_t{1000}, size_t{200000}, size_t{700000}}) {
            MemoryFile file;
            lha::ArchiveWriter writer(file, "-lh6-", effort);
            lha::Header entry;
            entry.name = "broken.bin";
            entry.originalSize = data.size();
            FailingSource failing(data, failAt);
            try {
                writer.AddFile(entry, failing);
                ADD_FAILURE() << failAt;
            } catch (const lha::Error& error) {
                EXPECT_STREQ(error.what(), "the disk went away") << failAt;
            }
        }
}

// A read error in a file read ahead belongs to that file: the file before
// it is packed, and adding the failing one raises the error.
TEST(Encoder, AReadErrorInTheFileReadAheadReachesItsOwnAdd) {
    const Bytes first = Text(300000, 31), second = Text(400000, 32);
    for (size_t failAt : {size_t{0}, size_t{1000}, size_t{200000}}) {
        MemoryFile file;
        lha::ArchiveWriter writer(file, "-lh6-");
        MemorySource good(first);
        FailingSource failing(second, failAt);
        lha::Header entry;
        entry.name = "good.txt";
        entry.originalSize = first.size();
        lha::RewindableReader* const following[] = {&failing};
        EXPECT_NO_THROW(writer.AddFile(entry, good, following)) << failAt;
        entry.name = "broken.txt";
        entry.originalSize = second.size();
        try {
            writer.AddFile(entry, failing);
            ADD_FAILURE() << failAt;
        } catch (const lha::Error& error) {
            EXPECT_STREQ(error.what(), "the disk went away") << failAt;
        }
    }
}

// How deep the tests' searches go: as packing does by default.
const lha::SearchDepth kDepth{.shallow = {.chain = 12, .nice = 16},
                              .deep = {.chain = 24, .nice = 64},
                              .inside = {.chain = 8, .nice = 64},
                              .coveredShare = 50,
                              .gainedShare = 1,
                              .deepPassedOver = 40};

// Records of a table that differ in a few bytes: the nearest long match is
// seldom the longest.
Bytes Records(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes record = Text(120, seed), data;
    while (data.size() < size) {
        record[random() % record.size()] = static_cast<uint8_t>('a' + random() % 26);
        data.insert(data.end(), record.begin(), record.end());
    }
    data.resize(size);
    return data;
}

// A search taken deeper from where a shallower one stopped finds at each
// position what a search as deep from the start finds: the second look at a
// long match relies on it, and the archives stay the same.
TEST(MatchSearch, GoingDeeperFindsWhatASearchAsDeepFinds) {
    using lha::HashChain;
    struct Depths {
        HashChain::Limits shallow, deep;
    };
    const Depths depths[] = {{kDepth.shallow, kDepth.deep}, {{.chain = 2, .nice = 4}, {.chain = 32, .nice = 128}}};
    for (const Bytes& data : {Text(150000, 7), Records(150000, 8), Bytes(20000, 'z')}) {
        Bytes padded = data;
        padded.resize(data.size() + HashChain::kSlack);
        for (unsigned bits : {13u, 16u}) {
            for (const Depths& depth : depths) {
                HashChain deepened(bits), direct(bits);
                deepened.Load(padded.data(), 0, data.size());
                direct.Load(padded.data(), 0, data.size());
                lha::Match first[HashChain::kMaxMatch], second[HashChain::kMaxMatch];
                size_t longFirst = 0;  // shallow searches that a long match stopped
                for (size_t at = 0; at + HashChain::kMinMatch <= data.size(); ++at) {
                    const unsigned room = static_cast<unsigned>(data.size() - at);
                    HashChain::Search search = deepened.FindAll(room, depth.shallow, first);
                    if (search.longest >= depth.shallow.nice) ++longFirst;
                    deepened.Deepen(search, depth.deep);
                    const HashChain::Search deep = direct.FindAll(room, depth.deep, second);
                    ASSERT_EQ(search.count, deep.count) << at;
                    for (unsigned i = 0; i < deep.count; ++i) {
                        ASSERT_EQ(first[i].Length(), second[i].Length()) << at << " " << i;
                        ASSERT_EQ(first[i].Offset(), second[i].Offset()) << at << " " << i;
                    }
                    deepened.Advance(1);
                    direct.Advance(1);
                }
                EXPECT_GT(longFirst, 0u) << bits;
            }
        }
    }
}

// With no limit on the candidates tried, each match found is one, each is
// longer than the one before, and the last is the longest in the window and
// the nearest of its length (three bytes long, it may be missed).
TEST(MatchSearch, FindsTheNearestOfTheLongestMatches) {
    using lha::HashChain;
    constexpr unsigned kBits = 12;
    const HashChain::Limits unlimited{.chain = 1u << 20, .nice = HashChain::kMaxMatch};
    for (const Bytes& data : {Text(20000, 9), Records(20000, 10)}) {
        Bytes padded = data;
        padded.resize(data.size() + HashChain::kSlack);
        HashChain finder(kBits);
        finder.Load(padded.data(), 0, data.size());
        lha::Match found[HashChain::kMaxMatch];
        for (size_t at = 0; at + HashChain::kMinMatch <= data.size(); finder.Advance(1), ++at) {
            const unsigned limit = static_cast<unsigned>(std::min<size_t>(data.size() - at, HashChain::kMaxMatch));
            const auto common = [&](size_t distance) {
                unsigned length = 0;
                while (length < limit && data[at + length] == data[at - distance + length]) ++length;
                return length;
            };
            unsigned longest = 0;
            size_t nearest = 0;
            for (size_t distance = 1; distance < (size_t{1} << kBits) && distance <= at; ++distance) {
                if (const unsigned length = common(distance); length > longest) longest = length, nearest = distance;
            }
            const HashChain::Search search = finder.FindAll(limit, unlimited, found);
            for (unsigned i = 0; i < search.count; ++i) {
                ASSERT_LE(found[i].Offset() + 1, at);
                ASSERT_EQ(common(found[i].Offset() + 1), found[i].Length()) << at;
                if (i > 0) {
                    ASSERT_GT(found[i].Length(), found[i - 1].Length()) << at;
                }
            }
            if (longest > HashChain::kMinMatch) {
                ASSERT_GT(search.count, 0u) << at;
                EXPECT_EQ(found[search.count - 1].Length(), longest) << at;
                EXPECT_EQ(found[search.count - 1].Offset() + 1, nearest) << at;
            }
        }
    }
}

// The queue of searched stretches keeps its rules: a member's stretches
// come out in turn, searched, and a place is freed only for a stretch it gave.
TEST(SearchQueue, GivesTheStretchesInTurnAndFreesOnlyWhatItGave) {
    const Bytes data = Text(300000, 41);
    lha::SearchQueue queue(lha::FindMethod("-lh5-")->lzh, 2, size_t{1} << 17, kDepth);
    MemorySource source(data);
    queue.Begin(source, {});
    std::vector<bool> firsts;
    for (lha::SearchQueue::Searched searched; (searched = queue.Oldest()).stretch; queue.Pop())
        firsts.push_back(searched.first);
    EXPECT_EQ(firsts, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(queue.MemberBytes(), data.size());
    EXPECT_THROW(queue.Pop(), lha::ProgramFault);
}

// Small files in a row: while one is coded, the ones named after it are
// read, and so searched, as far as the places go (the member and two more).
TEST(SearchQueue, ReadsTheFollowingMembersAheadWhileEachIsCoded) {
    class CountingSource : public MemorySource {
    public:
        using MemorySource::MemorySource;
        size_t Read(uint8_t* buffer, size_t size) override {
            const size_t got = MemorySource::Read(buffer, size);
            read += got;
            return got;
        }
        size_t read = 0;
    };
    std::vector<Bytes> data;
    std::vector<std::unique_ptr<CountingSource>> sources;
    std::vector<lha::ByteReader*> readers;
    for (unsigned i = 0; i < 7; ++i) data.push_back(Text(3000 + 7000 * i, 50 + i));
    for (const Bytes& bytes : data) {
        sources.push_back(std::make_unique<CountingSource>(bytes));
        readers.push_back(sources.back().get());
    }
    lha::SearchQueue queue(lha::FindMethod("-lh5-")->lzh, 3, size_t{1} << 17, kDepth);
    for (size_t i = 0; i < sources.size(); ++i) {
        queue.Begin(*sources[i], std::span(readers).subspan(i + 1));
        const lha::SearchQueue::Searched searched = queue.Oldest();
        ASSERT_NE(searched.stretch, nullptr);
        EXPECT_EQ(searched.stretch->Size(), data[i].size());
        for (size_t k = i + 1; k < sources.size(); ++k)
            EXPECT_EQ(sources[k]->read, k <= i + 2 ? data[k].size() : 0)
                << "member " << k << " while " << i << " is coded";
        queue.Pop();
        EXPECT_EQ(queue.Oldest().stretch, nullptr);
    }
}

// Members read ahead that the caller no longer names after the next one, or
// names in another order, are dropped; those named are read in their stead.
TEST(Encoder, MembersNoLongerNamedAreDroppedFromTheReadingAhead) {
    for (lha::Effort effort : {lha::Effort::Default, lha::Effort::Best}) {
        MemoryFile file;
        lha::ArchiveWriter writer(file, "-lh6-", effort);
        std::vector<std::unique_ptr<MemorySource>> sources;
        for (size_t i = 0; i < kMixedFiles; ++i) sources.push_back(std::make_unique<MemorySource>(MixedFiles(i)));
        auto add = [&](size_t i, std::vector<size_t> after) {
            lha::Header entry;
            entry.name = "f" + std::to_string(i);
            entry.originalSize = MixedFiles(i).size();
            std::vector<lha::RewindableReader*> following;
            for (size_t k : after) following.push_back(sources[k].get());
            writer.AddFile(entry, *sources[i], following);
        };
        // 1 and 2 are read ahead of 0; 2 is not named after 1 in the end,
        // and 5 is named after 3 but 4 comes first.
        add(0, {1, 2, 3});
        add(1, {3, 2});
        add(3, {5, 4});
        add(4, {2});
        add(2, {5, 6, 7});
        add(5, {6, 7});
        add(6, {7});
        add(7, {});
        writer.Finish();
        lha::MemoryReader reader(file.bytes);
        lha::ArchiveReader members(reader);
        for (size_t i : {0, 1, 3, 4, 2, 5, 6, 7}) {
            ASSERT_TRUE(members.Next().has_value()) << i;
            lha::MemoryWriter out;
            members.Extract(out);
            EXPECT_EQ(out.bytes, MixedFiles(i)) << "member " << i;
        }
    }
}

// Any files named as following, in any order, some never named, some named
// and then not: every member comes back whole, whatever was read ahead and
// dropped again.
TEST(Encoder, AnyFilesNamedAsFollowingComeBackWhole) {
    std::mt19937 random(77);
    for (unsigned trial = 0; trial < 150; ++trial) {
        const size_t count = 2 + random() % 6;
        std::vector<Bytes> data;
        for (size_t i = 0; i < count; ++i) {
            const unsigned kind = random() % 8;
            const size_t size = kind == 0 ? 0 : kind == 1 ? 140000 + random() % 20000 : random() % 6000;
            data.push_back(kind % 3 == 2 ? Noise(size, trial * 10 + i) : Text(size, trial * 10 + i));
        }
        const char* method = std::array{"-lh5-", "-lh6-", "-lh7-"}[random() % 3];
        const lha::Effort effort = random() % 4 == 0 ? lha::Effort::Best : lha::Effort::Default;
        MemoryFile file;
        lha::ArchiveWriter writer(file, method, effort, 1 + random() % 4);
        std::vector<std::unique_ptr<MemorySource>> sources;
        for (const Bytes& bytes : data) sources.push_back(std::make_unique<MemorySource>(bytes));
        for (size_t i = 0; i < count; ++i) {
            std::vector<lha::RewindableReader*> following;
            for (size_t k = i + 1; k < count; ++k)
                if (random() % 4 != 0) following.push_back(sources[k].get());
            if (random() % 3 == 0) std::shuffle(following.begin(), following.end(), random);
            lha::Header entry;
            entry.name = "f" + std::to_string(i);
            entry.originalSize = data[i].size();
            writer.AddFile(entry, *sources[i], following);
        }
        writer.Finish();
        lha::MemoryReader reader(file.bytes);
        lha::ArchiveReader members(reader);
        for (size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(members.Next().has_value()) << "trial " << trial;
            lha::MemoryWriter out;
            members.Extract(out);
            ASSERT_EQ(out.bytes, data[i]) << "trial " << trial << " member " << i;
        }
    }
}

TEST(Encoder, RefusesMethodsItCannotPack) {
    MemoryFile file;
    for (const char* method : {"-lh0-", "-lh4-", "-lhd-", "lh5"})
        EXPECT_THROW(lha::ArchiveWriter(file, method), lha::Error) << method;
}

}  // namespace
