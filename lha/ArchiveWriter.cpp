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

// Holds a member's packed data back, up to a limit, so that the header of
// a small member is written once, with its sizes, without going back (each
// step back costs the output a flush and system calls). Beyond the limit the
// header as it stands and the data go out, and the header is completed later.
class ArchiveWriter::HeldBack : public ByteWriter {
public:
    HeldBack(SeekableWriter& out, const std::vector<uint8_t>& header) : out_(out), header_(header) {}
    void Write(const uint8_t* data, size_t size) override {
        if (!spilled_ && held_.size() + size <= kHeldBack) {
            held_.insert(held_.end(), data, data + size);
            return;
        }
        if (!spilled_) {
            out_.Write(header_.data(), header_.size());
            out_.Write(held_.data(), held_.size());
            held_.clear();
            spilled_ = true;
        }
        out_.Write(data, size);
    }
    bool Spilled() const { return spilled_; }
    const std::vector<uint8_t>& Held() const { return held_; }

private:
    static constexpr size_t kHeldBack = size_t{1} << 16;
    SeekableWriter& out_;
    const std::vector<uint8_t>& header_;
    std::vector<uint8_t> held_;
    bool spilled_ = false;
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

void ArchiveWriter::AddFile(Header entry, RewindableReader& data, std::span<RewindableReader* const> following) {
    entry.osId = kMsDosId;
    entry.method = method_;
    entry.compressedSize = 0;
    entry.crc = 0;
    const uint64_t headerStart = out_.Position();
    std::vector<uint8_t> header = WriteLevel2Header(entry);
    HeldBack packed(out_, header);

    // The encoder may have begun on this file's data already, through the
    // reader made for it as following the file before, and on those of the
    // files after it. It keeps what it read ahead of this file and of those
    // named after it as far as they come in the order it read them (see
    // SearchQueue::Begin); their readers go on, holding their CRCs so far.
    // Any other file is read from its start.
    std::vector<std::unique_ptr<CrcReader>> before = std::move(upcoming_);
    upcoming_.clear();
    const std::vector<const ByteReader*> held = encoder_->ReadAhead();
    size_t kept = 0;  // readers going on: the first `kept` of this file and those named after it
    auto reader = [&](RewindableReader& source) {
        if (kept < held.size())
            for (auto& made : before)
                if (made && made->Reads(source) && made.get() == held[kept]) {
                    ++kept;
                    return std::move(made);
                }
        kept = held.size();
        source.Rewind();
        return std::make_unique<CrcReader>(source);
    };
    std::unique_ptr<CrcReader> checked = reader(data);
    std::vector<ByteReader*> ahead;
    for (RewindableReader* source : following) {
        upcoming_.push_back(reader(*source));
        ahead.push_back(upcoming_.back().get());
    }
    // Packing pays only when it saves at least a byte. An empty file goes
    // through the encoder too, which keeps what it read ahead of the others.
    const LzhEncoder::Result result =
        encoder_->Encode(*checked, packed, entry.originalSize > 0 ? entry.originalSize - 1 : 0, ahead);
    // The encoder has let go of the readers no longer named.
    before.clear();
    if (result.shrank && entry.originalSize > 0) {
        CheckSize(entry, result.read);
        entry.compressedSize = result.written;
        entry.crc = checked->crc.Value();
        if (!packed.Spilled()) {
            header = WriteLevel2Header(entry);
            out_.Write(header.data(), header.size());
            out_.Write(packed.Held().data(), packed.Held().size());
            return;
        }
    } else {
        if (packed.Spilled()) out_.Seek(headerStart + header.size());
        else out_.Write(header.data(), header.size());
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
    upcoming_.clear();
    const uint8_t endMark = 0;
    out_.Write(&endMark, 1);
}

}  // namespace lha
