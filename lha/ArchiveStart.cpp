#include "lha/ArchiveStart.h"

#include "lha/Error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace lha {

namespace {

// Every header, with all its extended headers, fits in this many bytes.
constexpr size_t kHeaderWindow = 0x10200;
// The programs in front of self-extracting archives are far smaller.
constexpr size_t kScanLimit = size_t{1} << 20;

constexpr std::array<std::string_view, 15> kKnownMethods = {
    "-lh0-", "-lh1-", "-lh2-", "-lh3-", "-lh4-", "-lh5-", "-lh6-", "-lh7-",
    "-lhd-", "-lzs-", "-lz4-", "-lz5-", "-pm0-", "-pm1-", "-pm2-",
};
// Methods whose data is the file itself.
constexpr std::array<std::string_view, 4> kStoredMethods = {"-lh0-", "-lz4-", "-pm0-", "-lhd-"};

bool KnownMethodAt(const std::vector<uint8_t>& head, size_t offset) {
    if (head.size() < offset + 7) return false;
    std::string_view id(reinterpret_cast<const char*>(head.data() + offset + 2), 5);
    return std::find(kKnownMethods.begin(), kKnownMethods.end(), id) != kKnownMethods.end();
}

// A known method and a header level where a header would hold them.
bool HeaderShapeAt(const std::vector<uint8_t>& head, size_t offset) {
    return head.size() >= offset + 21 && KnownMethodAt(head, offset) && head[offset + 20] <= 3;
}

// A level 0 or 1 header's checksum, tested in place: most method ids inside
// a program fail it, and cheaply.
bool ChecksumHoldsAt(const std::vector<uint8_t>& head, size_t offset) {
    if (head[offset + 20] > 1) return true;
    size_t baseSize = size_t{head[offset]} + 2;
    return offset + baseSize <= head.size() && BaseHeaderChecksum(&head[offset], baseSize) == head[offset + 1];
}

std::optional<Header> HeaderAt(const std::vector<uint8_t>& head, size_t offset) {
    MemoryReader reader(head.data() + offset, head.size() - offset);
    return ReadHeader(reader);
}

// Whether a header found inside a program is an archive's: its checksum or
// CRC held, a stored member's sizes agree, and where its data ends the next
// header or the end mark follows.
bool Plausible(const Header& header, const std::vector<uint8_t>& head, size_t offset, bool wholeFile) {
    if (!header.verified) return false;
    bool stored = std::find(kStoredMethods.begin(), kStoredMethods.end(), header.method) != kStoredMethods.end();
    if (stored && header.compressedSize != header.originalSize) return false;
    size_t dataStart = offset + static_cast<size_t>(header.headerSize);
    uint64_t room = head.size() - dataStart;
    if (header.compressedSize < room) {
        size_t end = dataStart + static_cast<size_t>(header.compressedSize);
        return head[end] == 0 || HeaderShapeAt(head, end);
    }
    return !wholeFile || header.compressedSize == room;
}

std::optional<Header> Scan(HeadReader& input, const std::vector<uint8_t>& head, bool wholeFile) {
    size_t limit = std::min(kScanLimit, head.size());
    for (size_t offset = 1; offset < limit; ++offset) {
        if (!HeaderShapeAt(head, offset) || !ChecksumHoldsAt(head, offset)) continue;
        try {
            std::optional<Header> header = HeaderAt(head, offset);
            if (header && Plausible(*header, head, offset, wholeFile)) {
                input.Seek(offset + static_cast<size_t>(header->headerSize));
                return header;
            }
        } catch (const Error&) {
            // a method id inside the program, not a header
        }
    }
    return std::nullopt;
}

}  // namespace

const std::vector<uint8_t>& HeadReader::Head(size_t size) {
    size_t have = head_.size();
    if (size > have && !sourceEnded_) {
        head_.resize(size);
        head_.resize(have + ReadFully(source_, head_.data() + have, size - have));
        sourceEnded_ = head_.size() < size;
    }
    return head_;
}

void HeadReader::DropHeadIfRead() {
    if (position_ < head_.size() || head_.empty()) return;
    head_ = {};
    position_ = 0;
}

size_t HeadReader::Read(uint8_t* buffer, size_t size) {
    size_t fromHead = 0;
    if (position_ < head_.size()) {
        fromHead = std::min(size, head_.size() - position_);
        std::memcpy(buffer, head_.data() + position_, fromHead);
        position_ += fromHead;
    }
    DropHeadIfRead();
    return fromHead + (fromHead < size && head_.empty() ? ReadFully(source_, buffer + fromHead, size - fromHead) : 0);
}

uint64_t HeadReader::Skip(uint64_t count) {
    uint64_t fromHead = 0;
    if (position_ < head_.size()) {
        fromHead = std::min<uint64_t>(count, head_.size() - position_);
        position_ += static_cast<size_t>(fromHead);
    }
    DropHeadIfRead();
    return fromHead + (fromHead < count && head_.empty() ? source_.Skip(count - fromHead) : 0);
}

std::optional<Header> ReadFirstHeader(HeadReader& input) {
    const std::vector<uint8_t>& start = input.Head(kHeaderWindow);
    if (start.empty()) throw Error(ErrorKind::NotAnArchive, "no LHA header: the file is empty");
    std::optional<Error> failure;
    if (start[0] != 0) {
        try {
            std::optional<Header> header = HeaderAt(start, 0);
            input.Seek(static_cast<size_t>(header->headerSize));
            return header;
        } catch (const Error& error) {
            // A damaged header of a known method is one, not a program.
            if (KnownMethodAt(start, 0)) throw;
            failure = error;
        }
    }
    const std::vector<uint8_t>& head = input.Head(kScanLimit + kHeaderWindow);
    if (std::optional<Header> header = Scan(input, head, head.size() < kScanLimit + kHeaderWindow)) return header;
    // An empty archive: its end mark, perhaps padded by a transfer.
    if (start[0] == 0 && std::all_of(head.begin() + 1, head.end(), [](uint8_t b) { return b == 0 || b == 0x1A; })) {
        input.Seek(1);
        return std::nullopt;
    }
    if (failure && failure->Kind() == ErrorKind::NotAnArchive) throw *failure;
    throw Error(ErrorKind::NotAnArchive, "no LHA header: neither at the start nor after a program");
}

}  // namespace lha
