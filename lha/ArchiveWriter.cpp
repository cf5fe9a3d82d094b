#include "lha/ArchiveWriter.h"

#include "lha/Crc16.h"
#include "lha/Error.h"
#include "lha/HeaderWriter.h"
#include "lha/Methods.h"

#include <algorithm>
#include <vector>

namespace lha {

namespace {

// Archives for MS-DOS and Windows carry this system id.
constexpr uint8_t kMsDosId = 'M';

const Method* FindPackingMethod(const std::string& id) {
    const Method* method = FindMethod(id);
    return method && method->packs ? method : nullptr;
}

void CheckSize(const Header& entry, uint64_t read) {
    if (read != entry.originalSize)
        throw Error(ErrorKind::Read, entry.Path() + ": the file changed while it was read (" +
                                         std::to_string(entry.originalSize) + " bytes expected, " +
                                         std::to_string(read) + " read)");
}

}  // namespace

// Passes data through and keeps its CRC-16.
class ArchiveWriter::CrcReader : public ByteReader {
public:
    explicit CrcReader(ByteReader& source) : source_(source) {}
    size_t Read(uint8_t* buffer, size_t size) override {
        size_t got = source_.Read(buffer, size);
        crc.Update(buffer, got);
        return got;
    }
    bool Reads(const ByteReader& source) const { return &source == &source_; }
    Crc16 crc;

private:
    ByteReader& source_;
};

bool IsPackingMethod(const std::string& method) { return FindPackingMethod(method) != nullptr; }

ArchiveWriter::ArchiveWriter(SeekableWriter& out, const std::string& method, Effort effort, size_t places)
    : out_(out), method_(method) {
    const Method* entry = FindPackingMethod(method);
    if (!entry) throw Error(ErrorKind::UnsupportedMethod, "cannot pack with method " + method);
    encoder_ = std::make_unique<LzhEncoder>(entry->lzh, effort, places);
}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::AddFolder(Header entry) {
    entry.method = "-lhd-";
    entry.compressedSize = entry.originalSize = 0;
    entry.crc = 0;
    entry.osId = kMsDosId;
    entry.attributes |= kDosDirectory;
    std::vector<uint8_t> header = WriteLevel2Header(entry);
    out_.Write(header.data(), header.size());
}

void ArchiveWriter::AddFile(Header entry, RewindableReader& data, RewindableReader* next) {
    entry.osId = kMsDosId;
    entry.method = method_;
    entry.compressedSize = 0;
    entry.crc = 0;
    const uint64_t headerStart = out_.Position();
    std::vector<uint8_t> header = WriteLevel2Header(entry);
    out_.Write(header.data(), header.size());

    // The encoder may have begun on this file's data already, through the
    // reader made for it as the `next` of the file before.
    std::unique_ptr<CrcReader> checked = std::move(upcoming_);
    if (!checked || !checked->Reads(data)) {
        encoder_->Forget();
        checked = std::make_unique<CrcReader>(data);
    }
    if (next) upcoming_ = std::make_unique<CrcReader>(*next);
    // Packing pays only when it saves at least a byte.
    LzhEncoder::Result result{false, 0, 0};
    if (entry.originalSize > 0) result = encoder_->Encode(*checked, out_, entry.originalSize - 1, upcoming_.get());
    else encoder_->Forget();
    if (result.shrank) {
        CheckSize(entry, result.read);
        entry.compressedSize = result.written;
        entry.crc = checked->crc.Value();
    } else {
        out_.Seek(headerStart + header.size());
        Store(entry, data);
    }
    const uint64_t end = out_.Position();
    out_.Seek(headerStart);
    header = WriteLevel2Header(entry);
    out_.Write(header.data(), header.size());
    out_.Seek(end);
}

void ArchiveWriter::Store(Header& entry, RewindableReader& data) {
    data.Rewind();
    entry.method = "-lh0-";
    CrcReader checked(data);
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(entry.originalSize + 1, 1 << 18)));
    uint64_t read = 0;
    while (size_t got = checked.Read(buffer.data(), buffer.size())) {
        read += got;
        if (read > entry.originalSize) break;
        out_.Write(buffer.data(), got);
    }
    CheckSize(entry, read);
    entry.compressedSize = read;
    entry.crc = checked.crc.Value();
}

void ArchiveWriter::Finish() {
    encoder_->Forget();
    upcoming_.reset();
    const uint8_t endMark = 0;
    out_.Write(&endMark, 1);
}

}  // namespace lha
