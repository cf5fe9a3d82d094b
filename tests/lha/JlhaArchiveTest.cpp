// Archives made by independent encoders, read with the library: jlha's, of
// every level and method, give back the files they were made from; those of
// older archivers (LHarc, LArc, PMarc) give what lhasa extracts from them;
// damaged copies of either give errors, never a crash.

#include "tests/lha/Fixtures.h"
#include "tests/lha/Shell.h"

#include "lha/Archive.h"
#include "lha/Decoder.h"
#include "lha/Error.h"
#include "lha/MemberPath.h"
#include "lha/Methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

namespace fs = std::filesystem;

using Entries = std::map<std::string, std::vector<uint8_t>>;

Entries ReadArchive(const std::vector<uint8_t>& bytes, bool background = false) {
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader, background);
    Entries entries;
    while (auto header = archive.Next()) {
        std::string path;
        for (const std::string& step : lha::PlanMember(*header, lha::NoLeadBytes, lha::NameRules::Posix).steps)
            path += (path.empty() ? "" : "/") + step;
        lha::MemoryWriter out;
        archive.Extract(out);
        entries[header->IsDirectory() ? path + "/" : path] = out.bytes;
    }
    return entries;
}

std::vector<fs::path> JlhaArchivePaths() {
    std::vector<fs::path> paths;
    for (const std::string& name : fixtures::ArchiveNames()) paths.push_back(fixtures::Folder() / name);
    return paths;
}

// Where the end mark is: after the last member's data.
size_t EndMarkOffset(const std::vector<uint8_t>& bytes) {
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader);
    size_t offset = 0;
    while (auto header = archive.Next()) offset += header->headerSize + header->compressedSize;
    return offset;
}

class JlhaArchive : public testing::TestWithParam<fs::path> {};

TEST_P(JlhaArchive, GivesBackTheTreeItWasMadeFrom) {
    std::vector<uint8_t> bytes = fixtures::ReadFile(GetParam());
    Entries expected = fixtures::Snapshot(fixtures::Tree());
    EXPECT_EQ(ReadArchive(bytes), expected);
    EXPECT_EQ(ReadArchive(bytes, true), expected);
}

INSTANTIATE_TEST_SUITE_P(LevelsAndMethods, JlhaArchive, testing::ValuesIn(JlhaArchivePaths()),
                         [](const auto& info) { return info.param.stem().string(); });

// Archives that other LHA programs made (see samples/README.md).
fs::path Samples() { return QELVAR_LHA_SAMPLES; }

// An archive of an older archiver and the method its members use.
struct Sample {
    const char* path;  // below the samples folder
    const char* method;
};

const Sample kSamples[] = {
    {"lharc113/lh1.lzh", "-lh1-"},      {"lharc113/long.lzh", "-lh1-"},      {"larc333/lz5.lzs", "-lz5-"},
    {"larc333/long.lzs", "-lz5-"},      {"larc333/initial.lzs", "-lz5-"},  {"larc333/lz4.lzs", "-lz4-"},
    {"generated/lzs/lzs.lzs", "-lzs-"}, {"generated/lzs/long.lzs", "-lzs-"}, {"pmarc2/pm0.pma", "-pm0-"},
    {"pmarc2/pm2.pma", "-pm2-"},        {"pmarc2/long.pma", "-pm2-"},        {"pmarc2/comment.pma", "-pm2-"},
    {"pmarc2/sfx.com", "-pm2-"},        {"generated/pm1/pm1.pma", "-pm1-"},
};

void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.path; }

class SampleArchive : public testing::TestWithParam<Sample> {};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// lhasa gives names in lower case; so are ours compared. Long members are
// also written from a second thread.
TEST_P(SampleArchive, GivesWhatLhasaExtracts) {
    fs::path path = Samples() / GetParam().path;
    fs::path theirs = fixtures::TempFolder("lhasa-sample");
    ASSERT_EQ(shell::Run("cd " + shell::Quote(theirs) + " && lhasa xq " + shell::Quote(path)).status, 0);
    Entries expected = fixtures::Snapshot(theirs);
    fs::remove_all(theirs);

    std::vector<uint8_t> bytes = fixtures::ReadFile(path);
    for (bool background : {false, true}) {
        Entries ours;
        for (auto& [name, content] : ReadArchive(bytes, background)) ours[Lower(name)] = content;
        EXPECT_EQ(ours, expected);
    }
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader);
    while (auto header = archive.Next()) {
        if (!header->IsDirectory()) {
            EXPECT_EQ(header->method, GetParam().method) << header->name;
        }
    }
}

std::string SampleTestName(const Sample& sample) {
    std::string name = sample.path;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(OlderArchivers, SampleArchive, testing::ValuesIn(kSamples),
                         [](const auto& info) { return SampleTestName(info.param); });

// The compressed samples that are short enough to decode many times over,
// and whose first member starts the file (no self-extractor's program).
std::vector<Sample> ShortCompressedSamples() {
    std::vector<Sample> samples;
    for (const Sample& sample : kSamples)
        if (lha::FindMethod(sample.method)->kind != lha::MethodKind::Stored &&
            fs::file_size(Samples() / sample.path) < 20000 && fs::path(sample.path).stem() != "sfx")
            samples.push_back(sample);
    return samples;
}

class CompressedSample : public testing::TestWithParam<Sample> {};

// A member's size ends the decoding: a smaller size than the header's gives
// the first bytes of the member, or an error where a match would run past it;
// PMarc's methods, which mark no end, stop inside a copy instead.
TEST_P(CompressedSample, ASmallerSizeGivesThePrefixOrAnOverrun) {
    std::vector<uint8_t> bytes = fixtures::ReadFile(Samples() / GetParam().path);
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader);
    std::optional<lha::Header> header = archive.Next();
    ASSERT_TRUE(header);
    const uint8_t* data = bytes.data() + header->headerSize;
    auto decode = [&](uint64_t size) {
        lha::MemoryReader in(data, static_cast<size_t>(header->compressedSize));
        lha::MemoryWriter out;
        lha::Decoder().Decode(header->method, in, header->compressedSize, size, out);
        return out.bytes;
    };
    std::vector<uint8_t> whole = decode(header->originalSize);
    int overruns = 0;
    for (uint64_t size = header->originalSize - 300; size < header->originalSize; ++size) {
        try {
            std::vector<uint8_t> part = decode(size);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()) && part.size() == size) << size;
        } catch (const lha::Error& error) {
            EXPECT_NE(std::string(error.what()).find("runs past the end of the member"), std::string::npos)
                << size << ": " << error.what();
            ++overruns;
        }
    }
    lha::MethodKind kind = lha::FindMethod(header->method)->kind;
    if (kind == lha::MethodKind::PmarcFixed || kind == lha::MethodKind::PmarcTables)
        EXPECT_EQ(overruns, 0);
    else
        EXPECT_GT(overruns, 0);
}

INSTANTIATE_TEST_SUITE_P(OlderArchivers, CompressedSample, testing::ValuesIn(ShortCompressedSamples()),
                         [](const auto& info) { return SampleTestName(info.param); });

// Damage that every archive, of every archiver, must survive.
class ArchiveFile : public testing::TestWithParam<fs::path> {};

TEST_P(ArchiveFile, EveryTruncationIsAnError) {
    std::vector<uint8_t> bytes = fixtures::ReadFile(GetParam());
    // Every cut in the first headers, then cuts spread over the rest. A cut
    // right before the end mark is a complete archive without one; some
    // archivers pad the archive after it.
    size_t end = EndMarkOffset(bytes);
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < std::min<size_t>(400, end); ++cut) cuts.push_back(cut);
    for (size_t cut = 400; cut < end; cut += end / 97) cuts.push_back(cut);
    for (size_t cut : cuts) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
        EXPECT_THROW(ReadArchive(part), lha::Error) << "cut at " << cut;
    }
}

TEST_P(ArchiveFile, DamagedDataIsAnErrorOrChangesNothing) {
    std::vector<uint8_t> bytes = fixtures::ReadFile(GetParam());
    // Flip bytes inside the data of each member that has some. The first two
    // bytes of compressed data are the first block's code count: a larger
    // count than the member needs is harmless, so they are left alone. Small
    // members are passed over, but in a small archive. In repetitive data a
    // flip may turn a match into another that copies the same bytes: then the
    // files must be the same.
    const uint64_t smallMember = bytes.size() < 1024 ? 16 : 600;
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader);
    size_t offset = 0;
    std::vector<size_t> spots;
    while (auto header = archive.Next()) {
        offset += header->headerSize;
        if (header->compressedSize < smallMember) {
            offset += header->compressedSize;
            continue;
        }
        uint64_t first = lha::FindMethod(header->method)->kind == lha::MethodKind::Stored ? 0 : 2;
        for (uint64_t at = first; at < header->compressedSize; at += header->compressedSize / 6 + 1)
            spots.push_back(offset + at);
        offset += header->compressedSize;
    }
    ASSERT_GE(spots.size(), 5u);
    for (size_t spot : spots) {
        std::vector<uint8_t> damaged = bytes;
        damaged[spot] ^= 0x24;
        try {
            EXPECT_EQ(ReadArchive(damaged), ReadArchive(bytes)) << "other files after a flip at " << spot;
        } catch (const lha::Error& error) {
            EXPECT_TRUE(error.Kind() == lha::ErrorKind::BadData || error.Kind() == lha::ErrorKind::CrcMismatch)
                << spot << ": " << error.what();
        }
    }
}

// The background writer reads each piece of output in place while the next
// one is decoded: the decoder must leave a piece unchanged until its next
// Write returns, and the last one until the next member.
TEST_P(ArchiveFile, OutputStaysInPlaceUntilTheNextWrite) {
    struct CheckingWriter : lha::ByteWriter {
        void Write(const uint8_t* data, size_t size) override {
            CheckLast();
            last = data;
            copy.assign(data, data + size);
        }
        void CheckLast() const {
            if (last) {
                EXPECT_TRUE(std::equal(copy.begin(), copy.end(), last)) << copy.size() << " bytes changed";
            }
        }
        const uint8_t* last = nullptr;
        std::vector<uint8_t> copy;
    };
    std::vector<uint8_t> bytes = fixtures::ReadFile(GetParam());
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader);
    CheckingWriter out;
    while (archive.Next()) {
        out.CheckLast();
        out.last = nullptr;  // a new member may reuse the memory
        archive.Extract(out);
    }
    out.CheckLast();
}

// Writing happens on a second thread for large members; its failure must
// still reach the caller, and the reader must stay usable.
TEST(JlhaArchiveBackground, AWriterFailureReachesTheCaller) {
    struct FailingWriter : lha::ByteWriter {
        void Write(const uint8_t*, size_t) override { throw lha::Error(lha::ErrorKind::Write, "disk full"); }
    };
    std::vector<uint8_t> bytes = fixtures::ReadFile(fixtures::Folder() / "l27.lzh");
    lha::MemoryReader reader(bytes);
    lha::ArchiveReader archive(reader, true);
    int failures = 0;
    while (auto header = archive.Next()) {
        if (header->IsDirectory()) continue;
        FailingWriter out;
        try {
            archive.Extract(out);
        } catch (const lha::Error& error) {
            EXPECT_EQ(error.Kind(), lha::ErrorKind::Write) << header->name;
            ++failures;
        }
    }
    EXPECT_EQ(failures, 9);  // every file but the empty one
}

std::vector<fs::path> SamplePaths() {
    std::vector<fs::path> paths;
    for (const Sample& sample : kSamples) paths.push_back(Samples() / sample.path);
    return paths;
}

std::string ArchiveTestName(const fs::path& path) {
    return path.parent_path().filename().string() + "_" + path.stem().string();
}

INSTANTIATE_TEST_SUITE_P(Jlha, ArchiveFile, testing::ValuesIn(JlhaArchivePaths()),
                         [](const auto& info) { return info.param.stem().string(); });
INSTANTIATE_TEST_SUITE_P(OlderArchivers, ArchiveFile, testing::ValuesIn(SamplePaths()),
                         [](const auto& info) { return ArchiveTestName(info.param); });

}  // namespace
